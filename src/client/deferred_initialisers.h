#pragma once

// gRPC, protobuf, absl and the compiled schema set up their globals from
// static initialisers. loom is linked so that those initialisers are not run
// at start (see cmake/deferred_initialisers.cmake): an offline command never
// touches the code and data they would page in. They run here instead, once,
// before the first connection is opened.

namespace loom {

/// Runs the online stack's static initialisers that the link set aside, in
/// their link order; does nothing in a program linked without that step (the
/// emulator, the tests). Safe to call more than once; the first call must come
/// before any use of gRPC, protobuf or a schema type, on one thread.
void RunDeferredInitialisers();

}  // namespace loom
