# The keychain and the credential store on top of it. No Qt. One implementation file per system.
add_library(wisp_keychain STATIC
    ${CMAKE_CURRENT_LIST_DIR}/keychain.h
    ${CMAKE_CURRENT_LIST_DIR}/keychain_secret_service.cpp
    ${PROJECT_SOURCE_DIR}/src/core/store/credentials.h
    ${PROJECT_SOURCE_DIR}/src/core/store/credentials.cpp)
# credentials.h lives with the store's files but is the keychain's: it is exported from here.
wisp_export_headers(wisp_keychain MODULE platform DIR ${CMAKE_CURRENT_LIST_DIR} HEADERS keychain.h)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/include/wisp_keychain/store)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/core/store/credentials.h
     ${PROJECT_BINARY_DIR}/include/wisp_keychain/store/credentials.h SYMBOLIC)
# libsecret is loaded when first used (see keychain_secret_service.cpp): its headers only.
target_include_directories(wisp_keychain PRIVATE ${SECRET_INCLUDE_DIRS})
target_link_libraries(wisp_keychain PUBLIC wisp_common PRIVATE ${CMAKE_DL_LIBS})
wisp_apply_warnings(wisp_keychain)
