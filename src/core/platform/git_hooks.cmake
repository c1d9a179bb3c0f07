# Capture from git: installs and removes the post-commit hook, and reads what a commit stages.
# Plain C++ (git runs as a child process), so the bridge and wispctl can use it.
add_library(wisp_git_hooks STATIC ${CMAKE_CURRENT_LIST_DIR}/git_hooks.cpp ${CMAKE_CURRENT_LIST_DIR}/git_hooks.h)
wisp_export_headers(wisp_git_hooks MODULE platform DIR ${CMAKE_CURRENT_LIST_DIR} HEADERS git_hooks.h)
target_link_libraries(wisp_git_hooks PUBLIC wisp_common)
wisp_apply_warnings(wisp_git_hooks)
