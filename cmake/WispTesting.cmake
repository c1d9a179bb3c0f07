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
  wisp_test_reuse_pch(${T_NAME} "${T_LIBS}")
  wisp_skip_empty_moc(${T_NAME} ${T_SOURCES})
  set(cmd $<TARGET_FILE:${T_NAME}>)
  if(T_WRAPPER)
    set(cmd ${PROJECT_SOURCE_DIR}/tests/support/with-${T_WRAPPER} ${cmd})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${cmd})
  wisp_gtest_properties(${T_NAME} "${T_LABELS}" "${T_TIMEOUT}" "${T_ENVIRONMENT}")
endfunction()

function(wisp_gtest_properties name labels timeout environment)
  if(NOT labels)
    set(labels nongui)
  endif()
  if(NOT timeout)
    set(timeout 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${timeout}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;WISP_TEST_BINARY_DIR=${PROJECT_BINARY_DIR};${environment}")
  wisp_serialise_gui_test(${name} "${labels}")
endfunction()

# wisp_add_test_group(NAME executable LIBS libs...)
# One GoogleTest executable for many test files of a layer, compiled in unity batches and linked
# once: forty small executables each paid for the precompiled header, GoogleTest's main and a
# sanitized link of their own. Each file added with wisp_add_grouped_test stays its own CTest test
# (its own name, wrapper, labels and environment) and runs only its own suites, so that tests still
# run side by side and a failure still names its file. The group's own test, <executable>_covers,
# fails when a test of the executable belongs to no file's filter and so would never run.
function(wisp_add_test_group)
  cmake_parse_arguments(G "" "NAME" "LIBS" ${ARGN})
  add_executable(${G_NAME})
  target_link_libraries(${G_NAME} PRIVATE ${G_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${G_NAME} PRIVATE
      WISP_SOURCE_DIR="${PROJECT_SOURCE_DIR}" WISP_BINARY_DIR="${PROJECT_BINARY_DIR}")
  wisp_apply_warnings(${G_NAME})
  wisp_test_reuse_pch(${G_NAME} "${G_LIBS}")
  set_target_properties(${G_NAME} PROPERTIES AUTOMOC OFF)
  add_test(NAME ${G_NAME}_covers
           COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${G_NAME}>
                   "-DFILTER=$<JOIN:$<TARGET_PROPERTY:${G_NAME},WISP_GTEST_FILTERS>,:>"
                   -P ${PROJECT_SOURCE_DIR}/tests/support/check_test_group.cmake)
  set_tests_properties(${G_NAME}_covers PROPERTIES LABELS nongui TIMEOUT 60)
endfunction()

# wisp_add_grouped_test(GROUP executable NAME name SOURCES files... [LIBS libs...] [LABELS l...]
#                       [ENVIRONMENT k=v...] [WRAPPER ...] [TIMEOUT seconds])
# Adds a test file to a group's executable and registers it as the CTest test NAME, which runs the
# suites its files declare (TEST, TEST_F, TEST_P). A suite belongs to one file of the group.
function(wisp_add_grouped_test)
  cmake_parse_arguments(T "" "GROUP;NAME;WRAPPER;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  target_sources(${T_GROUP} PRIVATE ${T_SOURCES})
  if(T_LIBS)
    target_link_libraries(${T_GROUP} PRIVATE ${T_LIBS})
  endif()
  wisp_sources_need_moc(need_moc ${T_SOURCES})
  if(need_moc)
    set_target_properties(${T_GROUP} PROPERTIES AUTOMOC ON)
  endif()
  set(patterns "")
  foreach(src IN LISTS T_SOURCES)
    if(NOT IS_ABSOLUTE ${src})
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    file(STRINGS ${src} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P)\\([ \t]*[A-Za-z0-9_]+")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*[A-Z_]+\\([ \t]*([A-Za-z0-9_]+).*" "\\1" suite "${line}")
      get_property(owner GLOBAL PROPERTY WISP_SUITE_${T_GROUP}_${suite})
      if(owner AND NOT owner STREQUAL T_NAME)
        message(FATAL_ERROR "${T_NAME}: the suite ${suite} is already ${owner}'s in ${T_GROUP}")
      endif()
      set_property(GLOBAL PROPERTY WISP_SUITE_${T_GROUP}_${suite} ${T_NAME})
      # TEST_P suites run under their instantiation's prefix: Prefix/Suite.Test/N.
      list(APPEND patterns "${suite}.*" "*/${suite}.*")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES patterns)
  if(NOT patterns)
    message(FATAL_ERROR "${T_NAME}: no TEST, TEST_F or TEST_P found in ${T_SOURCES}")
  endif()
  set_property(TARGET ${T_GROUP} APPEND PROPERTY WISP_GTEST_FILTERS ${patterns})
  list(JOIN patterns ":" filter)
  set(cmd $<TARGET_FILE:${T_GROUP}> --gtest_filter=${filter})
  if(T_WRAPPER)
    set(cmd ${PROJECT_SOURCE_DIR}/tests/support/with-${T_WRAPPER} ${cmd})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${cmd})
  wisp_gtest_properties(${T_NAME} "${T_LABELS}" "${T_TIMEOUT}" "${T_ENVIRONMENT}")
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

# Every test with a display starts its own Xvfb, window manager, D-Bus session and keyring (see
# tests/support/with-*), and servers listen on ephemeral ports, so nothing but CPU is shared between
# GUI tests and they run side by side with the rest. WISP_SERIAL_GUI_TESTS=ON runs them one at a
# time again, to tell a test that fails only under load from one that fails by itself:
#   cmake --preset ci -DWISP_SERIAL_GUI_TESTS=ON && ctest --preset ci -L gui
# A test that needs something really shared (a fixed port) names it with RESOURCE_LOCK.
option(WISP_SERIAL_GUI_TESTS "Run the tests that drive real windows one at a time" OFF)
function(wisp_serialise_gui_test name labels)
  if(WISP_SERIAL_GUI_TESTS AND "gui" IN_LIST labels)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()

# The tests of the views and of the client reuse one precompiled header per family (see
# WispBuildSpeed.cmake). The views family's header holds Qt Test, whose macros name the directory
# of the test; its host lives beside the first views test, and a views test in another directory
# compiles without the header rather than with an invalid one.
function(wisp_test_reuse_pch name libs)
  if(NOT WISP_PCH)
    return()
  endif()
  if("wisp_views" IN_LIST libs)
    set(family views_tests)
    set(host_libs wisp_views Qt6::Test)
  elseif("wisp_client" IN_LIST libs)
    set(family client_tests)
    set(host_libs wisp_client)
  else()
    return()
  endif()
  get_property(dir GLOBAL PROPERTY WISP_PCH_${family}_DIR)
  if(NOT dir)
    set(dir ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL PROPERTY WISP_PCH_${family}_DIR ${dir})
    wisp_test_pch_host(${family} ${host_libs} GTest::gtest GTest::gmock)
    target_compile_definitions(wisp_pch_${family} PRIVATE
        WISP_SOURCE_DIR="${PROJECT_SOURCE_DIR}" WISP_BINARY_DIR="${PROJECT_BINARY_DIR}")
  endif()
  if(family STREQUAL client_tests OR dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    target_precompile_headers(${name} REUSE_FROM wisp_pch_${family})
  endif()
endfunction()

# A test with no QObject of its own needs no moc step. With it, CMake still compiles an empty
# mocs_compilation.cpp per test, and that file loads the family's precompiled header: a few seconds
# each, for nothing, across forty tests.
function(wisp_skip_empty_moc name)
  wisp_sources_need_moc(need_moc ${ARGN})
  if(NOT need_moc)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

# wisp_sources_need_moc(out sources...): whether any of the sources declares something for moc.
function(wisp_sources_need_moc out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(src IN LISTS ARGN)
    if(NOT IS_ABSOLUTE ${src})
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    file(STRINGS ${src} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    if(hits)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()
