#pragma once

// Writes records by walking their field tables: declaration order, every
// field unless it is left out when empty, absent values as null, map keys in
// text order, byte payloads as Base64.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "json/base64.h"
#include "json/writer.h"
#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// Types with a codec of their own write themselves.
template <class T>
concept CustomWritable = requires(const T t, JsonWriter& w) {
  t.WriteJson(w);
};

/// True when a field marked "left out when empty" is not written.
template <class T>
bool IsEmptyForWriting(const T& value) {
  if constexpr (IsOptional<T>::value) {
    if constexpr (IsVector<typename T::value_type>::value || IsIntMap<typename T::value_type>::value ||
                  std::is_same_v<typename T::value_type, std::map<std::string, std::string>>) {
      return !value || value->empty();
    } else {
      return !value.has_value();
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value.empty();
  } else if constexpr (std::is_same_v<T, bool>) {
    return !value;
  } else if constexpr (std::is_integral_v<T>) {
    return value == 0;
  } else if constexpr (std::is_same_v<T, Duration>) {
    return value.ns == 0;
  } else if constexpr (std::is_same_v<T, Bytes>) {
    return !value.data || value.data->empty();
  } else {
    return false;  // records are always written
  }
}

template <class T>
void WriteValue(JsonWriter& w, const T& value);

/// Writes `record` as a JSON object.
template <RecordType R>
void WriteRecord(JsonWriter& w, const R& record) {
  w.BeginObject();
  ForEachField(R::Fields(), [&](const auto& field) {
    const auto& value = record.*(field.member);
    if (field.omit_empty && IsEmptyForWriting(value)) return;
    w.Key(field.key);
    WriteValue(w, value);
  });
  w.EndObject();
}

template <class T>
void WriteValue(JsonWriter& w, const T& value) {
  if constexpr (CustomWritable<T>) {
    value.WriteJson(w);
  } else if constexpr (IsOptional<T>::value) {
    if (!value) {
      w.Null();
      return;
    }
    using Inner = typename T::value_type;
    if constexpr (IsVector<Inner>::value) {
      w.BeginArray();
      for (const auto& element : *value) WriteValue(w, element);
      w.EndArray();
    } else if constexpr (IsIntMap<Inner>::value) {
      // Keys are ordered as texts, so "10" comes before "2".
      std::vector<std::pair<std::string, const typename Inner::mapped_type*>> entries;
      entries.reserve(value->size());
      for (const auto& [k, v] : *value) entries.emplace_back(std::to_string(k), &v);
      std::sort(entries.begin(), entries.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
      w.BeginObject();
      for (const auto& [k, v] : entries) {
        w.Key(k);
        WriteValue(w, *v);
      }
      w.EndObject();
    } else if constexpr (std::is_same_v<Inner, std::map<std::string, std::string>>) {
      w.BeginObject();
      for (const auto& [k, v] : *value) {
        w.Key(k);
        w.String(v);
      }
      w.EndObject();
    } else {
      WriteValue(w, *value);
    }
  } else if constexpr (RecordType<T>) {
    WriteRecord(w, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    w.String(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    w.Bool(value);
  } else if constexpr (std::is_integral_v<T>) {
    w.Int(value);
  } else if constexpr (std::is_same_v<T, Duration>) {
    w.Int(value.ns);
  } else if constexpr (std::is_same_v<T, Bytes>) {
    if (value.data) {
      w.String(Base64Encode(*value.data));
    } else {
      w.Null();
    }
  } else {
    static_assert(sizeof(T) == 0, "no JSON writing for this field type");
  }
}

/// Writes a record compactly (empty `indent`) or indented by `indent`.
template <RecordType R>
std::string RecordToJson(const R& record, std::string indent = "") {
  JsonWriter w(std::move(indent));
  WriteRecord(w, record);
  return w.Take();
}

}  // namespace loom
