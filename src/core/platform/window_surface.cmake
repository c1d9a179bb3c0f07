# Qt's X connection, for the platform code that speaks to the window manager beside Qt (the shell's
# window hints, the window surface). Its header is seen only by those that link it.
add_library(wisp_x11_connection STATIC ${CMAKE_CURRENT_LIST_DIR}/x11_connection.h
            ${CMAKE_CURRENT_LIST_DIR}/x11_connection.cpp)
wisp_export_headers(wisp_x11_connection MODULE platform DIR ${CMAKE_CURRENT_LIST_DIR} HEADERS x11_connection.h)
target_link_libraries(wisp_x11_connection PUBLIC Qt6::Gui PkgConfig::XCB)
wisp_apply_warnings(wisp_x11_connection)

# The window surface: the compositor check, what it means for the window's shape and the window
# manager's active window, on X11, with a do-nothing surface elsewhere.
add_library(wisp_window_surface STATIC
    ${CMAKE_CURRENT_LIST_DIR}/window_surface.h
    ${CMAKE_CURRENT_LIST_DIR}/window_surface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_surface_x11.h
    ${CMAKE_CURRENT_LIST_DIR}/window_surface_x11.cpp)
wisp_export_headers(wisp_window_surface MODULE platform DIR ${CMAKE_CURRENT_LIST_DIR} HEADERS window_surface.h)
target_link_libraries(wisp_window_surface PUBLIC Qt6::Gui PRIVATE wisp_x11_connection PkgConfig::XCB)
wisp_apply_warnings(wisp_window_surface)
