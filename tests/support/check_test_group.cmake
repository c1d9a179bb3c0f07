# Fails the build of a folder's shared test executable when one of its tests is in none of its
# files' filters (it would never run). Called as: cmake -DEXE=path -DFILTER=a.*:b.* -P check_test_group.cmake
execute_process(COMMAND ${EXE} --gtest_list_tests "--gtest_filter=-${FILTER}"
                OUTPUT_VARIABLE left RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc})")
endif()
# GoogleTest's own main names itself first.
string(REGEX REPLACE "Running main\\(\\) from [^\n]*" "" left "${left}")
string(STRIP "${left}" left)
if(left)
  message(FATAL_ERROR "Tests that no file of the group runs:\n${left}")
endif()
execute_process(COMMAND ${EXE} --gtest_list_tests OUTPUT_VARIABLE all)
string(STRIP "${all}" all)
if(NOT all)
  message(FATAL_ERROR "${EXE} lists no tests")
endif()
