# libFuzzer targets (tests/fuzz), built with clang in their own tree: the fuzz preset. Everything
# compiled there reports its coverage to the fuzzer; the normal gcc builds are not touched.
option(WISP_FUZZ "Build the libFuzzer targets (clang; configure with the fuzz preset)" OFF)
if(WISP_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "WISP_FUZZ needs clang: configure with the fuzz preset")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
