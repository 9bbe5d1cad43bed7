#include "cmd/root.h"
#include "util/build_info.h"
#include "util/file_io.h"

namespace {

// Run before the static initialisers of the libraries linked in, some of
// which open descriptors of their own: none may take the number of a
// standard stream that was closed.
__attribute__((constructor(101))) void KeepStandardDescriptors() { loom::KeepStandardDescriptorsOpen(); }

}  // namespace

int main(int argc, char** argv) { return loom::Execute(loom::BuildVersionString(), argc, argv); }
