#pragma once

// The codecs of the plain values: texts, booleans, whole numbers, durations
// and byte payloads. A JSON null leaves a plain value as it was (the field
// keeps its zero value), except a byte payload, which null makes absent.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "json/base64.h"
#include "record/value_codec.h"
#include "record/value_read.h"

namespace loom {

template <>
struct ValueCodec<std::string> {
  static constexpr ValueShape kShape = ValueShape::kPlain;
  /// Reads a JSON string.
  static Expected<void> Read(const JsonValue& v, std::string& out, ReadContext& ctx) {
    if (v.IsNull()) return Ok();
    if (!v.IsString()) return record_reader::TypeError(v, ctx, "string");
    out.assign(v.GetString(), v.GetStringLength());
    return Ok();
  }
  /// Writes a JSON string with the document escapes.
  static void Write(JsonWriter& w, const std::string& value) { w.String(value); }
  /// The empty text.
  static bool IsEmptyForWriting(const std::string& value) { return value.empty(); }
  /// The empty text.
  static bool IsZero(const std::string& value) { return value.empty(); }
  /// The text itself, measured in code points.
  static RuleSubject Subject(const std::string& value) {
    RuleSubject s;
    s.value_class = RuleSubject::Class::kText;
    s.text = value;
    s.empty = value.empty();
    return s;
  }
};

template <>
struct ValueCodec<bool> {
  static constexpr ValueShape kShape = ValueShape::kPlain;
  /// Reads true or false.
  static Expected<void> Read(const JsonValue& v, bool& out, ReadContext& ctx) {
    if (v.IsNull()) return Ok();
    if (!v.IsBool()) return record_reader::TypeError(v, ctx, "bool");
    out = v.GetBool();
    return Ok();
  }
  /// Writes true or false.
  static void Write(JsonWriter& w, bool value) { w.Bool(value); }
  /// False.
  static bool IsEmptyForWriting(bool value) { return !value; }
  /// False.
  static bool IsZero(bool value) { return !value; }
  /// 1 or 0; comparisons and "oneof" see the number.
  static RuleSubject Subject(bool value) {
    RuleSubject s;
    s.value_class = RuleSubject::Class::kBool;
    s.number = value ? 1 : 0;
    s.empty = !value;
    return s;
  }
};

/// The codec shared by the whole-number widths; `Codec` names the type in
/// messages through its `kTypeName`.
template <class Int, class Codec>
struct WholeNumberCodec {
  static constexpr ValueShape kShape = ValueShape::kPlain;
  /// Reads an integer that fits the width; fractions and exponents are refused.
  static Expected<void> Read(const JsonValue& v, Int& out, ReadContext& ctx) {
    if (v.IsNull()) return Ok();
    TRY_ASSIGN(int64_t n,
               record_reader::ReadInteger(v, ctx, Codec::kTypeName, std::numeric_limits<Int>::min(),
                                          std::numeric_limits<Int>::max()));
    out = static_cast<Int>(n);
    return Ok();
  }
  /// Writes the decimal number.
  static void Write(JsonWriter& w, Int value) { w.Int(value); }
  /// Zero.
  static bool IsEmptyForWriting(Int value) { return value == 0; }
  /// Zero.
  static bool IsZero(Int value) { return value == 0; }
  /// The number itself.
  static RuleSubject Subject(Int value) {
    RuleSubject s;
    s.value_class = RuleSubject::Class::kNumber;
    s.number = value;
    s.empty = value == 0;
    return s;
  }
};

template <>
struct ValueCodec<int32_t> : WholeNumberCodec<int32_t, ValueCodec<int32_t>> {
  static constexpr std::string_view kTypeName = "int32";
};

template <>
struct ValueCodec<int64_t> : WholeNumberCodec<int64_t, ValueCodec<int64_t>> {
  static constexpr std::string_view kTypeName = "int64";
};

template <>
struct ValueCodec<Duration> {
  static constexpr ValueShape kShape = ValueShape::kPlain;
  /// Reads a whole count of nanoseconds.
  static Expected<void> Read(const JsonValue& v, Duration& out, ReadContext& ctx) {
    if (v.IsNull()) return Ok();
    TRY_ASSIGN(out.ns, record_reader::ReadInteger(v, ctx, "duration in nanoseconds",
                                                  std::numeric_limits<int64_t>::min(),
                                                  std::numeric_limits<int64_t>::max()));
    return Ok();
  }
  /// Writes the count of nanoseconds.
  static void Write(JsonWriter& w, const Duration& value) { w.Int(value.ns); }
  /// No time at all.
  static bool IsEmptyForWriting(const Duration& value) { return value.ns == 0; }
  /// No time at all.
  static bool IsZero(const Duration& value) { return value.ns == 0; }
  /// The count of nanoseconds; rule parameters may be written as duration texts ("1s").
  static RuleSubject Subject(const Duration& value) {
    RuleSubject s;
    s.value_class = RuleSubject::Class::kNumber;
    s.number = value.ns;
    s.is_duration = true;
    s.empty = value.ns == 0;
    return s;
  }
};

template <>
struct ValueCodec<Bytes> {
  static constexpr ValueShape kShape = ValueShape::kPlain;
  /// Reads standard Base64 text; null makes the payload absent.
  static Expected<void> Read(const JsonValue& v, Bytes& out, ReadContext& ctx) {
    if (v.IsNull()) {
      out.data.reset();
      return Ok();
    }
    if (!v.IsString()) return record_reader::TypeError(v, ctx, "base64 string");
    const std::string_view text(v.GetString(), v.GetStringLength());
    // Base64 never holds a "$": such a text names the payload instead.
    if (text.starts_with("${")) {
      out.data.reset();
      out.reference = std::string(text);
      return Ok();
    }
    out.reference.reset();
    TRY_ASSIGN(out.data, Base64Decode(text));
    return Ok();
  }
  /// Writes Base64 text, the reference as it was, or null for an absent payload.
  static void Write(JsonWriter& w, const Bytes& value) {
    if (value.reference) {
      w.String(*value.reference);
    } else if (value.data) {
      w.String(Base64Encode(*value.data));
    } else {
      w.Null();
    }
  }
  // The two kinds of emptiness differ on a payload given as "": the written
  // form leaves out a marked payload that carries no bytes, absent or not,
  // while the rules count any given payload as a value, as they count a list
  // given as [] ("required" asks whether a value was given, not its length).
  /// Absent or without a byte, and not named by a reference.
  static bool IsEmptyForWriting(const Bytes& value) {
    return !value.reference && (!value.data || value.data->empty());
  }
  /// Absent, and not named by a reference.
  static bool IsZero(const Bytes& value) { return !value.data && !value.reference; }
  /// Measured like a list, by its number of bytes.
  static RuleSubject Subject(const Bytes& value) {
    RuleSubject s;
    s.value_class = RuleSubject::Class::kCollection;
    s.size = value.data ? value.data->size() : 0;
    s.empty = IsZero(value);
    return s;
  }
};

}  // namespace loom
