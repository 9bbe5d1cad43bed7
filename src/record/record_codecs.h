#pragma once

// The codecs of records (types with a field table) and of custom values
// (types that read, write and validate themselves, such as the body slot of
// a document). Neither is ever examined by the rules of the field holding
// it: the validation walk enters it instead.

#include "record/value_codec.h"
#include "record/value_read.h"

namespace loom {

/// A record: read, written and walked through its field table.
template <RecordType R>
struct ValueCodec<R> {
  static constexpr ValueShape kShape = ValueShape::kRecord;
  /// Reads a JSON object; null leaves the record as it was.
  static Expected<void> Read(const JsonValue& v, R& out, ReadContext& ctx) {
    if (v.IsNull()) return Ok();
    if (!v.IsObject()) return record_reader::TypeError(v, ctx, R::kRecordName);
    return ReadRecord(v, out, ctx);
  }
  /// Writes a JSON object.
  static void Write(JsonWriter& w, const R& value) { WriteRecord(w, value); }
  /// Never: a record is written even when every field is empty.
  static bool IsEmptyForWriting(const R&) { return false; }
  /// Never: the rules do not examine a record, so it always counts as given.
  static bool IsZero(const R&) { return false; }
  /// Only asked for an absent reference to a record, whose failure is worded
  /// as for a text.
  static RuleSubject Subject(const R&) { return RuleSubject{}; }
  /// Walks the record's fields.
  static void Walk(const R& value, WalkState& state) { WalkRecord(value, state); }
};

/// A custom value: its own ReadJson, WriteJson and ValidateInto.
template <class T>
requires(CustomValue<T> && !RecordType<T>) struct ValueCodec<T> {
  static constexpr ValueShape kShape = ValueShape::kRecord;
  /// Reads through the value's ReadJson.
  static Expected<void> Read(const JsonValue& v, T& out, ReadContext& ctx) { return out.ReadJson(v, ctx); }
  /// Writes through the value's WriteJson.
  static void Write(JsonWriter& w, const T& value) { value.WriteJson(w); }
  /// Never: the value decides what it writes.
  static bool IsEmptyForWriting(const T&) { return false; }
  /// Never: the value is walked, not examined.
  static bool IsZero(const T&) { return false; }
  /// Only asked for an absent reference, worded as for a text.
  static RuleSubject Subject(const T&) { return RuleSubject{}; }
  /// Validates through the value's ValidateInto.
  static void Walk(const T& value, WalkState& state) {
    value.ValidateInto(state.location, state.out, state.env);
  }
};

}  // namespace loom
