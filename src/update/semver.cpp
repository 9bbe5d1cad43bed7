/*
 * Parses version text by taking pieces off the front of a shrinking view, and orders the parsed
 * results. ParseVersion first matches the whole text against the grammar and only then converts
 * the numbers, so malformed text is reported as invalid even when a number in it is also too
 * large. CompareVersions goes from major to minor to patch and looks at the pre-release only when
 * all three agree; metadata has no say. The comparison helpers return exactly -1, 0 or 1, and
 * nothing here keeps state between calls.
 */
#include "update/semver.h"

#include <charconv>
#include <vector>

namespace loom {
namespace {

constexpr char kInvalid[] = "Invalid Semantic Version";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsIdentifierChar(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool IsNumeric(std::string_view identifier) {
  if (identifier.empty()) return false;
  for (char c : identifier) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// Takes the leading run of digits off `rest`; empty when there is none.
std::string_view TakeDigits(std::string_view& rest) {
  size_t n = 0;
  while (n < rest.size() && IsDigit(rest[n])) ++n;
  std::string_view digits = rest.substr(0, n);
  rest.remove_prefix(n);
  return digits;
}

// Takes dot-separated, non-empty identifiers off `rest`, stopping before the
// first character that cannot continue them. Empty when the list is malformed.
std::string_view TakeIdentifiers(std::string_view& rest) {
  size_t n = 0;
  while (true) {
    size_t start = n;
    while (n < rest.size() && IsIdentifierChar(rest[n])) ++n;
    // An empty identifier makes the whole list malformed, so "rc..1" and "rc." both give nothing
    // and leave `rest` as it was.
    if (n == start) return {};
    if (n < rest.size() && rest[n] == '.') {
      ++n;
      continue;
    }
    break;
  }
  std::string_view identifiers = rest.substr(0, n);
  rest.remove_prefix(n);
  return identifiers;
}

Expected<int64_t> ParseNumber(std::string_view digits) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // 9223372036854775808, one more than int64_t holds, ends here rather than wrapping.
  if (ec == std::errc::result_out_of_range) {
    return Unexpected("Error parsing version segment: parsing \"" + std::string(digits) +
                      "\": value out of range");
  }
  if (ec != std::errc() || end != digits.data() + digits.size()) {
    return Unexpected("Error parsing version segment: parsing \"" + std::string(digits) +
                      "\": invalid syntax");
  }
  return value;
}

// The last part has no dot after it, so text without dots gives one part, while "rc.1" gives "rc"
// and "1". The parts are views into the caller's characters, which must outlive them.
std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    size_t dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return parts;
}

// Compares two digit strings of any length by their numeric value.
int CompareNumeric(std::string_view a, std::string_view b) {
  while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
  while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
  // With leading zeros gone, the longer string is the larger number, and equal lengths compare
  // correctly character by character: "10" beats "9", which plain text order would reverse.
  // Nothing is converted, so nothing can overflow.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

int CompareIdentifier(std::string_view a, std::string_view b) {
  bool a_numeric = IsNumeric(a);
  bool b_numeric = IsNumeric(b);
  if (a_numeric && b_numeric) return CompareNumeric(a, b);
  // A numeric identifier ranks below one with letters or hyphens: "1" comes before "alpha".
  if (a_numeric != b_numeric) return a_numeric ? -1 : 1;
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int ComparePreRelease(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  // A release ranks above any of its pre-releases.
  if (a.empty()) return 1;
  if (b.empty()) return -1;
  std::vector<std::string_view> left = Split(a);
  std::vector<std::string_view> right = Split(b);
  for (size_t i = 0; i < left.size() && i < right.size(); ++i) {
    int c = CompareIdentifier(left[i], right[i]);
    if (c != 0) return c;
  }
  // All shared identifiers are equal, so the longer list ranks higher: "alpha" comes before
  // "alpha.1".
  if (left.size() == right.size()) return 0;
  return left.size() < right.size() ? -1 : 1;
}

int CompareNumber(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

Expected<SemanticVersion> ParseVersion(std::string_view text) {
  std::string_view rest = text;
  if (!rest.empty() && rest.front() == 'v') rest.remove_prefix(1);

  std::string_view numbers[3];
  int count = 0;
  numbers[count] = TakeDigits(rest);
  if (numbers[count].empty()) return Unexpected(kInvalid);
  ++count;
  while (count < 3 && !rest.empty() && rest.front() == '.') {
    rest.remove_prefix(1);
    numbers[count] = TakeDigits(rest);
    if (numbers[count].empty()) return Unexpected(kInvalid);
    ++count;
  }

  SemanticVersion version;
  if (!rest.empty() && rest.front() == '-') {
    rest.remove_prefix(1);
    // The list may contain "-" but stops at "+", so "1.0.0-rc-1+b5" yields "rc-1" here and leaves
    // "+b5" for the next step.
    version.pre_release = std::string(TakeIdentifiers(rest));
    if (version.pre_release.empty()) return Unexpected(kInvalid);
  }
  if (!rest.empty() && rest.front() == '+') {
    rest.remove_prefix(1);
    version.metadata = std::string(TakeIdentifiers(rest));
    if (version.metadata.empty()) return Unexpected(kInvalid);
  }
  if (!rest.empty()) return Unexpected(kInvalid);

  int64_t* fields[3] = {&version.major, &version.minor, &version.patch};
  // Numbers that were not given keep their default of 0, so "v1.2" becomes 1.2.0.
  for (int i = 0; i < count; ++i) {
    TRY_ASSIGN(*fields[i], ParseNumber(numbers[i]));
  }
  return version;
}

std::string VersionText(const SemanticVersion& version) {
  std::string text = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                     std::to_string(version.patch);
  if (!version.pre_release.empty()) text += "-" + version.pre_release;
  if (!version.metadata.empty()) text += "+" + version.metadata;
  return text;
}

int CompareVersions(const SemanticVersion& a, const SemanticVersion& b) {
  if (int c = CompareNumber(a.major, b.major); c != 0) return c;
  if (int c = CompareNumber(a.minor, b.minor); c != 0) return c;
  if (int c = CompareNumber(a.patch, b.patch); c != 0) return c;
  return ComparePreRelease(a.pre_release, b.pre_release);
}

}  // namespace loom
