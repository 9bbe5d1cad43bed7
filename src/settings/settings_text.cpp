/*
 * Small text helpers shared by the settings code: case folding, number text, quoting, trimming and
 * line splitting. The trimmed text and the lines are views into the caller's text, which must
 * outlive them.
 */
#include "settings/settings_text.h"

#include <charconv>
#include <cmath>

#include "util/quote.h"

namespace loom {

std::string FoldSettingsKey(std::string_view key) {
  std::string out(key);
  for (char& c : out) {
    // ASCII letters alone change, whatever the locale, so the bytes of a UTF-8 key stay intact.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string SettingsEnvName(std::string_view key) {
  std::string out(key);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string SettingsFloatText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  // Fixed notation of the largest double needs a little over 300 digits.
  char buf[400];
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  // to_chars writes no terminating null; result.ptr marks the end.
  return std::string(buf, result.ptr);
}

// Quoted like every other value loom names in a message.
std::string QuoteSettingsText(std::string_view text) { return QuoteText(text); }

std::string_view TrimSettingsSpace(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

std::vector<std::string_view> SettingsLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // The last line needs no line feed, and a final one adds no empty line: "a\n" gives one line,
    // "a\n\nb" three.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace loom
