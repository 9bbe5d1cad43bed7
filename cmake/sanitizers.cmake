# Sanitizer flags for every loom target, through the loom_sanitizers interface
# library. LOOM_SANITIZE builds with AddressSanitizer and UndefinedBehavior-
# Sanitizer under g++ or clang++; LOOM_FUZZ (clang only) adds libFuzzer's
# coverage instrumentation, the fuzzer runtime itself being linked into the
# harnesses alone.
add_library(loom_sanitizers INTERFACE)

if(LOOM_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "LOOM_FUZZ needs clang++ (libFuzzer); configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

if(LOOM_SANITIZE OR LOOM_FUZZ)
  set(loom_sanitize_checks address,undefined)
  if(LOOM_FUZZ)
    set(loom_sanitize_checks fuzzer-no-link,address,undefined)
  endif()
  target_compile_options(loom_sanitizers INTERFACE
    -fsanitize=${loom_sanitize_checks} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(loom_sanitizers INTERFACE -fsanitize=address,undefined)
  # Clang reports arithmetic on a null pointer that g++ does not check; the
  # ignore list exempts the one third-party function that does it on every
  # parse, and nothing else (see the file).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(loom_sanitizers INTERFACE
      -fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/cmake/sanitizer-ignorelist.txt)
  endif()
endif()
