# Roles and names that screen readers meet for the views' plain widgets, offscreen.
wisp_add_test(NAME views_accessible_roles_tests LIBS wisp_views Qt6::Test views_test_app
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/accessible_roles_test.cpp)
