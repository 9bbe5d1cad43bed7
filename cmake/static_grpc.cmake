# gRPC, protobuf and absl are linked statically: loading their shared objects
# costs hundreds of page faults at every start, which the offline commands
# must not pay.
#
# One stack serves loom, the emulator and the tests: gRPC with TLS, over the
# system's shared OpenSSL (libssl3), so that Debian's security updates to
# OpenSSL reach loom without a new release of it.
find_package(PkgConfig REQUIRED)
find_package(OpenSSL REQUIRED)
pkg_check_modules(LOOM_GRPC_PC REQUIRED grpc++ protobuf)

# The stack's archives, as a link line; pkg-config lists the libraries of a
# static link.
set(loom_grpc_names ${LOOM_GRPC_PC_STATIC_LIBRARIES} upb cares re2 address_sorting)
# zlib and OpenSSL stay shared: every Debian system has them, and a copy of
# our own would miss their security updates.
list(REMOVE_ITEM loom_grpc_names atomic rt pthread m dl z ssl crypto)
list(REMOVE_DUPLICATES loom_grpc_names)
set(loom_grpc_archives "")
foreach(name IN LISTS loom_grpc_names)
  find_library(loom_static_${name} NAMES lib${name}.a REQUIRED)
  list(APPEND loom_grpc_archives ${loom_static_${name}})
endforeach()

add_library(loom_grpc INTERFACE)
# The archives depend on each other in cycles, so they are wrapped in a group.
target_link_libraries(loom_grpc INTERFACE
  -Wl,--start-group ${loom_grpc_archives} -Wl,--end-group
  OpenSSL::SSL OpenSSL::Crypto z atomic pthread rt)
target_include_directories(loom_grpc SYSTEM INTERFACE ${LOOM_GRPC_PC_INCLUDE_DIRS})
