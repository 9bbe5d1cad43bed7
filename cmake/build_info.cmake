# Computes the parts of the build version string: the commit of the source
# (all zeros outside git) and the build time. The build time is the commit's
# time, so that two builds of one commit are identical byte for byte;
# SOURCE_DATE_EPOCH wins when it is set, and outside git, with no commit to
# take it from, it is 0 (1 January 1970), as fixed as the all-zero commit.
find_package(Git QUIET)
set(LOOM_COMMIT "0000000000000000000000000000000000000000")
set(LOOM_BUILD_TIME 0)
if(GIT_FOUND)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} -c log.showSignature=false log -1 --format=%H-%ct HEAD
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE loom_git_head
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE loom_git_result
    ERROR_QUIET)
  if(loom_git_result EQUAL 0 AND loom_git_head MATCHES "^([0-9a-f]+)-([0-9]+)$")
    set(LOOM_COMMIT ${CMAKE_MATCH_1})
    set(LOOM_BUILD_TIME ${CMAKE_MATCH_2})
  endif()
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  set(LOOM_BUILD_TIME "$ENV{SOURCE_DATE_EPOCH}")
endif()

# Formats the build time with string(TIMESTAMP)'s `format`, in UTC, into `out_var`.
function(loom_format_build_time out_var format)
  # string(TIMESTAMP) reads the time from SOURCE_DATE_EPOCH when it is set.
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(had_saved FALSE)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(had_saved TRUE)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${LOOM_BUILD_TIME})
  string(TIMESTAMP text "${format}" UTC)
  if(had_saved)
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  else()
    unset(ENV{SOURCE_DATE_EPOCH})
  endif()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# The semantic version stamped into loom: the project's, or the one a release
# build is made for. The build version string is split at "-", so a version
# never holds one.
set(LOOM_RELEASE_VERSION "" CACHE STRING "Version to stamp into loom instead of the project's (MAJOR.MINOR.PATCH)")
if(LOOM_RELEASE_VERSION STREQUAL "")
  set(LOOM_VERSION ${PROJECT_VERSION})
elseif(LOOM_RELEASE_VERSION MATCHES "^(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)$")
  set(LOOM_VERSION ${LOOM_RELEASE_VERSION})
else()
  message(FATAL_ERROR "LOOM_RELEASE_VERSION must be MAJOR.MINOR.PATCH, not \"${LOOM_RELEASE_VERSION}\"")
endif()

# Writes the build-info source of a build of loom to `output`: its version, the
# commit and build time above, and the update server it asks for releases.
function(loom_write_build_info output version base_url ca_bundle)
  set(LOOM_VERSION ${version})
  set(LOOM_UPDATE_BASE_URL ${base_url})
  set(LOOM_UPDATE_CA_BUNDLE ${ca_bundle})
  configure_file(${PROJECT_SOURCE_DIR}/src/util/build_info.cpp.in ${output} @ONLY)
endfunction()
