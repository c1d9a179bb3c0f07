# Warnings applied to every target of ours through wisp_apply_warnings().
function(wisp_apply_warnings target)
  target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
      -Werror=return-type)
  if(WISP_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
