# The .deb: `cpack --config <build>/CPackConfig.cmake` makes wisp_<version>_<arch>.deb from the
# install rules (wisp, wispctl and the desktop integration files; the stand-in server has none).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wisp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Wisp team")
set(CPACK_PACKAGE_CONTACT "The Wisp team <team@wispapp.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quick capture of one line about your work, from anywhere")
set(CPACK_PACKAGE_DESCRIPTION
    "Press a global shortcut from any application, type one line about what you just did and press \
Enter: Wisp stores it at once on your computer. Signed in, it sends the lines to your team's server, \
where you group them into commits with proofs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.wispapp.io/")
# Library dependencies as dpkg-shlibdeps finds them in the binaries, plus what is loaded at run
# time, which no binary names: the SVG plugins Qt loads for the icons, and libsecret, which the
# keychain loads on its first use.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, libsecret-1-0, qt6-translations-l10n")
include(CPack)
