/*
 * Copies well-formed sequences through unchanged and replaces what does not decode.
 */
#include "utf8_text.h"

#include "util/utf8.h"

namespace loom::emulator {

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t code_point = 0;
    size_t length = DecodeUtf8(text, code_point);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Skips a single byte and decodes again from the next, so FF FF gives two replacement
      // characters.
      length = 1;
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace loom::emulator
