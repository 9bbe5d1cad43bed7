#pragma once

// One row of a record's declarative field table: the member, its record name
// (used in validation locations), its JSON key, its rule list, a one-line
// description for people, whether it is left out of the written form when
// empty and whether its value is a secret. Reading, writing and validation
// all walk these tables, and so do the exported schema and `loom explain`;
// no record has JSON code of its own.

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "record/rule_list.h"

namespace loom {

/// Whether a field is written when it is empty.
enum class Omit { kNever, kWhenEmpty };

/// A field of record R holding a T.
template <class R, class T>
struct Field {
  using Record = R;
  using Value = T;
  T R::*member;
  std::string_view name;
  std::string_view key;
  RuleList rules;
  /// One line saying what the field holds, shown by `loom explain` and in the
  /// exported schema; a literal, so that it costs nothing until it is shown.
  std::string_view description;
  bool omit_empty;
  /// A secret (a password, a key): no message quotes its value, and a
  /// comparison shown to people masks it (secure_texts.h).
  bool secure = false;
};

/// Builds a field row; see LOOM_FIELD.
template <class R, class T>
Field<R, T> MakeField(T R::*member, std::string_view name, std::string_view key, std::string_view rules,
                      std::string_view description, Omit omit = Omit::kNever) {
  return Field<R, T>{member, name, key, RuleList::Parse(rules), description, omit == Omit::kWhenEmpty};
}

/// What a secure field may hold: a text or an optional text, since a secret
/// is shown as a mask in its place.
template <class T>
concept SecureValue = std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>>;

/// Marks a field as secure; see LOOM_SECURE_FIELD.
template <class R, SecureValue T>
Field<R, T> MakeSecure(Field<R, T> field) {
  field.secure = true;
  return field;
}

/// Builds a record's table from its rows, in declaration order.
template <class... F>
auto MakeFields(F... fields) {
  return std::make_tuple(std::move(fields)...);
}

/// Calls `fn(field)` for each row of a table, in order.
template <class Table, class Fn>
void ForEachField(const Table& table, Fn&& fn) {
  std::apply([&](const auto&... field) { (fn(field), ...); }, table);
}

}  // namespace loom

/// A field row whose record name is the member's name:
/// LOOM_FIELD(Record, Member, "key", "rules", "description"[, Omit::kWhenEmpty]).
#define LOOM_FIELD(Record, Member, key, ...) ::loom::MakeField(&Record::Member, #Member, key, __VA_ARGS__)

/// A field row whose value is a secret, for a text or an optional text.
#define LOOM_SECURE_FIELD(Record, Member, key, ...) \
  ::loom::MakeSecure(LOOM_FIELD(Record, Member, key, __VA_ARGS__))
