# The quick bar and its composer.
wisp_add_grouped_test(GROUP views_tests NAME views_quick_bar_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/quick_bar_test.cpp)
if(TARGET wisp AND TARGET wispctl)
  wisp_add_script_test(NAME views_quick_bar_app_test COMMAND ${CMAKE_CURRENT_LIST_DIR}/quick_bar_app_test.sh
                       $<TARGET_FILE:wisp> $<TARGET_FILE:wispctl> WRAPPER x11)
endif()
# The same bar as a screen reader hears it: a focus event on the text area at every show, by the
# shortcut, wispctl and the tray; the commit menu's headings and checked items over AT-SPI.
if(TARGET wisp AND TARGET wispctl)
  wisp_add_script_test(NAME views_quick_bar_focus_test
                       COMMAND ${CMAKE_CURRENT_LIST_DIR}/quick_bar_focus_test.sh $<TARGET_FILE:wisp>
                       $<TARGET_FILE:wispctl> ${CMAKE_CURRENT_LIST_DIR}/atspi_focus.py
                       ${CMAKE_CURRENT_LIST_DIR}/atspi_names.py
                       WRAPPER x11-keyring ENVIRONMENT WISP_TEST_TRAY=1)
endif()
# The same bar built as the app builds it while it starts, with what it hides left for later: its
# own process, since the start's steps stay held once held.
wisp_add_grouped_test(GROUP views_tests NAME views_quick_bar_start_tests
                      SOURCES ${CMAKE_CURRENT_LIST_DIR}/quick_bar_start_test.cpp)
