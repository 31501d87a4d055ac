function(meriskad_enable_sanitizers target)
  if(MERISKAD_SANITIZE)
    target_compile_options(${target} PUBLIC
      -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    # Tests scale their bounds on time by this build's slowdown (tests/support/TimeBounds.hpp).
    target_compile_definitions(${target} PUBLIC MERISKAD_SANITIZED)
  endif()
endfunction()
