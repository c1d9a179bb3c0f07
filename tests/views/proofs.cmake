# Proof attachments: the Proof menu, the link and GitHub dialogs (against the stand-in server,
# signed in through a private keyring), files and their chips.
wisp_add_grouped_test(GROUP views_tests NAME views_proofs_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/proofs_test.cpp
                      WRAPPER keyring)
