# Run by `cmake -P` on one .pb.cc that protoc wrote: removes the static
# initialiser that registers the schema file with protobuf's generated pool at
# start-up. That registration parses the whole serialised file descriptor, the
# largest cost of starting loom, and no offline command needs it. The file is
# registered instead on first use of one of its descriptors, or when
# RegisterApiSchema (client/api_schema.h) is called.
#   cmake -DFILE=path/to/x.pb.cc -P defer_schema_registration.cmake
file(READ "${FILE}" text)
set(runner_line "PROTOBUF_ATTRIBUTE_INIT_PRIORITY2 static ::_pbi::AddDescriptorsRunner dynamic_init_dummy_[A-Za-z0-9_]+\\([^)]*\\);\n")
string(REGEX MATCH "${runner_line}" found "${text}")
# Another protobuf release may write the initialiser differently; the build
# stops rather than leave it in silently.
if(NOT found)
  message(FATAL_ERROR "${FILE}: no descriptor registration initialiser found to defer")
endif()
string(REGEX REPLACE "${runner_line}" "" text "${text}")
file(WRITE "${FILE}" "${text}")
