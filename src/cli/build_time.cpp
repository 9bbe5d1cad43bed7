/*
 * Converts a Unix timestamp from text to a number and from a number to a readable date. Parsing
 * reports no error: malformed text becomes 0 and overflow is clamped. Formatting prefers the C
 * library's local time and falls back to calendar arithmetic in UTC; both routes fill the same
 * struct, from which the text is assembled.
 */
#include "cli/build_time.h"

#include <array>
#include <charconv>
#include <ctime>
#include <limits>

namespace loom {
namespace {

constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Month and weekday count from 0, as in std::tm, because they index the name tables unchecked.
struct CivilTime {
  int64_t year = 1970;
  int month = 0;    // 0-11
  int day = 1;      // 1-31
  int weekday = 4;  // 0 = Sunday
  int hour = 0, minute = 0, second = 0;
  std::string zone;
};

// Floor division, which C++ division is not for negative numbers.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// The proleptic Gregorian calendar in UTC, for instants the C library cannot
// represent.
CivilTime UtcCivil(int64_t seconds) {
  CivilTime t;
  // Split without computing days * 86400, which overflows at the extremes.
  int64_t days = seconds / 86400;
  int64_t of_day = seconds % 86400;
  // Division truncates toward zero, so -1 gives day 0 and second -1; this makes it day -1, second
  // 86399, or 23:59:59.
  if (of_day < 0) {
    of_day += 86400;
    --days;
  }
  t.hour = static_cast<int>(of_day / 3600);
  t.minute = static_cast<int>(of_day / 60 % 60);
  t.second = static_cast<int>(of_day % 60);
  // Adding 11 rather than 4 keeps the sum positive when days % 7 is negative.
  t.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  // Years run from 1 March here, which puts the leap day last, in eras of 146097 days (400 years).
  // Day 0 gives era 4, yoe 369, doy 306 and mp 10: 1 January of 1600 + 369 + 1 = 1970.
  const int64_t z = days + 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 2 : mp - 10);
  t.year = yoe + era * 400 + (t.month <= 1 ? 1 : 0);
  t.zone = "UTC";
  return t;
}

CivilTime LocalCivil(int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  ::tzset();
  // The cast back detects a time_t too narrow for the value; localtime_r returns null when the
  // year overflows tm_year.
  if (static_cast<int64_t>(t) != seconds || ::localtime_r(&t, &tm) == nullptr) return UtcCivil(seconds);
  CivilTime c;
  c.year = static_cast<int64_t>(tm.tm_year) + 1900;
  c.month = tm.tm_mon;
  c.day = tm.tm_mday;
  c.weekday = tm.tm_wday;
  c.hour = tm.tm_hour;
  c.minute = tm.tm_min;
  c.second = tm.tm_sec;
  c.zone = tm.tm_zone != nullptr ? tm.tm_zone : "";
  return c;
}

std::string TwoDigits(int n) { return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

// Zeros are added before the sign, so -5 becomes "-0005".
std::string Year(int64_t year) {
  const bool negative = year < 0;
  std::string digits = std::to_string(negative ? -year : year);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

}  // namespace

int64_t ParseUnixSeconds(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
  }
  uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  (void)end;
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  // The error needs its own test because from_chars leaves magnitude at 0 on overflow.
  if (error == std::errc::result_out_of_range || magnitude > kMax + (negative ? 1 : 0)) {
    return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  // The smallest value is returned directly, since its magnitude, kMax + 1, has no positive
  // int64_t to negate.
  if (negative)
    return magnitude == kMax + 1 ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
  return static_cast<int64_t>(magnitude);
}

std::string FormatBuildTime(int64_t seconds) {
  const CivilTime t = LocalCivil(seconds);
  return std::string(kWeekdays[t.weekday]) + " " + kMonths[t.month] + " " + std::to_string(t.day) + " " +
         TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second) + " " + t.zone + " " +
         Year(t.year);
}

}  // namespace loom
