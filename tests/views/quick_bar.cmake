# The quick bar and its composer.
wisp_add_test(NAME views_quick_bar_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/quick_bar_test.cpp
              LIBS wisp_views Qt6::Test)
if(TARGET wisp AND TARGET wispctl)
  wisp_add_script_test(NAME views_quick_bar_app_test COMMAND ${CMAKE_CURRENT_LIST_DIR}/quick_bar_app_test.sh
                       $<TARGET_FILE:wisp> $<TARGET_FILE:wispctl> WRAPPER x11)
endif()
