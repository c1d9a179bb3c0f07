# The URL opener: hands allowed addresses to the default browser through Qt Gui.
add_library(wisp_url_opener STATIC ${CMAKE_CURRENT_LIST_DIR}/url_opener.cpp ${CMAKE_CURRENT_LIST_DIR}/url_opener.h
            ${CMAKE_CURRENT_LIST_DIR}/allow_lists.h ${CMAKE_CURRENT_LIST_DIR}/wildcard.h)
wisp_export_headers(wisp_url_opener MODULE platform DIR ${CMAKE_CURRENT_LIST_DIR} HEADERS url_opener.h allow_lists.h wildcard.h)
target_link_libraries(wisp_url_opener PUBLIC wisp_common Qt6::Core Qt6::Gui)
wisp_apply_warnings(wisp_url_opener)
