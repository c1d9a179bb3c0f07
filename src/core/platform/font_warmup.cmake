# The fonts read ahead while the app starts: fontconfig's configuration where Qt reads fonts through
# it (Linux and the other Unix desktops), then Qt's font database. libfontconfig is loaded by Qt
# already.
find_package(Fontconfig)
add_library(wisp_font_warmup STATIC ${CMAKE_CURRENT_LIST_DIR}/font_warmup.h
            ${CMAKE_CURRENT_LIST_DIR}/font_warmup.cpp)
wisp_export_headers(wisp_font_warmup MODULE platform DIR ${CMAKE_CURRENT_LIST_DIR} HEADERS font_warmup.h)
target_link_libraries(wisp_font_warmup PRIVATE Qt6::Gui Threads::Threads)
if(Fontconfig_FOUND)
  target_compile_definitions(wisp_font_warmup PRIVATE WISP_HAVE_FONTCONFIG)
  target_link_libraries(wisp_font_warmup PRIVATE Fontconfig::Fontconfig)
endif()
wisp_apply_warnings(wisp_font_warmup)
