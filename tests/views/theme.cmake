# The theme, the shared controls and the texts, offscreen.
wisp_add_test(NAME views_theme_tests LIBS wisp_views Qt6::Test views_test_app
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/oklch_test.cpp ${CMAKE_CURRENT_LIST_DIR}/theme_test.cpp
                      ${CMAKE_CURRENT_LIST_DIR}/controls_test.cpp ${CMAKE_CURRENT_LIST_DIR}/texts_test.cpp)
# Following the desktop's light/dark setting: a stand-in portal on a private session bus.
wisp_add_test(NAME views_theme_portal_tests LIBS wisp_views Qt6::Test WRAPPER keyring
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/theme_portal_test.cpp)
