# The desktop shell: placement arithmetic, windows and tray menu offscreen, the remote-control
# socket, and the real app under Xvfb (with and without a tray host).
wisp_add_grouped_test(GROUP shell_tests NAME shell_placement_test SOURCES placement_test.cpp)
wisp_add_grouped_test(GROUP shell_tests NAME shell_windows_test SOURCES windows_test.cpp)
wisp_add_grouped_test(GROUP shell_tests NAME shell_ipc_test SOURCES ipc_test.cpp)
wisp_add_script_test(NAME shell_app_tray_test COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app_test.sh
                     $<TARGET_FILE:wisp> $<TARGET_FILE:wispctl> tray
                     WRAPPER x11 ENVIRONMENT WISP_TEST_TRAY=1)
wisp_add_script_test(NAME shell_app_no_tray_test COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app_test.sh
                     $<TARGET_FILE:wisp> $<TARGET_FILE:wispctl> no-tray WRAPPER x11)
wisp_add_script_test(NAME packaging_validate_test COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/packaging_test.sh
                     ${PROJECT_SOURCE_DIR}/packaging LABELS nongui)
# The language a run picks and the German catalogue the build compiles.
wisp_add_test(NAME shell_translations_test SOURCES translations_test.cpp LIBS wisp_shell LABELS nongui)
add_dependencies(shell_translations_test wisp_translations)
