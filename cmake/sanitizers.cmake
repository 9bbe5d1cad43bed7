# Sanitizer flags for every loom target, through the loom_sanitizers interface
# library. LOOM_SANITIZE builds with AddressSanitizer and UndefinedBehavior-
# Sanitizer under g++ or clang++; LOOM_THREAD_SANITIZE with ThreadSanitizer;
# LOOM_FUZZ (clang only) adds libFuzzer's coverage instrumentation, the fuzzer
# runtime itself being linked into the harnesses alone.
add_library(loom_sanitizers INTERFACE)

if(LOOM_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "LOOM_FUZZ needs clang++ (libFuzzer); configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

if(LOOM_THREAD_SANITIZE AND (LOOM_SANITIZE OR LOOM_FUZZ))
  message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer: configure another build folder")
endif()

if(LOOM_THREAD_SANITIZE)
  target_compile_options(loom_sanitizers INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(loom_sanitizers INTERFACE -fsanitize=thread)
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

# The leaks that are meant and the reports of ThreadSanitizer that are no
# races, named in cmake/leak-suppressions.txt and cmake/thread-suppressions.txt,
# are compiled into every executable, so that they hold also for a program
# that a test runs with an environment of its own.
if(LOOM_SANITIZE OR LOOM_THREAD_SANITIZE)
  set(loom_sanitizer_defaults ${CMAKE_BINARY_DIR}/sanitizer_defaults.cpp)
  file(READ ${CMAKE_SOURCE_DIR}/cmake/leak-suppressions.txt LOOM_LEAK_SUPPRESSIONS)
  file(READ ${CMAKE_SOURCE_DIR}/cmake/thread-suppressions.txt LOOM_THREAD_SUPPRESSIONS)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/cmake/leak-suppressions.txt ${CMAKE_SOURCE_DIR}/cmake/thread-suppressions.txt)
  file(CONFIGURE OUTPUT ${loom_sanitizer_defaults} CONTENT [[
// Written by the build from cmake/leak-suppressions.txt and
// cmake/thread-suppressions.txt.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return R"leaks(@LOOM_LEAK_SUPPRESSIONS@)leaks";
}
// The leaks left alone are not listed at exit either: the end-to-end tests
// compare what a program writes to its standard error exactly.
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions() {
  return R"races(@LOOM_THREAD_SUPPRESSIONS@)races";
}
]] @ONLY)
  target_sources(loom_sanitizers INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${loom_sanitizer_defaults}>)
endif()
