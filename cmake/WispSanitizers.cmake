if(WISP_SANITIZE)
  # vptr checks trip over Qt's own casts; everything else aborts at the first report.
  set(_wisp_san -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined
                -fno-omit-frame-pointer)
  add_compile_options(${_wisp_san})
  add_link_options(-fsanitize=address,undefined)
endif()
