# The desktop portal's file chooser over the session bus (OpenFile and its Response).
add_library(wisp_file_portal STATIC ${CMAKE_CURRENT_LIST_DIR}/file_portal.h ${CMAKE_CURRENT_LIST_DIR}/file_portal.cpp)
wisp_export_headers(wisp_file_portal MODULE platform DIR ${CMAKE_CURRENT_LIST_DIR} HEADERS file_portal.h)
target_link_libraries(wisp_file_portal PUBLIC Qt6::Core Qt6::DBus)
wisp_apply_warnings(wisp_file_portal)
