/*
 * Scans bytes in order and stops at the first one outside printable ASCII; an empty value has no
 * problem.
 */
#include "client/metadata_value.h"

#include <cstdio>

namespace loom {
namespace {

// Three common characters get names, the rest a hex code: 0x7F counts as a control character, 0xC3
// as non-ASCII.
std::string Describe(unsigned char byte) {
  switch (byte) {
    case '\n':
      return "a line feed";
    case '\r':
      return "a carriage return";
    case '\t':
      return "a tab";
    default:
      break;
  }
  char text[40];
  std::snprintf(text, sizeof text, byte < 0x80 ? "a control character 0x%02x" : "a non-ASCII byte 0x%02x",
                byte);
  return text;
}

}  // namespace

std::optional<std::string> MetadataValueProblem(std::string_view value) {
  for (size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if (byte < 0x20 || byte > 0x7E) return Describe(byte) + " at position " + std::to_string(i + 1);
  }
  return std::nullopt;
}

}  // namespace loom
