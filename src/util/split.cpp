/*
 * Cuts text at each separator into views of the caller's buffer, which must outlive the returned
 * pieces.
 */
#include "util/split.h"

namespace loom {

std::vector<std::string_view> SplitText(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

}  // namespace loom
