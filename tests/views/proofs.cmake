# Proof attachments: the Proof menu, the link and GitHub dialogs (against the stand-in server,
# signed in through a private keyring), files and their chips.
wisp_add_test(NAME views_proofs_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/proofs_test.cpp
              LIBS wisp_views Qt6::Test WRAPPER keyring)
if(TARGET standin-server)
  add_dependencies(views_proofs_tests standin-server)
endif()
