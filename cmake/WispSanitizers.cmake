if(WISP_SANITIZE)
  # vptr checks trip over Qt's own casts; everything else aborts at the first report.
  set(_wisp_san -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined
                -fno-omit-frame-pointer)
  add_compile_options(${_wisp_san})
  add_link_options(-fsanitize=address,undefined)
endif()

# RapidJSON 1.1 adds to its stack's null pointer before the stack's first allocation, which clang's
# pointer-overflow check stops at. A source that uses its reader goes without that one check, and
# outside the unity batches so that the others keep it.
function(wisp_rapidjson_source file)
  if(WISP_SANITIZE)
    set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS -fno-sanitize=pointer-overflow
                                SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
