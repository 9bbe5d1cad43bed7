#pragma once

// Writes records by walking their field tables: declaration order, every
// field unless it is left out when empty. How each value is written, and when
// it counts as empty, is its codec's business (codecs.h): absent values as
// null, map keys in text order, byte payloads as Base64.

#include <string>
#include <utility>

#include "json/writer.h"
#include "record/codecs.h"
#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// Writes `value` as the codec of T writes it.
template <class T>
void WriteValue(JsonWriter& w, const T& value) {
  ValueCodec<T>::Write(w, value);
}

/// Writes `record` as a JSON object.
template <RecordType R>
void WriteRecord(JsonWriter& w, const R& record) {
  w.BeginObject();
  ForEachField(R::Fields(), [&](const auto& field) {
    using Codec = ValueCodec<typename std::decay_t<decltype(field)>::Value>;
    const auto& value = record.*(field.member);
    if (field.omit_empty && Codec::IsEmptyForWriting(value)) return;
    w.Key(field.key);
    Codec::Write(w, value);
  });
  w.EndObject();
}

/// Writes a record compactly (empty `indent`) or indented by `indent`.
template <RecordType R>
std::string RecordToJson(const R& record, std::string indent = "") {
  JsonWriter w(std::move(indent));
  WriteRecord(w, record);
  return w.Take();
}

}  // namespace loom
