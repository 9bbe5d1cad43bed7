# Writes the linker script that sets aside the static initialisers of the
# online stack (the gRPC, protobuf and absl archives and the compiled schema)
# and returns its path in `out_var`. Linked with it, a program runs those
# initialisers only when RunDeferredInitialisers (client/deferred_initialisers.h)
# is called, before the first connection: at start they would page in code and
# data all over the executable, which every offline command paid for.
#
# The script is inserted before the default `.init_array`, so its rules take
# the matching entries first. Initialisers with a priority (protobuf's and the
# schema's) keep their order within each archive; protobuf's come first, as
# the schema's use them.
function(loom_write_deferred_initialisers_script out_var)
  set(archives ${ARGN})
  set(path ${PROJECT_BINARY_DIR}/deferred_initialisers.ld)
  set(text "/* Written by the build: the online stack's initialisers, run on first connection. */\nSECTIONS\n{\n  loom_deferred_init :\n  {\n    PROVIDE_HIDDEN (loom_deferred_init_begin = .);\n")
  foreach(archive IN LISTS archives)
    string(APPEND text "    KEEP (*/${archive}:*(SORT_BY_INIT_PRIORITY(.init_array.*)))\n")
  endforeach()
  foreach(archive IN LISTS archives)
    string(APPEND text "    KEEP (*/${archive}:*(.init_array))\n")
  endforeach()
  string(APPEND text "    PROVIDE_HIDDEN (loom_deferred_init_end = .);\n  }\n}\nINSERT BEFORE .init_array;\n")
  file(CONFIGURE OUTPUT ${path} CONTENT "${text}")
  set(${out_var} ${path} PARENT_SCOPE)
endfunction()
