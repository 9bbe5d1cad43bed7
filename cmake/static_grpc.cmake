# gRPC, protobuf and absl are linked statically: loading their shared objects
# costs hundreds of page faults at every start, which the offline commands
# must not pay.
#
# Two stacks are found. loom itself carries the plaintext ("unsecure") one: the
# stack with TLS draws in OpenSSL and far more of gRPC, all relocated at every
# start. loom speaks TLS through a tunnel of its own (src/client/tls_tunnel.*)
# with the system's OpenSSL, loaded when an https:// API host is used. The
# emulator and the tests take the stack with TLS (and the shared OpenSSL), so
# that loom's tunnel is tried against gRPC's own TLS server.
#
# Which stack an executable gets is a property of the executable: loom_grpc
# links the plaintext stack into a target whose LOOM_PLAINTEXT_GRPC property
# is on (set by loom_link_executable), and the TLS stack into any other.
find_package(PkgConfig REQUIRED)
find_package(OpenSSL REQUIRED)
pkg_check_modules(LOOM_GRPC_PLAINTEXT_PC REQUIRED grpc++_unsecure protobuf)
pkg_check_modules(LOOM_GRPC_TLS_PC REQUIRED grpc++ protobuf)

# The archives of one stack, as a link line; `static_names` is pkg-config's
# list of libraries for a static link.
function(loom_grpc_archives out_var static_names)
  set(names ${static_names} upb cares re2 address_sorting)
  # zlib stays shared: every Debian system has it, and a copy of our own would
  # miss its security updates; so do OpenSSL's libraries where they are used.
  list(REMOVE_ITEM names atomic rt pthread m dl z ssl crypto)
  list(REMOVE_DUPLICATES names)
  set(archives "")
  foreach(name IN LISTS names)
    find_library(loom_static_${name} NAMES lib${name}.a REQUIRED)
    list(APPEND archives ${loom_static_${name}})
  endforeach()
  # The archives depend on each other in cycles, so they are wrapped in a
  # group (the commas spelled so that a generator expression can hold them).
  set(${out_var} "-Wl$<COMMA>--start-group" ${archives} "-Wl$<COMMA>--end-group" PARENT_SCOPE)
endfunction()

loom_grpc_archives(loom_grpc_plaintext_link "${LOOM_GRPC_PLAINTEXT_PC_STATIC_LIBRARIES}")
loom_grpc_archives(loom_grpc_tls_link "${LOOM_GRPC_TLS_PC_STATIC_LIBRARIES}")
list(APPEND loom_grpc_tls_link OpenSSL::SSL OpenSSL::Crypto)

add_library(loom_grpc INTERFACE)
target_link_libraries(loom_grpc INTERFACE
  "$<IF:$<BOOL:$<TARGET_PROPERTY:LOOM_PLAINTEXT_GRPC>>,${loom_grpc_plaintext_link},${loom_grpc_tls_link}>"
  z atomic pthread rt)
target_include_directories(loom_grpc SYSTEM INTERFACE ${LOOM_GRPC_TLS_PC_INCLUDE_DIRS})
