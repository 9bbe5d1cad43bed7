# Lays out one release of loom under OUT_DIR as the update server serves it,
# so that OUT_DIR can be served as it is:
#   tools/loom/<VERSION>/linux/loom          the stripped executable self-update installs
#   tools/loom/<VERSION>/linux/loom.sha256   its SHA-256, which self-update checks first
#   tools/loom/<VERSION>/loom-<VERSION>-linux-<ARCH>.tar.gz (and .sha256)
#                                            bin/loom, the completion scripts, manual pages
#                                            and share/doc/loom/copyright, as in the Debian package
#   tools/loom/dist/version.txt              the latest version in the tree
# Usage: cmake -DLOOM=<built loom> -DVERSION=<x.y.z> -DSHARE_DIR=<generated share/>
#              -DARCH=<machine> -DOUT_DIR=<dir> -P release_tree.cmake
foreach(input LOOM VERSION SHARE_DIR ARCH OUT_DIR)
  if(NOT DEFINED ${input} OR "${${input}}" STREQUAL "")
    message(FATAL_ERROR "release_tree.cmake needs -D${input}=...")
  endif()
endforeach()
find_program(STRIP strip REQUIRED)

set(release_dir ${OUT_DIR}/tools/loom/${VERSION})
set(binary ${release_dir}/linux/loom)
file(MAKE_DIRECTORY ${release_dir}/linux)
file(COPY_FILE ${LOOM} ${binary})
execute_process(COMMAND ${STRIP} --strip-all ${binary} COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD ${binary} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

# "<digest>  <name>", the form sha256sum writes and checks.
function(write_checksum file)
  file(SHA256 ${file} digest)
  get_filename_component(name ${file} NAME)
  file(WRITE ${file}.sha256 "${digest}  ${name}\n")
endfunction()
write_checksum(${binary})

# The tarball unpacks into one folder laid out as an install prefix.
set(name loom-${VERSION}-linux-${ARCH})
set(stage ${release_dir}/${name})
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/bin)
file(COPY ${binary} DESTINATION ${stage}/bin)
# The tarball holds loom alone, so not the emulator's page.
file(COPY ${SHARE_DIR}/ DESTINATION ${stage}/share PATTERN loom-emulator.1.gz EXCLUDE)
# The same copyright and licence file as the Debian package, at the same place.
file(COPY ${CMAKE_CURRENT_LIST_DIR}/../packaging/copyright DESTINATION ${stage}/share/doc/loom)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${name}.tar.gz --format=gnutar ${name}
  WORKING_DIRECTORY ${release_dir} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${stage})
write_checksum(${release_dir}/${name}.tar.gz)

# The version file names the newest release, so that adding an older patch
# release to the tree does not offer it as an update.
set(version_file ${OUT_DIR}/tools/loom/dist/version.txt)
set(latest "")
if(EXISTS ${version_file})
  file(READ ${version_file} latest)
  string(STRIP "${latest}" latest)
endif()
if(latest STREQUAL "" OR VERSION VERSION_GREATER latest)
  file(WRITE ${version_file} "${VERSION}\n")
endif()
