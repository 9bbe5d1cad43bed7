/*
 * Walks the path one step at a time, keeping the surviving steps on a stack of views into `path`,
 * and joins them at the end.
 */
#include "util/clean_path.h"

#include <vector>

namespace loom {

std::string CleanPath(std::string_view path) {
  const bool absolute = !path.empty() && path[0] == '/';
  std::vector<std::string_view> steps;
  // Leading ".." steps of a relative path are kept: there is nothing before
  // them to take away.
  size_t kept_parents = 0;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view step = path.substr(start, slash - start);
    if (step == "..") {
      // Kept parents are never taken away: "../a/../.." drops "a", then keeps the last "..",
      // giving "../..".
      if (steps.size() > kept_parents) {
        steps.pop_back();
      } else if (!absolute) {
        steps.push_back(step);
        ++kept_parents;
      }
    } else if (!step.empty() && step != ".") {
      steps.push_back(step);
    }
    start = slash + 1;
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < steps.size(); ++i) {
    if (i > 0) out += '/';
    out.append(steps[i]);
  }
  // Only a relative path can be empty here, as "a/.." is.
  return out.empty() ? "." : out;
}

}  // namespace loom
