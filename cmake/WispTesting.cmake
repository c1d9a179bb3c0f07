# How a test is added: one line per test file, in the CMakeLists.txt of the test's folder,
#
#   wisp_add_test(queue_test.cpp)                        # GoogleTest file: CTest test store_queue
#   wisp_add_test(sync_test.cpp WRAPPER keyring)         # the same, inside tests/support/with-keyring
#   wisp_add_test(export_test.py ARGS $<TARGET_FILE:wispctl>)   # a script: CTest test cli_export
#
# The CTest test is named <folder>_<file>, the file's name without its extension and "_test", so
# that `ctest -R store_queue` runs tests/store/queue_test.cpp. Options:
#   NAME name              the part after <folder>_, when one file is registered twice
#   LIBS libs...           what the file links beyond the folder's libraries
#   WRAPPER w...           runs the test inside tests/support/with-<w> (x11, dbus, keyring,
#                          x11-keyring), which start Xvfb + openbox and/or a private D-Bus session
#                          with gnome-keyring and tear them down afterwards; the first is outermost
#   LAUNCHER cmd...        a command the test runs under, inside the wrappers
#   ARGS args...           arguments after the test file (a GoogleTest file: after its filter)
#   LABELS l...            "nongui" (no display) or "gui" (Xvfb); GoogleTest files default to
#                          nongui, scripts to gui
#   ENVIRONMENT k=v...     beside QT_QPA_PLATFORM=offscreen (GoogleTest) or WISP_SOURCE_DIR
#                          (scripts) and WISP_TEST_BINARY_DIR (both)
#   TIMEOUT seconds        300 unless given
#   DEPENDS targets...     built before the test's executable
#   DEFINITIONS d...       compile definitions of the test's executable
#   PROPERTIES k v...      further CTest properties (SKIP_RETURN_CODE, PASS_REGULAR_EXPRESSION)
#   EXECUTABLE name        another shared executable of the folder (see wisp_test_folder)
#
# A folder's GoogleTest files share one executable, declared once at the top of the folder:
#   wisp_test_folder(LIBS wisp_store wisp_bridge [SOURCES shared helpers...] [DEPENDS targets...])
# Forty small executables each paid for the precompiled header, GoogleTest's main and a sanitized
# link of their own; one executable per folder is compiled in unity batches and linked once. Each
# file is still its own CTest test and runs only the suites it declares (TEST, TEST_F, TEST_P), so
# tests still run side by side and a failure still names its file. A suite belongs to one file of
# an executable (configure fails otherwise), and the executable's build fails when one of its tests
# is in no file's filter, so that nothing compiled is left unrun. A file with a main() of its own
# gets an executable of its own, named as its test.

# wisp_test_folder([NAME executable] LIBS libs... [SOURCES files...] [DEPENDS targets...])
# The folder's shared test executable, <folder>_tests unless NAMEd; the first one declared is where
# wisp_add_test puts the folder's GoogleTest files.
function(wisp_test_folder)
  cmake_parse_arguments(G "" "NAME" "LIBS;SOURCES;DEPENDS" ${ARGN})
  get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(NOT G_NAME)
    set(G_NAME ${layer}_tests)
  endif()
  add_executable(${G_NAME} ${G_SOURCES})
  wisp_test_target(${G_NAME} "${G_LIBS}")
  set_target_properties(${G_NAME} PROPERTIES AUTOMOC OFF)
  wisp_sources_need_moc(need_moc ${G_SOURCES})
  if(need_moc)
    set_target_properties(${G_NAME} PROPERTIES AUTOMOC ON)
  endif()
  if(G_DEPENDS)
    add_dependencies(${G_NAME} ${G_DEPENDS})
  endif()
  # Listing the tests runs no test: leaks at exit are no concern of this check.
  add_custom_command(TARGET ${G_NAME} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
              ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${G_NAME}>
              "-DFILTER=$<JOIN:$<TARGET_PROPERTY:${G_NAME},WISP_GTEST_FILTERS>,:>"
              -P ${PROJECT_SOURCE_DIR}/tests/support/check_test_group.cmake
      COMMENT "Checking that every test of ${G_NAME} belongs to a file"
      VERBATIM)
  get_directory_property(current WISP_TEST_EXECUTABLE)
  if(NOT current)
    set_directory_properties(PROPERTIES WISP_TEST_EXECUTABLE ${G_NAME})
  endif()
endfunction()

function(wisp_add_test file)
  cmake_parse_arguments(T "" "NAME;TIMEOUT;EXECUTABLE"
      "LIBS;WRAPPER;LAUNCHER;ARGS;LABELS;ENVIRONMENT;DEPENDS;DEFINITIONS;PROPERTIES" ${ARGN})
  get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  get_filename_component(src ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(ext ${file} LAST_EXT)
  if(NOT T_NAME)
    get_filename_component(T_NAME ${file} NAME_WE)
    string(REGEX REPLACE "_test$" "" T_NAME ${T_NAME})
  endif()
  set(name ${layer}_${T_NAME})

  if(ext STREQUAL ".cpp")
    file(STRINGS ${src} own_main REGEX "^int main\\(" LIMIT_COUNT 1)
    if(own_main)
      set(exe ${name})
      add_executable(${exe} ${src})
      wisp_test_target(${exe} "${T_LIBS}")
      wisp_skip_empty_moc(${exe} ${src})
      set(cmd $<TARGET_FILE:${exe}>)
    else()
      set(exe ${T_EXECUTABLE})
      if(NOT exe)
        get_directory_property(exe WISP_TEST_EXECUTABLE)
      endif()
      if(NOT exe)
        message(FATAL_ERROR "${name}: no wisp_test_folder() in ${CMAKE_CURRENT_SOURCE_DIR}")
      endif()
      wisp_test_file_filter(filter ${exe} ${name} ${src})
      if(T_LIBS)
        target_link_libraries(${exe} PRIVATE ${T_LIBS})
      endif()
      set(cmd $<TARGET_FILE:${exe}> --gtest_filter=${filter})
    endif()
    if(T_DEFINITIONS)
      target_compile_definitions(${exe} PRIVATE ${T_DEFINITIONS})
    endif()
    if(T_DEPENDS)
      add_dependencies(${exe} ${T_DEPENDS})
    endif()
    if(NOT T_LABELS)
      set(T_LABELS nongui)
    endif()
    set(environment QT_QPA_PLATFORM=offscreen WISP_TEST_BINARY_DIR=${PROJECT_BINARY_DIR})
  else()
    set(cmd ${src})
    if(NOT T_LABELS)
      set(T_LABELS gui)
    endif()
    set(environment WISP_TEST_BINARY_DIR=${PROJECT_BINARY_DIR} WISP_SOURCE_DIR=${PROJECT_SOURCE_DIR})
  endif()

  set(wrappers "")
  foreach(wrapper IN LISTS T_WRAPPER)
    list(APPEND wrappers ${PROJECT_SOURCE_DIR}/tests/support/with-${wrapper})
  endforeach()
  add_test(NAME ${name} COMMAND ${wrappers} ${T_LAUNCHER} ${cmd} ${T_ARGS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  list(APPEND environment ${T_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "${environment}" ${T_PROPERTIES})
  wisp_serialise_gui_test(${name} "${T_LABELS}")
endfunction()

# The flags, libraries and precompiled header every test executable gets.
function(wisp_test_target exe libs)
  target_link_libraries(${exe} PRIVATE ${libs} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${exe} PRIVATE
      WISP_SOURCE_DIR="${PROJECT_SOURCE_DIR}" WISP_BINARY_DIR="${PROJECT_BINARY_DIR}")
  wisp_apply_warnings(${exe})
  wisp_test_reuse_pch(${exe} "${libs}")
endfunction()

# wisp_test_file_filter(out executable test file): adds the file to the shared executable and
# answers the GoogleTest filter that runs its suites. A file registered a second time (under another
# NAME) keeps its first filter.
function(wisp_test_file_filter out exe test src)
  get_property(known GLOBAL PROPERTY WISP_TEST_FILTER_${exe}_${src})
  if(known)
    set(${out} ${known} PARENT_SCOPE)
    return()
  endif()
  target_sources(${exe} PRIVATE ${src})
  wisp_sources_need_moc(need_moc ${src})
  if(need_moc)
    set_target_properties(${exe} PROPERTIES AUTOMOC ON)
  endif()
  set(patterns "")
  file(STRINGS ${src} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P)\\([ \t]*[A-Za-z0-9_]+")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*[A-Z_]+\\([ \t]*([A-Za-z0-9_]+).*" "\\1" suite "${line}")
    get_property(owner GLOBAL PROPERTY WISP_SUITE_${exe}_${suite})
    if(owner AND NOT owner STREQUAL test)
      message(FATAL_ERROR "${test}: the suite ${suite} is already ${owner}'s in ${exe}")
    endif()
    set_property(GLOBAL PROPERTY WISP_SUITE_${exe}_${suite} ${test})
    # TEST_P suites run under their instantiation's prefix: Prefix/Suite.Test/N.
    list(APPEND patterns "${suite}.*" "*/${suite}.*")
  endforeach()
  list(REMOVE_DUPLICATES patterns)
  if(NOT patterns)
    message(FATAL_ERROR "${test}: no TEST, TEST_F or TEST_P found in ${src}")
  endif()
  set_property(TARGET ${exe} APPEND PROPERTY WISP_GTEST_FILTERS ${patterns})
  list(JOIN patterns ":" filter)
  set_property(GLOBAL PROPERTY WISP_TEST_FILTER_${exe}_${src} ${filter})
  set(${out} ${filter} PARENT_SCOPE)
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
