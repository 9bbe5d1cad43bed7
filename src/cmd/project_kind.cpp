/*
 * Compares a kind with "project", ignoring ASCII case.
 */
#include "cmd/project_kind.h"

namespace loom {

bool IsProjectKind(std::string_view kind) {
  constexpr std::string_view kProject = "project";
  // Equal lengths keep the index into kProject within range below.
  if (kind.size() != kProject.size()) return false;
  for (size_t i = 0; i < kind.size(); ++i) {
    char c = kind[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kProject[i]) return false;
  }
  return true;
}

}  // namespace loom
