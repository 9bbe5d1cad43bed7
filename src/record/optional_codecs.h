#pragma once

// The codecs of values that may be absent: lists, maps and references (an
// optional text, number, flag or record). JSON null makes any of them absent;
// an absent value is written as null.
//
// Lists and maps have two kinds of emptiness. The rules distinguish a list
// given as [] from no list at all ("required" passes on [] and fails on
// null), so only absence is zero; the written form leaves out a marked list
// or map that holds no element, whether it was absent or given empty.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record/scalar_codecs.h"
#include "record/value_codec.h"
#include "record/value_read.h"

namespace loom {

/// Null makes `out` absent and returns false: nothing more is read. Anything
/// else makes it present (keeping a value already there) and returns true.
template <class T>
bool ReadPresence(const JsonValue& v, std::optional<T>& out) {
  if (v.IsNull()) {
    out.reset();
    return false;
  }
  if (!out) out.emplace();
  return true;
}

/// Writes null for an absent `value` and returns false; returns true, writing
/// nothing, when there is a value to write.
template <class T>
bool WritePresence(JsonWriter& w, const std::optional<T>& value) {
  if (!value) w.Null();
  return value.has_value();
}

/// The part every list and map codec shares.
template <class Collection>
struct CollectionEmptiness {
  static constexpr ValueShape kShape = ValueShape::kCollection;
  /// Absent or without elements.
  static bool IsEmptyForWriting(const std::optional<Collection>& value) { return !value || value->empty(); }
  /// Absent; a given [] or {} is a value.
  static bool IsZero(const std::optional<Collection>& value) { return !value.has_value(); }
  /// Measured by the number of elements.
  static RuleSubject Subject(const std::optional<Collection>& value) {
    RuleSubject s;
    s.value_class = RuleSubject::Class::kCollection;
    s.size = value ? value->size() : 0;
    s.empty = !value.has_value();
    return s;
  }
};

/// List<T>.
template <class T>
struct ValueCodec<std::optional<std::vector<T>>> : CollectionEmptiness<std::vector<T>> {
  using Value = std::optional<std::vector<T>>;
  using Element = T;
  /// Reads a JSON array, replacing any earlier elements.
  static Expected<void> Read(const JsonValue& v, Value& out, ReadContext& ctx) {
    if (!ReadPresence(v, out)) return Ok();
    if (!v.IsArray()) return record_reader::TypeError(v, ctx, "list");
    out->clear();
    out->resize(v.Size());
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) TRY(ValueCodec<T>::Read(v[i], (*out)[i], ctx));
    return Ok();
  }
  /// Writes a JSON array, or null.
  static void Write(JsonWriter& w, const Value& value) {
    if (!WritePresence(w, value)) return;
    w.BeginArray();
    for (const auto& element : *value) ValueCodec<T>::Write(w, element);
    w.EndArray();
  }
  /// Calls `fn(index, element)` in index order, the index as decimal text.
  template <class Fn>
  static void ForEachElement(const Value& value, Fn&& fn) {
    if (!value) return;
    for (size_t k = 0; k < value->size(); ++k) fn(std::to_string(k), (*value)[k]);
  }
};

/// IntMap<T>.
template <class T>
struct ValueCodec<std::optional<std::map<int64_t, T>>> : CollectionEmptiness<std::map<int64_t, T>> {
  using Value = std::optional<std::map<int64_t, T>>;
  using Element = T;
  /// Reads a JSON object whose keys are whole numbers ("+1" and "01" read as 1).
  static Expected<void> Read(const JsonValue& v, Value& out, ReadContext& ctx) {
    if (!ReadPresence(v, out)) return Ok();
    if (!v.IsObject()) return record_reader::TypeError(v, ctx, "map of whole numbers");
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
      std::string_view key(it->name.GetString(), it->name.GetStringLength());
      int64_t n = 0;
      if (!record_reader::ParseIntKey(key, n)) {
        std::string message = "json: cannot unmarshal map key ";
        AppendJsonString(message, key);
        return Unexpected(message + " into field " + ctx.Where() + ": expected a whole number");
      }
      T value{};
      TRY(ValueCodec<T>::Read(it->value, value, ctx));
      (*out)[n] = std::move(value);
    }
    return Ok();
  }
  /// Writes a JSON object, or null; keys are ordered as texts, so "10" comes before "2".
  static void Write(JsonWriter& w, const Value& value) {
    if (!WritePresence(w, value)) return;
    std::vector<std::pair<std::string, const T*>> entries;
    entries.reserve(value->size());
    for (const auto& [k, v] : *value) entries.emplace_back(std::to_string(k), &v);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    w.BeginObject();
    for (const auto& [k, v] : entries) {
      w.Key(k);
      ValueCodec<T>::Write(w, *v);
    }
    w.EndObject();
  }
  /// Calls `fn(key, element)` in numeric key order, the key as decimal text.
  template <class Fn>
  static void ForEachElement(const Value& value, Fn&& fn) {
    if (!value) return;
    for (const auto& [key, element] : *value) fn(std::to_string(key), element);
  }
};

/// TextMap.
template <>
struct ValueCodec<TextMap> : CollectionEmptiness<std::map<std::string, std::string>> {
  using Element = std::string;
  /// Reads a JSON object of strings; null members read as "".
  static Expected<void> Read(const JsonValue& v, TextMap& out, ReadContext& ctx) {
    if (!ReadPresence(v, out)) return Ok();
    if (!v.IsObject()) return record_reader::TypeError(v, ctx, "map of strings");
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
      std::string value;
      TRY(ValueCodec<std::string>::Read(it->value, value, ctx));
      (*out)[std::string(it->name.GetString(), it->name.GetStringLength())] = std::move(value);
    }
    return Ok();
  }
  /// Writes a JSON object in key order, or null.
  static void Write(JsonWriter& w, const TextMap& value) {
    if (!WritePresence(w, value)) return;
    w.BeginObject();
    for (const auto& [k, v] : *value) {
      w.Key(k);
      w.String(v);
    }
    w.EndObject();
  }
  /// Calls `fn(key, value)` in key order.
  template <class Fn>
  static void ForEachElement(const TextMap& value, Fn&& fn) {
    if (!value) return;
    for (const auto& [key, element] : *value) fn(key, element);
  }
};

/// A reference: an optional value that is not a list or map.
template <class T>
struct ValueCodec<std::optional<T>> {
  static constexpr ValueShape kShape = ValueShape::kReference;
  /// Null makes the reference absent; anything else is read into the
  /// referenced value, which is created if need be (a record already present
  /// is read into, keeping what the JSON does not name).
  static Expected<void> Read(const JsonValue& v, std::optional<T>& out, ReadContext& ctx) {
    if (!ReadPresence(v, out)) return Ok();
    return ValueCodec<T>::Read(v, *out, ctx);
  }
  /// Writes the referenced value, or null.
  static void Write(JsonWriter& w, const std::optional<T>& value) {
    if (value) {
      ValueCodec<T>::Write(w, *value);
    } else {
      w.Null();
    }
  }
  /// Absent: a reference to an empty text is written.
  static bool IsEmptyForWriting(const std::optional<T>& value) { return !value.has_value(); }
  /// Absent: a reference to an empty text is a value.
  static bool IsZero(const std::optional<T>& value) { return !value.has_value(); }
  /// The referenced value, or for an absent reference an empty value of the
  /// referenced type, so that its failure is worded for that type.
  static RuleSubject Subject(const std::optional<T>& value) {
    if (value) {
      RuleSubject s = ValueCodec<T>::Subject(*value);
      s.present_reference = true;
      return s;
    }
    static const T kEmpty{};
    RuleSubject s = ValueCodec<T>::Subject(kEmpty);
    s.empty = true;
    return s;
  }
};

}  // namespace loom
