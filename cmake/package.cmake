# The Debian package loom_<version>_<arch>.deb, made by cpack in a build
# directory (scripts/package.sh builds it and checks it with lintian).
set(loom_maintainer "PayLoom developers <developers@payloom.io>")

# Debian wants a change log and the copyright next to every package's files.
# The log's date is the build time (cmake/build_info.cmake), so that two
# builds of one commit make the same package.
set(loom_package_dir ${PROJECT_BINARY_DIR}/package)
loom_format_build_time(loom_changelog_date "%a, %d %b %Y %H:%M:%S +0000")
file(WRITE ${loom_package_dir}/changelog
  "loom (${LOOM_VERSION}) stable; urgency=medium\n\n  * Release ${LOOM_VERSION}.\n\n"
  " -- ${loom_maintainer}  ${loom_changelog_date}\n")
find_program(LOOM_GZIP gzip REQUIRED)
execute_process(COMMAND ${LOOM_GZIP} -9nc ${loom_package_dir}/changelog
  OUTPUT_FILE ${loom_package_dir}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${loom_package_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME loom)
set(CPACK_PACKAGE_VERSION ${LOOM_VERSION})
set(CPACK_PACKAGE_CONTACT ${loom_maintainer})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "developer tool for the PayLoom payment-orchestration platform")
# The extended description, wrapped as Debian shows it (lines under 80 columns).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "loom checks, cleans and generates the JSON configuration documents of a"
  "PayLoom project offline, and applies, lists, fetches, deletes, enables,"
  "disables and backs them up through the platform's gRPC API."
  "."
  "loom-emulator is a local PayLoom API server for trying loom and for tests.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Depends come from the shared objects the programs are linked against: gRPC,
# protobuf, absl and yaml-cpp are linked in, so the C and C++ runtimes, zlib
# and OpenSSL (libssl3, which gRPC's TLS uses, shared so that Debian's
# security updates reach it) remain. libcurl is opened by self-update alone,
# when it runs, so it is a recommendation: every other command works without
# it, and a packaged loom is updated through the package manager anyway.
# self-update and an https:// API host check the server against the system's
# certificates.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcurl4, ca-certificates")
# cpack dates the files and members of the package with SOURCE_DATE_EPOCH when
# it is set, and with the time it runs otherwise: it gets the build time, read
# when cpack loads this file.
set(CPACK_PROJECT_CONFIG_FILE ${loom_package_dir}/cpack_build_time.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT "set(ENV{SOURCE_DATE_EPOCH} ${LOOM_BUILD_TIME})\n")
include(CPack)
