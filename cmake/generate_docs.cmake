# Writes the completion scripts and the manual pages of a build of loom into
# SHARE_DIR, laid out as under <prefix>/share:
#   bash-completion/completions/loom, zsh/site-functions/_loom,
#   fish/vendor_completions.d/loom.fish, man/man1/*.1.gz
# Usage: cmake -DLOOM=<loom> -DMAN_PAGES=<loom-man-pages> -DSHARE_DIR=<dir> -P generate_docs.cmake
foreach(input LOOM MAN_PAGES SHARE_DIR)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "generate_docs.cmake needs -D${input}=...")
  endif()
endforeach()
find_program(GZIP gzip REQUIRED)

# Written afresh, so that the page of a removed command does not linger.
file(REMOVE_RECURSE ${SHARE_DIR})
set(scripts
  bash bash-completion/completions/loom
  zsh zsh/site-functions/_loom
  fish fish/vendor_completions.d/loom.fish)
while(scripts)
  list(POP_FRONT scripts shell path)
  get_filename_component(dir ${SHARE_DIR}/${path} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${LOOM} completion ${shell} OUTPUT_FILE ${SHARE_DIR}/${path} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "loom completion ${shell} failed: ${status}")
  endif()
endwhile()

file(MAKE_DIRECTORY ${SHARE_DIR}/man/man1)
execute_process(COMMAND ${MAN_PAGES} ${SHARE_DIR}/man/man1 RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "loom-man-pages failed: ${status}")
endif()
# Compressed as Debian installs manual pages: at the highest level, without
# the name and time stamp that would make each build's files differ.
file(GLOB pages ${SHARE_DIR}/man/man1/*.1)
execute_process(COMMAND ${GZIP} -9nf ${pages} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of the manual pages failed: ${status}")
endif()
