# The committed catalogues against the texts of the sources: complete, nothing left over, the same
# placeholders.
wisp_add_script_test(NAME views_catalogues_check LABELS nongui
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/catalogues_check.py ${WISP_LUPDATE} ${PROJECT_SOURCE_DIR})
# The real app under the pseudo-locale, every screen read over AT-SPI: no text left in English,
# none cut.
wisp_add_script_test(NAME views_pseudo_locale_test COMMAND ${CMAKE_CURRENT_LIST_DIR}/pseudo_locale_test.sh
                     $<TARGET_FILE:wisp> $<TARGET_FILE:wispctl> $<TARGET_FILE:standin-server>
                     WRAPPER x11-keyring)
# Every text of every screen fits its control, measured in the process: in the pseudo-locale, at
# 1.5 times the font and right to left.
wisp_add_grouped_test(GROUP views_tests NAME views_text_fit_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_fit_test.cpp
                      WRAPPER keyring)
add_dependencies(views_tests wisp_translations)
