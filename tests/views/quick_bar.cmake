# The quick bar and its composer.
wisp_add_test(NAME views_quick_bar_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/quick_bar_test.cpp
              LIBS wisp_views Qt6::Test)
