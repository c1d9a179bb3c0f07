# The keychain and the credential store on top of it. No Qt. One implementation file per system.
add_library(wisp_keychain STATIC
    ${CMAKE_CURRENT_LIST_DIR}/keychain.h
    ${CMAKE_CURRENT_LIST_DIR}/keychain_secret_service.cpp
    ${PROJECT_SOURCE_DIR}/src/core/store/credentials.h
    ${PROJECT_SOURCE_DIR}/src/core/store/credentials.cpp)
target_include_directories(wisp_keychain PUBLIC ${PROJECT_SOURCE_DIR}/src/core ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(wisp_keychain PUBLIC wisp_common PRIVATE PkgConfig::SECRET)
wisp_apply_warnings(wisp_keychain)
