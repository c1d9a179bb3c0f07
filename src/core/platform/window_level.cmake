# Window-manager hints that Qt's own flags do not cover (EWMH on X11): the task bar, every
# workspace, keeping above, activation as the user's own request. Seen by the shell and the
# window level only.
add_library(wisp_x11_window STATIC ${CMAKE_CURRENT_LIST_DIR}/x11_window.h ${CMAKE_CURRENT_LIST_DIR}/x11_window.cpp)
wisp_export_headers(wisp_x11_window MODULE platform DIR ${CMAKE_CURRENT_LIST_DIR} HEADERS x11_window.h)
target_link_libraries(wisp_x11_window PUBLIC Qt6::Widgets PRIVATE wisp_x11_connection PkgConfig::XCB)
wisp_apply_warnings(wisp_x11_window)

# The window level: what keeps the quick bar above other windows (macOS window levels, with the
# nearest window-manager hints on X11).
add_library(wisp_window_level STATIC ${CMAKE_CURRENT_LIST_DIR}/window_level.h ${CMAKE_CURRENT_LIST_DIR}/window_level.cpp)
wisp_export_headers(wisp_window_level MODULE platform DIR ${CMAKE_CURRENT_LIST_DIR} HEADERS window_level.h)
target_link_libraries(wisp_window_level PUBLIC Qt6::Widgets PRIVATE wisp_x11_window)
wisp_apply_warnings(wisp_window_level)
