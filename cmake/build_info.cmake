# Computes the parts of the build version string: the commit of the source
# (all zeros outside git) and the build time, which honours SOURCE_DATE_EPOCH
# so that builds can be reproduced.
find_package(Git QUIET)
set(LOOM_COMMIT "0000000000000000000000000000000000000000")
if(GIT_FOUND)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} rev-parse HEAD
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE loom_git_head
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE loom_git_result
    ERROR_QUIET)
  if(loom_git_result EQUAL 0 AND loom_git_head MATCHES "^[0-9a-f]+$")
    set(LOOM_COMMIT ${loom_git_head})
  endif()
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  set(LOOM_BUILD_TIME "$ENV{SOURCE_DATE_EPOCH}")
else()
  string(TIMESTAMP LOOM_BUILD_TIME "%s" UTC)
endif()
