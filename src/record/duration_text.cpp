#include "record/duration_text.h"

#include <array>
#include <utility>

namespace loom {
namespace {

// The largest magnitude a signed 64-bit count of nanoseconds holds: 2^63
// nanoseconds backwards, one less forwards.
constexpr uint64_t kMaxMagnitude = uint64_t{1} << 63;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Nanoseconds per unit; "µs" is written both with the micro sign and with
// the Greek small letter mu.
uint64_t UnitNanoseconds(std::string_view unit) {
  static constexpr std::array<std::pair<std::string_view, uint64_t>, 8> kUnits = {{
      {"ns", 1},
      {"us", 1000},
      {"\xC2\xB5s", 1000},
      {"\xCE\xBCs", 1000},
      {"ms", 1000000},
      {"s", 1000000000},
      {"m", 60000000000},
      {"h", 3600000000000},
  }};
  for (const auto& [name, ns] : kUnits) {
    if (name == unit) return ns;
  }
  return 0;
}

// Reads the digits at the front of `s`. False when the number passes
// kMaxMagnitude.
bool LeadingWhole(std::string_view& s, uint64_t& value, bool& any) {
  value = 0;
  size_t n = 0;
  for (; n < s.size() && IsDigit(s[n]); ++n) {
    if (value > kMaxMagnitude / 10) return false;
    value = value * 10 + static_cast<uint64_t>(s[n] - '0');
    if (value > kMaxMagnitude) return false;
  }
  any = n > 0;
  s.remove_prefix(n);
  return true;
}

// Reads the fraction digits at the front of `s` as value / scale; digits past
// what 64 bits hold are read past, since they cannot change a nanosecond count.
void LeadingFraction(std::string_view& s, uint64_t& value, double& scale, bool& any) {
  value = 0;
  scale = 1;
  bool full = false;
  size_t n = 0;
  for (; n < s.size() && IsDigit(s[n]); ++n) {
    if (full) continue;
    if (value > (kMaxMagnitude - 1) / 10) {
      full = true;
      continue;
    }
    value = value * 10 + static_cast<uint64_t>(s[n] - '0');
    scale *= 10;
  }
  any = n > 0;
  s.remove_prefix(n);
}

}  // namespace

bool ParseDurationText(std::string_view text, int64_t& out) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // A bare zero is the one number that needs no unit.
  if (s == "0") {
    out = 0;
    return true;
  }
  if (s.empty()) return false;
  uint64_t total = 0;
  while (!s.empty()) {
    // Each term is a number with digits before or after its point (or both),
    // then a unit.
    uint64_t whole = 0;
    bool has_whole = false;
    if (!LeadingWhole(s, whole, has_whole)) return false;
    uint64_t fraction = 0;
    double scale = 1;
    bool has_fraction = false;
    if (!s.empty() && s[0] == '.') {
      s.remove_prefix(1);
      LeadingFraction(s, fraction, scale, has_fraction);
    }
    if (!has_whole && !has_fraction) return false;
    size_t unit_end = 0;
    while (unit_end < s.size() && s[unit_end] != '.' && !IsDigit(s[unit_end])) ++unit_end;
    uint64_t unit = UnitNanoseconds(s.substr(0, unit_end));
    if (unit == 0) return false;
    s.remove_prefix(unit_end);
    if (whole > kMaxMagnitude / unit) return false;
    uint64_t term = whole * unit;
    if (fraction > 0) {
      term += static_cast<uint64_t>(static_cast<double>(fraction) * (static_cast<double>(unit) / scale));
      if (term > kMaxMagnitude) return false;
    }
    total += term;
    if (total > kMaxMagnitude) return false;
  }
  if (negative) {
    out = total == kMaxMagnitude ? INT64_MIN : -static_cast<int64_t>(total);
    return true;
  }
  if (total > static_cast<uint64_t>(INT64_MAX)) return false;
  out = static_cast<int64_t>(total);
  return true;
}

}  // namespace loom
