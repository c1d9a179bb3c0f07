# Start at login: the XDG autostart entry, written from the packaged template, which is built into
# the code so that the app and wispctl write the same entry wherever they run from.
set(WISP_AUTOSTART_TEMPLATE_FILE ${PROJECT_SOURCE_DIR}/packaging/io.wispapp.Wisp.autostart.desktop)
file(READ ${WISP_AUTOSTART_TEMPLATE_FILE} WISP_AUTOSTART_TEMPLATE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WISP_AUTOSTART_TEMPLATE_FILE})
configure_file(${CMAKE_CURRENT_LIST_DIR}/autostart_template.h.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/platform/autostart_template.h @ONLY)
add_library(wisp_autostart STATIC
    ${CMAKE_CURRENT_LIST_DIR}/autostart.h
    ${CMAKE_CURRENT_LIST_DIR}/autostart_xdg.cpp)
wisp_export_headers(wisp_autostart MODULE platform DIR ${CMAKE_CURRENT_LIST_DIR} HEADERS autostart.h)
target_include_directories(wisp_autostart PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_link_libraries(wisp_autostart PUBLIC wisp_common)
wisp_apply_warnings(wisp_autostart)
