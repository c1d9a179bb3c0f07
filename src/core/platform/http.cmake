# The HTTP facility: the only road to the network, limited to the allow-list. No widgets.
add_library(wisp_http STATIC ${CMAKE_CURRENT_LIST_DIR}/http.cpp ${CMAKE_CURRENT_LIST_DIR}/http.h
            ${CMAKE_CURRENT_LIST_DIR}/allow_lists.h ${CMAKE_CURRENT_LIST_DIR}/wildcard.h)
wisp_export_headers(wisp_http MODULE platform DIR ${CMAKE_CURRENT_LIST_DIR} HEADERS http.h allow_lists.h wildcard.h)
target_link_libraries(wisp_http PUBLIC wisp_common Qt6::Core Qt6::Network QCoro6::Core QCoro6::Network)
wisp_apply_warnings(wisp_http)
