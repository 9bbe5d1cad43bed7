#include "cmd/root.h"

#include <cstdio>

namespace loom {

int Execute(std::string_view version_string, int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::printf("%.*s\n", static_cast<int>(version_string.size()), version_string.data());
  return 0;
}

}  // namespace loom
