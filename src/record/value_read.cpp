/*
 * Reads integers and map keys from JSON and words the refusal when a value does not fit.
 * ReadInteger sends its refusals through TypeError, which joins the JSON type, the number's text
 * unless the field is secure, and the field's place. The two key functions report by bool and
 * leave any message to the caller.
 */
#include "record/value_read.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "json/writer.h"

namespace loom::record_reader {

const char* JsonTypeName(const JsonValue& v) {
  switch (v.GetType()) {
    case rapidjson::kNullType:
      return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
      return "bool";
    case rapidjson::kObjectType:
      return "object";
    case rapidjson::kArrayType:
      return "array";
    case rapidjson::kStringType:
      return "string";
    case rapidjson::kNumberType:
      return "number";
  }
  return "value";
}

namespace {

std::string NumberText(const JsonValue& v) {
  if (v.IsInt64()) return std::to_string(v.GetInt64());
  if (v.IsUint64()) return std::to_string(v.GetUint64());
  char buf[32];
  double d = v.GetDouble();
  // Whole values print without an exponent, 1e3 as "1000"; below 1e21 that is at most 21 digits,
  // which fit buf with a sign.
  if (std::floor(d) == d && std::fabs(d) < 1e21) {
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.17g", d);
  // The shortest text that reads back as the same number.
  for (int precision = 1; precision <= 17; ++precision) {
    char candidate[32];
    std::snprintf(candidate, sizeof candidate, "%.*g", precision, v.GetDouble());
    // 2.5 fails at precision 1, which gives "2", and returns as "2.5" at precision 2.
    if (std::strtod(candidate, nullptr) == v.GetDouble()) return candidate;
  }
  return buf;
}

}  // namespace

Unexpected TypeError(const JsonValue& v, const ReadContext& ctx, std::string_view type) {
  std::string what = JsonTypeName(v);
  // Appended in two steps: g++ 12 at -O3 misreads `" " + text` as an overlapping copy (-Wrestrict).
  // A secret written as a number keeps its place in the message unquoted.
  if (v.IsNumber() && !ctx.secure) {
    what += ' ';
    what += NumberText(v);
  }
  return Unexpected("json: cannot unmarshal " + what + " into field " + ctx.Where() + " of type " +
                    std::string(type));
}

bool KeysEqualFold(std::string_view a, std::string_view b) {
  // Folding ASCII letters never changes the length, so unequal sizes settle it.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool ParseIntKey(std::string_view key, int64_t& out) {
  std::string_view digits = key;
  if (!digits.empty() && digits[0] == '+') {
    digits.remove_prefix(1);
    // from_chars takes a minus but no plus, hence the stripping; this test then refuses "+" alone
    // and "+-5".
    if (digits.empty() || digits[0] < '0' || digits[0] > '9') return false;
  }
  const char* begin = digits.data();
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  // ec comes first because digits[0] may be read only when the text is not empty; ptr == end
  // refuses trailing text, as in "12a".
  return ec == std::errc() && ptr == end && !(digits[0] == '-' && digits.size() == 1);
}

Expected<int64_t> ReadInteger(const JsonValue& v, const ReadContext& ctx, std::string_view type, int64_t min,
                              int64_t max) {
  if (!v.IsNumber()) return TypeError(v, ctx, type);
  // Fractions, exponents and values beyond 64 bits arrive as doubles and are refused.
  if (!v.IsInt64()) return TypeError(v, ctx, type);
  // The test above also refuses unsigned values past the signed range, such as
  // 9223372036854775808; min and max themselves pass.
  int64_t n = v.GetInt64();
  if (n < min || n > max) return TypeError(v, ctx, type);
  return n;
}

}  // namespace loom::record_reader
