#pragma once

// Decodes JSON values into records by walking their field tables. Keys match
// a field's JSON key exactly or, failing that, without regard to ASCII case;
// the last of duplicate keys wins; null leaves plain values unchanged and
// makes optional values, lists and maps absent.

#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>

#include "json/base64.h"
#include "json/document.h"
#include "json/writer.h"
#include "record/field.h"
#include "record/read_context.h"
#include "record/value_types.h"
#include "util/expected.h"

namespace loom {

/// Types with a codec of their own (the polymorphic body slot of a document).
template <class T>
concept CustomValue = requires(T t, const JsonValue& v, ReadContext& ctx) {
  { t.ReadJson(v, ctx) } -> std::same_as<Expected<void>>;
};

namespace record_reader {

/// The JSON type of `v` as a message names it.
const char* JsonTypeName(const JsonValue& v);
/// "json: cannot unmarshal <json type> into field <where> of type <type>".
Unexpected TypeError(const JsonValue& v, const ReadContext& ctx, std::string_view type);
/// ASCII case-insensitive equality of keys.
bool KeysEqualFold(std::string_view a, std::string_view b);
/// Parses a map key as a signed 64-bit decimal (sign and leading zeros allowed).
bool ParseIntKey(std::string_view key, int64_t& out);
/// Reads an integer value that must fit [min, max].
Expected<int64_t> ReadInteger(const JsonValue& v, const ReadContext& ctx, std::string_view type, int64_t min,
                              int64_t max);

}  // namespace record_reader

template <class T>
Expected<void> ReadValue(const JsonValue& v, T& out, ReadContext& ctx);

/// Fills `record` from the JSON object `v`.
template <RecordType R>
Expected<void> ReadRecord(const JsonValue& v, R& record, ReadContext& ctx) {
  const auto& table = R::Fields();
  for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
    std::string_view key(it->name.GetString(), it->name.GetStringLength());
    // The exact match wins over a match that ignores case. The folds stop at
    // the first match; this loop is the hot path of every document read.
    Expected<void> result;
    auto read = [&](const auto& field) {
      ctx.path.push_back(field.key);
      result = ReadValue(it->value, record.*(field.member), ctx);
      ctx.path.pop_back();
      return true;
    };
    bool found =
        std::apply([&](const auto&... field) { return ((field.key == key && read(field)) || ...); }, table);
    if (!found) {
      found = std::apply(
          [&](const auto&... field) {
            return ((record_reader::KeysEqualFold(field.key, key) && read(field)) || ...);
          },
          table);
    }
    if (!found && ctx.strict) {
      std::string message = "json: unknown field ";
      AppendJsonString(message, key);
      return Unexpected(std::move(message));
    }
    TRY(result);
  }
  return Ok();
}

template <class T>
Expected<void> ReadValue(const JsonValue& v, T& out, ReadContext& ctx) {
  using record_reader::TypeError;
  if constexpr (CustomValue<T>) {
    return out.ReadJson(v, ctx);
  } else if constexpr (IsOptional<T>::value) {
    if (v.IsNull()) {
      out.reset();
      return Ok();
    }
    // An optional record already present is read into, as a pointer would be.
    if (!out) out.emplace();
    if constexpr (IsVector<typename T::value_type>::value) {
      if (!v.IsArray()) return TypeError(v, ctx, "list");
      out->clear();
      out->resize(v.Size());
      for (rapidjson::SizeType i = 0; i < v.Size(); ++i) TRY(ReadValue(v[i], (*out)[i], ctx));
      return Ok();
    } else if constexpr (IsIntMap<typename T::value_type>::value) {
      if (!v.IsObject()) return TypeError(v, ctx, "map of whole numbers");
      for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
        std::string_view key(it->name.GetString(), it->name.GetStringLength());
        int64_t n = 0;
        if (!record_reader::ParseIntKey(key, n)) {
          std::string message = "json: cannot unmarshal map key ";
          AppendJsonString(message, key);
          return Unexpected(message + " into field " + ctx.Where() + ": expected a whole number");
        }
        typename T::value_type::mapped_type value{};
        TRY(ReadValue(it->value, value, ctx));
        (*out)[n] = std::move(value);
      }
      return Ok();
    } else if constexpr (std::is_same_v<typename T::value_type, std::map<std::string, std::string>>) {
      if (!v.IsObject()) return TypeError(v, ctx, "map of strings");
      for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
        std::string value;
        TRY(ReadValue(it->value, value, ctx));
        (*out)[std::string(it->name.GetString(), it->name.GetStringLength())] = std::move(value);
      }
      return Ok();
    } else {
      return ReadValue(v, *out, ctx);
    }
  } else if constexpr (RecordType<T>) {
    if (v.IsNull()) return Ok();
    if (!v.IsObject()) return TypeError(v, ctx, T::kRecordName);
    return ReadRecord(v, out, ctx);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (v.IsNull()) return Ok();
    if (!v.IsString()) return TypeError(v, ctx, "string");
    out.assign(v.GetString(), v.GetStringLength());
    return Ok();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (v.IsNull()) return Ok();
    if (!v.IsBool()) return TypeError(v, ctx, "bool");
    out = v.GetBool();
    return Ok();
  } else if constexpr (std::is_same_v<T, int32_t>) {
    if (v.IsNull()) return Ok();
    TRY_ASSIGN(int64_t n, record_reader::ReadInteger(v, ctx, "int32", INT32_MIN, INT32_MAX));
    out = static_cast<int32_t>(n);
    return Ok();
  } else if constexpr (std::is_same_v<T, int64_t>) {
    if (v.IsNull()) return Ok();
    TRY_ASSIGN(out, record_reader::ReadInteger(v, ctx, "int64", INT64_MIN, INT64_MAX));
    return Ok();
  } else if constexpr (std::is_same_v<T, Duration>) {
    if (v.IsNull()) return Ok();
    TRY_ASSIGN(out.ns, record_reader::ReadInteger(v, ctx, "duration in nanoseconds", INT64_MIN, INT64_MAX));
    return Ok();
  } else if constexpr (std::is_same_v<T, Bytes>) {
    if (v.IsNull()) {
      out.data.reset();
      return Ok();
    }
    if (!v.IsString()) return TypeError(v, ctx, "base64 string");
    TRY_ASSIGN(out.data, Base64Decode(std::string_view(v.GetString(), v.GetStringLength())));
    return Ok();
  } else {
    static_assert(sizeof(T) == 0, "no JSON reading for this field type");
  }
}

}  // namespace loom
