# Proof attachments: the Proof menu, the link and GitHub dialogs (against the stand-in server,
# signed in through a private keyring), files and their chips.
wisp_add_grouped_test(GROUP views_tests NAME views_proofs_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/proofs_test.cpp
                      WRAPPER keyring)
# The real app's quick bar driven with keys: a file attached through the file chooser the desktop
# shows, and a line staged from a terminal reaching the open bar, committed together. On a bus of
# its own with no desktop portal (one the X display would start could bring a portal along).
if(TARGET wisp AND TARGET wispctl)
  wisp_add_script_test(NAME views_file_proof_app_test
                       COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with-dbus ${CMAKE_CURRENT_LIST_DIR}/file_proof_app_test.sh
                       $<TARGET_FILE:wisp> $<TARGET_FILE:wispctl> WRAPPER x11)
endif()
# The same where the session has the desktop portal: its real front end and GTK backend on the
# test's own bus (started by the test, none by the bus), driven with keys, and the fallback to
# Qt's chooser when the portal fails.
if(TARGET wisp)
  wisp_add_script_test(NAME views_file_portal_app_test
                       COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with-dbus ${CMAKE_CURRENT_LIST_DIR}/file_portal_app_test.sh
                       $<TARGET_FILE:wisp> WRAPPER x11)
endif()
