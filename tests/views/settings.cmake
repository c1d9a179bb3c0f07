# The Settings page: the shortcut rows and their recorder through the shell's real commands, the
# manual setup where no keys can be taken, and the Account section (credentials in a private
# keyring).
wisp_add_test(NAME views_settings_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp
              LIBS wisp_views Qt6::Test WRAPPER keyring)
