# The Settings page: the shortcut rows and their recorder through the shell's real commands, the
# manual setup where no keys can be taken, and the Account section (credentials in a private
# keyring).
wisp_add_grouped_test(GROUP views_tests NAME views_settings_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp
                      WRAPPER keyring)

# Process-level: the real app under Xvfb. A window manager that keeps Alt+Space makes the first
# start fail to take it (told by a desktop notification and in Settings); recording new keys in
# Settings re-binds the quick bar for good. AT-SPI reads and presses the Settings page's controls.
add_executable(fake_notifier ${CMAKE_CURRENT_LIST_DIR}/fake_notifier.cpp)
target_link_libraries(fake_notifier PRIVATE Qt6::Core Qt6::DBus)
wisp_apply_warnings(fake_notifier)
if(TARGET wisp AND TARGET wispctl AND TARGET shortcut_grabber)
  wisp_add_script_test(NAME views_settings_taken_shortcut_test
                       COMMAND ${CMAKE_CURRENT_LIST_DIR}/settings_taken_shortcut_test.sh
                       $<TARGET_FILE:wisp> $<TARGET_FILE:wispctl> $<TARGET_FILE:fake_notifier>
                       $<TARGET_FILE:shortcut_grabber> WRAPPER x11-keyring
                       ENVIRONMENT WISP_TEST_OPENBOX_RC=${CMAKE_CURRENT_LIST_DIR}/fixtures/openbox-alt-space.xml)
  wisp_add_script_test(NAME views_settings_rebind_test
                       COMMAND ${CMAKE_CURRENT_LIST_DIR}/settings_rebind_test.sh
                       $<TARGET_FILE:wisp> $<TARGET_FILE:wispctl> $<TARGET_FILE:shortcut_grabber>
                       WRAPPER x11-keyring)
endif()
