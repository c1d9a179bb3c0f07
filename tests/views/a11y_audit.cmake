# The screen-reader audit: the real app under Xvfb with a private keyring and the stand-in server,
# every screen read over AT-SPI and held to a11y_audit_table.txt.
if(TARGET wisp AND TARGET wispctl AND TARGET standin-server)
  wisp_add_script_test(NAME views_a11y_audit_test COMMAND ${CMAKE_CURRENT_LIST_DIR}/a11y_audit_test.sh
                       $<TARGET_FILE:wisp> $<TARGET_FILE:wispctl> $<TARGET_FILE:standin-server>
                       WRAPPER x11-keyring)
endif()

# The same app heard through Orca itself, step by step (one Orca per user: it replaces any other).
if(TARGET wisp AND TARGET wispctl AND TARGET standin-server)
  wisp_add_script_test(NAME views_orca_test COMMAND ${CMAKE_CURRENT_LIST_DIR}/orca_test.sh
                       $<TARGET_FILE:wisp> $<TARGET_FILE:wispctl> $<TARGET_FILE:standin-server>
                       WRAPPER x11-keyring)
endif()
