#pragma once

// Every value type a record field may hold has one codec, a specialisation of
// ValueCodec, that says how the type is read from JSON, how it is written,
// when it is left out of the written form, when the rules see it as zero and
// what the rules see of it. The walks over field tables (record_reader.h,
// record_writer.h, validator.h) ask only the codec of a field's type, so a new
// value type is added in one place.
//
// The specialisations live in scalar_codecs.h, optional_codecs.h and
// record_codecs.h; codecs.h includes them all.

#include <concepts>
#include <string>

#include "json/document.h"
#include "json/writer.h"
#include "record/read_context.h"
#include "record/rule_check.h"
#include "record/value_types.h"
#include "record/walk_state.h"
#include "util/expected.h"

namespace loom {

/// How the validation walk treats a value.
enum class ValueShape {
  kPlain,       ///< the field's rules examine the value itself
  kCollection,  ///< as kPlain, and "dive" hands the rules after it to each element
  kReference,   ///< the rules examine the referenced value; absence is judged by the first rule
  kRecord,      ///< the field's own rules are ignored and the walk enters the record
};

/// The codec of T. Each specialisation declares:
///   kShape                               how the validation walk treats the value;
///   Read(const JsonValue&, T&, ReadContext&) -> Expected<void>;
///   Write(JsonWriter&, const T&);
///   IsEmptyForWriting(const T&) -> bool  whether a field marked Omit::kWhenEmpty is left out;
///   IsZero(const T&) -> bool             whether "required", "omitempty" and "required_with" see zero;
///   Subject(const T&) -> RuleSubject     what the rules see;
/// collections add the type `Element` and ForEachElement(const T&, fn(index
/// text, element)), and records add Walk(const T&, WalkState&).
template <class T>
struct ValueCodec;

/// Types with a codec of their own: the polymorphic body slot of a document.
template <class T>
concept CustomValue = requires(T t, const T ct, const JsonValue& v, ReadContext& ctx, JsonWriter& w,
                               std::string& location, ValidationResult& out, const RuleEnvironment& env) {
  { t.ReadJson(v, ctx) } -> std::same_as<Expected<void>>;
  ct.WriteJson(w);
  ct.ValidateInto(location, out, env);
};

/// Fills `record` from the JSON object `v` (record_reader.h).
template <RecordType R>
Expected<void> ReadRecord(const JsonValue& v, R& record, ReadContext& ctx);
/// Writes `record` as a JSON object (record_writer.h).
template <RecordType R>
void WriteRecord(JsonWriter& w, const R& record);
/// Walks `record`'s fields, adding failures under `state.location` (validator.h).
template <RecordType R>
void WalkRecord(const R& record, WalkState& state);

}  // namespace loom
