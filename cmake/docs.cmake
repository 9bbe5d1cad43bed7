# The completion scripts and manual pages, made while building by running the
# programs just built, so that they describe exactly these programs. They are
# laid out in LOOM_SHARE_DIR as they are installed under <prefix>/share.
set(LOOM_SHARE_DIR ${PROJECT_BINARY_DIR}/share)
set(loom_docs_stamp ${PROJECT_BINARY_DIR}/loom-docs.stamp)
add_custom_command(
  OUTPUT ${loom_docs_stamp}
  # In a sanitized build the leak checker may be unable to run here; these
  # programs only print text.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
    ${CMAKE_COMMAND} -DLOOM=$<TARGET_FILE:loom> -DMAN_PAGES=$<TARGET_FILE:loom-man-pages>
    -DSHARE_DIR=${LOOM_SHARE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/generate_docs.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${loom_docs_stamp}
  DEPENDS loom loom-man-pages ${PROJECT_SOURCE_DIR}/cmake/generate_docs.cmake
  COMMENT "Writing the completion scripts and manual pages"
  VERBATIM)
add_custom_target(loom-docs ALL DEPENDS ${loom_docs_stamp})
