# One place for the warning set, so every target of ours is held to the same standard.
function(vostrel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(VOSTREL_WARNINGS_AS_ERRORS)
    # GCC 12's flow analysis reports std::optional<std::string> and inlined memcpy cases
    # that cannot happen (maybe-uninitialized, restrict); they stay warnings, not errors.
    target_compile_options(${target} PRIVATE -Werror -Wno-error=maybe-uninitialized
                                             -Wno-error=restrict)
  endif()
endfunction()

if(VOSTREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
