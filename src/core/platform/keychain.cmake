# The keychain (the credential store on top of it is the store's). No Qt. One implementation file
# per system.
add_library(wisp_keychain STATIC
    ${CMAKE_CURRENT_LIST_DIR}/keychain.h
    ${CMAKE_CURRENT_LIST_DIR}/keychain_secret_service.cpp)
wisp_export_headers(wisp_keychain MODULE platform DIR ${CMAKE_CURRENT_LIST_DIR} HEADERS keychain.h)
# libsecret is loaded when first used (see keychain_secret_service.cpp): its headers only.
target_include_directories(wisp_keychain PRIVATE ${SECRET_INCLUDE_DIRS})
target_link_libraries(wisp_keychain PUBLIC wisp_common PRIVATE ${CMAKE_DL_LIBS})
wisp_apply_warnings(wisp_keychain)
