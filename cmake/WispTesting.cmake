# wisp_add_test(NAME name SOURCES a.cpp b.cpp LIBS libs... [LABELS l...] [ENVIRONMENT k=v...]
#               [WRAPPER x11|keyring|x11-keyring] [TIMEOUT seconds])
# Builds one GoogleTest executable and registers it with CTest.
#  - label "nongui" for tests without a display, "gui" for tests that need one (Xvfb);
#  - WRAPPER runs the test inside tests/support/with-<wrapper>, which starts Xvfb + openbox and/or
#    a private D-Bus session with gnome-keyring, and tears them down afterwards.
function(wisp_add_test)
  cmake_parse_arguments(T "" "NAME;WRAPPER;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
      WISP_SOURCE_DIR="${PROJECT_SOURCE_DIR}" WISP_BINARY_DIR="${PROJECT_BINARY_DIR}")
  wisp_apply_warnings(${T_NAME})
  set(cmd $<TARGET_FILE:${T_NAME}>)
  if(T_WRAPPER)
    set(cmd ${PROJECT_SOURCE_DIR}/tests/support/with-${T_WRAPPER} ${cmd})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${cmd})
  if(NOT T_LABELS)
    set(T_LABELS nongui)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;WISP_TEST_BINARY_DIR=${PROJECT_BINARY_DIR};${T_ENVIRONMENT}")
  wisp_serialise_gui_test(${T_NAME} "${T_LABELS}")
endfunction()

# wisp_add_script_test(NAME name COMMAND cmd args... [LABELS l...] [WRAPPER ...] [TIMEOUT s])
# Registers a process-level test written as a script.
function(wisp_add_script_test)
  cmake_parse_arguments(T "" "NAME;WRAPPER;TIMEOUT" "COMMAND;LABELS;ENVIRONMENT" ${ARGN})
  set(cmd ${T_COMMAND})
  if(T_WRAPPER)
    set(cmd ${PROJECT_SOURCE_DIR}/tests/support/with-${T_WRAPPER} ${cmd})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${cmd})
  if(NOT T_LABELS)
    set(T_LABELS gui)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "WISP_TEST_BINARY_DIR=${PROJECT_BINARY_DIR};WISP_SOURCE_DIR=${PROJECT_SOURCE_DIR};${T_ENVIRONMENT}")
  wisp_serialise_gui_test(${T_NAME} "${T_LABELS}")
endfunction()

# Tests that drive real windows through a window manager wait on focus and mapping; a busy second
# core makes those waits race, so they run alone.
function(wisp_serialise_gui_test name labels)
  if("gui" IN_LIST labels)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()
