# Desktop notifications: the freedesktop notification service over D-Bus, with a do-nothing
# notifier elsewhere.
add_library(wisp_notifications STATIC ${CMAKE_CURRENT_LIST_DIR}/notifications.h
            ${CMAKE_CURRENT_LIST_DIR}/notifications.cpp)
wisp_export_headers(wisp_notifications MODULE platform DIR ${CMAKE_CURRENT_LIST_DIR} HEADERS notifications.h)
target_link_libraries(wisp_notifications PUBLIC Qt6::Core PRIVATE Qt6::DBus Qt6::Gui)
wisp_apply_warnings(wisp_notifications)
