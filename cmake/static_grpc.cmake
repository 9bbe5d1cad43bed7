# gRPC, protobuf and absl are linked statically into loom: loading their shared
# objects costs hundreds of page faults at every start, which the offline
# commands must not pay. The gRPC stack is the one with TLS, for an https://
# API host, and OpenSSL comes with it as archives for the same reason, and so
# that a release needs no shared object beyond the C library and zlib
# (scripts/release.sh); a rebuild takes in OpenSSL's security updates.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LOOM_GRPC_PC REQUIRED grpc++ protobuf)

set(loom_grpc_names ${LOOM_GRPC_PC_STATIC_LIBRARIES} upb cares re2 address_sorting)
# zlib stays shared: every Debian system has it, and a copy of our own would
# miss its security updates.
list(REMOVE_ITEM loom_grpc_names atomic rt pthread m dl z)
list(REMOVE_DUPLICATES loom_grpc_names)

set(loom_grpc_archives "")
foreach(name IN LISTS loom_grpc_names)
  find_library(loom_static_${name} NAMES lib${name}.a REQUIRED)
  list(APPEND loom_grpc_archives ${loom_static_${name}})
endforeach()

add_library(loom_static_grpc INTERFACE)
# The archives depend on each other in cycles, so they are wrapped in a group.
target_link_libraries(loom_static_grpc INTERFACE
  -Wl,--start-group ${loom_grpc_archives} -Wl,--end-group z atomic pthread rt)
target_include_directories(loom_static_grpc SYSTEM INTERFACE ${LOOM_GRPC_PC_INCLUDE_DIRS})
