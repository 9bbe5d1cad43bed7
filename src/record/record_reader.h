#pragma once

// Decodes JSON values into records by walking their field tables. Keys match
// a field's JSON key exactly or, failing that, without regard to ASCII case;
// the last of duplicate keys wins; null leaves plain values unchanged and
// makes optional values, lists and maps absent. How each value is read is
// its codec's business (codecs.h).

#include <string>
#include <string_view>
#include <tuple>

#include "json/document.h"
#include "json/writer.h"
#include "record/codecs.h"
#include "record/field.h"
#include "record/read_context.h"
#include "record/value_read.h"
#include "record/value_types.h"
#include "util/expected.h"

namespace loom {

/// Fills `out` from `v` as the codec of T reads it.
template <class T>
Expected<void> ReadValue(const JsonValue& v, T& out, ReadContext& ctx) {
  return ValueCodec<T>::Read(v, out, ctx);
}

namespace record_reader {

/// Whether two keys are the same bytes. Keys of one record mostly differ in
/// their first byte, which is looked at before the rest is compared.
inline bool SameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || (a[0] == b[0] && a.substr(1) == b.substr(1)));
}

}  // namespace record_reader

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
      const bool outer_secure = ctx.secure;
      ctx.secure = outer_secure || field.secure;
      result = ReadValue(it->value, record.*(field.member), ctx);
      ctx.secure = outer_secure;
      ctx.path.pop_back();
      return true;
    };
    bool found = std::apply(
        [&](const auto&... field) {
          return ((record_reader::SameKey(field.key, key) && read(field)) || ...);
        },
        table);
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

}  // namespace loom
