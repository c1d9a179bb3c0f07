# The main window: frame, navigation, sync status, switchers, sign-in and the staged list, offscreen,
# against the real stand-in server with the keychain on a private keyring.
wisp_add_grouped_test(GROUP views_tests NAME views_main_window_tests SOURCES main_window_test.cpp WRAPPER keyring)
wisp_add_grouped_test(GROUP views_tests NAME views_staged_list_tests SOURCES staged_list_test.cpp WRAPPER keyring)

# The real app under Xvfb with a private keyring: the quick bar's line in the main window's list
# (read over AT-SPI), and wispctl sync served by the running app.
if(TARGET wisp AND TARGET wispctl AND TARGET standin-server)
  wisp_add_script_test(NAME views_main_process_test COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/main_process_test.sh
                       $<TARGET_FILE:wisp> $<TARGET_FILE:wispctl> $<TARGET_FILE:standin-server>
                       ${CMAKE_CURRENT_SOURCE_DIR}/atspi_names.py
                       WRAPPER x11-keyring)
endif()

# The History page: navigation, search, unfolding and the Markdown copy, offscreen.
wisp_add_grouped_test(GROUP views_tests NAME views_history_tests SOURCES history_test.cpp WRAPPER keyring)
