# The URL opener: hands allowed addresses to the default browser through Qt Gui.
add_library(wisp_url_opener STATIC ${CMAKE_CURRENT_LIST_DIR}/url_opener.cpp ${CMAKE_CURRENT_LIST_DIR}/url_opener.h
            ${CMAKE_CURRENT_LIST_DIR}/allow_lists.h ${CMAKE_CURRENT_LIST_DIR}/wildcard.h)
target_include_directories(wisp_url_opener PUBLIC ${PROJECT_SOURCE_DIR}/src/core ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(wisp_url_opener PUBLIC wisp_common Qt6::Core Qt6::Gui)
wisp_apply_warnings(wisp_url_opener)
