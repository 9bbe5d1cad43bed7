#include "cmd/root.h"
#include "util/build_info.h"
#include "util/file_io.h"

namespace {

// Run before the static initialisers of the libraries linked in, some of
// which open descriptors of their own: none may take the number of a
// standard stream that was closed.
__attribute__((constructor(101))) void KeepStandardDescriptors() { loom::KeepStandardDescriptorsOpen(); }

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build does not look for leaks at exit, as the test script
// asks of every program it runs (ASAN_OPTIONS), also when a test runs loom
// with an environment of its own: loom exits while gRPC's threads still hold
// what their connections allocated, so a report at exit would tell nothing
// but how far those threads had got.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

int main(int argc, char** argv) { return loom::Execute(loom::BuildVersionString(), argc, argv); }
