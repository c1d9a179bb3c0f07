# Global hot keys: the desktop portal on Wayland, X11 key grabs, and a stand-in that refuses
# elsewhere.
add_library(wisp_hotkeys STATIC
    ${CMAKE_CURRENT_LIST_DIR}/desktop_session.h
    ${CMAKE_CURRENT_LIST_DIR}/desktop_session.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hotkeys_portal.h
    ${CMAKE_CURRENT_LIST_DIR}/hotkeys_portal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kglobalaccel.h
    ${CMAKE_CURRENT_LIST_DIR}/kglobalaccel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/portal_shortcuts.h
    ${CMAKE_CURRENT_LIST_DIR}/portal_shortcuts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hotkeys.h
    ${CMAKE_CURRENT_LIST_DIR}/hotkeys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hotkeys_x11.h
    ${CMAKE_CURRENT_LIST_DIR}/hotkeys_x11.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wm_keybindings.h
    ${CMAKE_CURRENT_LIST_DIR}/wm_keybindings.cpp)
wisp_export_headers(wisp_hotkeys MODULE platform DIR ${CMAKE_CURRENT_LIST_DIR}
                    HEADERS desktop_session.h hotkeys_portal.h kglobalaccel.h portal_shortcuts.h hotkeys.h hotkeys_x11.h wm_keybindings.h)
target_link_libraries(wisp_hotkeys PUBLIC wisp_common Qt6::Gui Qt6::DBus PRIVATE PkgConfig::XCB)
wisp_apply_warnings(wisp_hotkeys)
