# Each library exports only its own headers. Sources include headers by module ("store/db.h",
# "client/api.h"); a library's include directory in the build tree holds links to its own headers
# under its module name and nothing else, so a target that does not link a library cannot include
# its headers either (src/core and src stay off every include path).

# wisp_export_headers(target MODULE name DIR dir [HEADERS file...])
# Without HEADERS, the whole directory is the module (client, views, store, ...); with HEADERS, only
# those files of DIR (the platform services share one directory).
function(wisp_export_headers target)
  cmake_parse_arguments(E "" "MODULE;DIR" "HEADERS" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  if(E_HEADERS)
    file(MAKE_DIRECTORY ${root}/${E_MODULE})
    foreach(header IN LISTS E_HEADERS)
      file(CREATE_LINK ${E_DIR}/${header} ${root}/${E_MODULE}/${header} SYMBOLIC)
    endforeach()
  else()
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${E_DIR} ${root}/${E_MODULE} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# wisp_layer_exception(target HEADERS_OF library FILES source...): the named sources of target may
# include library's headers although target does not otherwise see them. Each one is a known debt,
# listed again in tests/layering, which fails on any other.
function(wisp_layer_exception target)
  cmake_parse_arguments(X "" "HEADERS_OF" "FILES" ${ARGN})
  set_property(SOURCE ${X_FILES} TARGET_DIRECTORY ${target} APPEND PROPERTY INCLUDE_DIRECTORIES
               ${PROJECT_BINARY_DIR}/include/${X_HEADERS_OF})
endfunction()
