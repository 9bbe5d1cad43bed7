#pragma once

// What a record's field table says about the JSON it reads, kept as plain
// data that needs no template to walk: each field's key, description, rule
// list and value form, and whether the value that an absent or null member
// decodes to passes the field's rules. The exported schema and `loom explain`
// read records through this, so that a record added to the tables shows in
// both without either knowing its type. Worked out on first use, never at
// start-up.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "record/codecs.h"
#include "record/field.h"
#include "record/rule_check.h"
#include "record/validator.h"
#include "record/value_types.h"
#include "record/walk_state.h"

namespace loom {

/// The JSON form of a value.
enum class ValueForm {
  kText,      ///< a string
  kBool,      ///< true or false
  kInteger,   ///< a whole number within the form's bounds
  kDuration,  ///< a whole number of nanoseconds
  kBytes,     ///< standard Base64 text
  kList,      ///< an array of elements
  kIntMap,    ///< an object keyed by whole numbers
  kTextMap,   ///< an object of strings
  kRecord,    ///< an object read through a field table
  kBody,      ///< the body of a document, whose record its kind decides
};

struct RecordShape;

/// The form of a value and what it holds.
struct TypeShape {
  ValueForm form = ValueForm::kText;
  /// A reference or a collection: JSON null makes it absent rather than zero.
  bool nullable_as_absent = false;
  int64_t min = 0;  ///< kInteger and kDuration: the least value the width holds
  int64_t max = 0;  ///< kInteger and kDuration: the greatest
  /// kList, kIntMap and kTextMap: the element's form.
  const TypeShape& (*element)() = nullptr;
  /// kRecord: the record's shape.
  const RecordShape& (*record)() = nullptr;
};

/// One row of a field table, as plain data.
struct FieldShape {
  std::string_view name;         ///< the record name of the field, as validation locations show it
  std::string_view key;          ///< the JSON key
  std::string_view description;  ///< one line for people
  const RuleList* rules = nullptr;
  bool secure = false;
  bool omit_empty = false;
  TypeShape type;
  /// Whether the zero value (what an absent or null member decodes to)
  /// passes rules[first...], the siblings all empty; with `element`, the
  /// zero value of an element of a list or map instead.
  bool (*zero_passes)(const RuleList& rules, size_t first, bool element,
                      const RuleEnvironment& env) = nullptr;
};

/// A record's field table, as plain data.
struct RecordShape {
  std::string_view name;  ///< the record name
  std::vector<FieldShape> fields;
};

template <RecordType R>
const RecordShape& ShapeOf();

namespace record_shape {

template <class T>
TypeShape TypeShapeOf();

template <class T>
const TypeShape& StaticTypeShape() {
  static const TypeShape shape = TypeShapeOf<T>();
  return shape;
}

template <class T>
TypeShape TypeShapeOf() {
  TypeShape shape;
  if constexpr (std::is_same_v<T, std::string>) {
    shape.form = ValueForm::kText;
  } else if constexpr (std::is_same_v<T, bool>) {
    shape.form = ValueForm::kBool;
  } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
    shape.form = ValueForm::kInteger;
    shape.min = std::numeric_limits<T>::min();
    shape.max = std::numeric_limits<T>::max();
  } else if constexpr (std::is_same_v<T, Duration>) {
    shape.form = ValueForm::kDuration;
    shape.min = std::numeric_limits<int64_t>::min();
    shape.max = std::numeric_limits<int64_t>::max();
  } else if constexpr (std::is_same_v<T, Bytes>) {
    shape.form = ValueForm::kBytes;
    shape.nullable_as_absent = true;
  } else if constexpr (std::is_same_v<T, TextMap>) {
    shape.form = ValueForm::kTextMap;
    shape.nullable_as_absent = true;
    shape.element = &StaticTypeShape<std::string>;
  } else if constexpr (IsOptional<T>::value) {
    using Inner = typename T::value_type;
    if constexpr (IsVector<Inner>::value) {
      shape.form = ValueForm::kList;
      shape.element = &StaticTypeShape<typename Inner::value_type>;
    } else if constexpr (IsIntMap<Inner>::value) {
      shape.form = ValueForm::kIntMap;
      shape.element = &StaticTypeShape<typename Inner::mapped_type>;
    } else {
      shape = TypeShapeOf<Inner>();
    }
    shape.nullable_as_absent = true;
  } else if constexpr (RecordType<T>) {
    shape.form = ValueForm::kRecord;
    shape.record = &ShapeOf<T>;
  } else {
    static_assert(CustomValue<T>, "a field value needs a form");
    shape.form = ValueForm::kBody;
  }
  return shape;
}

/// FieldShape::zero_passes for a field holding a T, through the validator
/// itself, so that it cannot disagree with it.
template <class T>
bool ZeroPasses(const RuleList& rules, size_t first, bool element, const RuleEnvironment& env) {
  ValidationResult out;
  WalkState state{std::string(), out, env};
  const SiblingEmpty siblings = [](std::string_view) { return true; };
  if (element) {
    if constexpr (ValueCodec<T>::kShape == ValueShape::kCollection) {
      const typename ValueCodec<T>::Element zero{};
      validator::ValidateValue(zero, rules, first, "value", siblings, state);
    }
  } else {
    const T zero{};
    validator::ValidateValue(zero, rules, first, "value", siblings, state);
  }
  return out.empty();
}

}  // namespace record_shape

/// The shape of record R, worked out on its first use.
template <RecordType R>
const RecordShape& ShapeOf() {
  static const RecordShape shape = [] {
    RecordShape out;
    out.name = R::kRecordName;
    ForEachField(R::Fields(), [&](const auto& field) {
      using Value = typename std::decay_t<decltype(field)>::Value;
      out.fields.push_back(FieldShape{field.name, field.key, field.description, &field.rules, field.secure,
                                      field.omit_empty, record_shape::TypeShapeOf<Value>(),
                                      &record_shape::ZeroPasses<Value>});
    });
    return out;
  }();
  return shape;
}

}  // namespace loom
