/*
 * Compares a kind with the project kind, ignoring the case of ASCII letters.
 */
#include "configuration/object/project_kind.h"

namespace loom {
namespace {

// Does not depend on the locale; other bytes pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsProjectKind(std::string_view kind) {
  if (kind.size() != kProjectKind.size()) return false;
  for (size_t i = 0; i < kind.size(); ++i) {
    if (Lower(kind[i]) != Lower(kProjectKind[i])) return false;
  }
  return true;
}

}  // namespace loom
