#pragma once

// Finds the values of a record's secure fields, as its field table marks
// them (LOOM_SECURE_FIELD), in nested records too, so that a caller can
// replace them in place before the record is shown to people.

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// One secure field of a record.
struct SecureText {
  /// The JSON keys from the record to the field ("applePay.appleMerchantPrivateKey").
  std::string path;
  /// The value; null while an optional text is absent.
  std::string* value;
};

/// Types that hold records reached through a base class (a document's body)
/// and find their secure texts themselves.
template <class T>
concept SecureTextHolder = requires(T t, std::string& path, std::vector<SecureText>& out) {
  t.CollectSecureTexts(path, out);
};

/// Adds the secure texts inside `value` to `out`, `path` being where `value` is.
template <class T>
void CollectSecureTexts(T& value, std::string& path, std::vector<SecureText>& out);

namespace secure_texts {

/// Adds one secure field, text or optional text, found at `path`.
template <class T>
void AddField(T& value, std::string& path, std::vector<SecureText>& out) {
  if constexpr (std::is_same_v<T, std::string>) {
    out.push_back({path, &value});
  } else {
    out.push_back({path, value ? &*value : nullptr});
  }
}

}  // namespace secure_texts

template <class T>
void CollectSecureTexts(T& value, std::string& path, std::vector<SecureText>& out) {
  if constexpr (RecordType<T>) {
    const size_t base = path.size();
    ForEachField(T::Fields(), [&](const auto& field) {
      if (!path.empty()) path += '.';
      path += field.key;
      if constexpr (SecureValue<typename std::decay_t<decltype(field)>::Value>) {
        if (field.secure) secure_texts::AddField(value.*(field.member), path, out);
      } else {
        CollectSecureTexts(value.*(field.member), path, out);
      }
      path.resize(base);
    });
  } else if constexpr (SecureTextHolder<T>) {
    value.CollectSecureTexts(path, out);
  } else if constexpr (IsOptional<T>::value) {
    if (value) CollectSecureTexts(*value, path, out);
  } else if constexpr (IsVector<T>::value) {
    const size_t base = path.size();
    for (size_t i = 0; i < value.size(); ++i) {
      path.append("[").append(std::to_string(i)).append("]");
      CollectSecureTexts(value[i], path, out);
      path.resize(base);
    }
  } else if constexpr (IsIntMap<T>::value) {
    const size_t base = path.size();
    for (auto& [key, element] : value) {
      path.append("[").append(std::to_string(key)).append("]");
      CollectSecureTexts(element, path, out);
      path.resize(base);
    }
  }
  // Plain values and maps of texts hold no record, so no secure field.
}

/// The secure texts of `record`, in the order of its field table, nested
/// records in place.
template <RecordType R>
std::vector<SecureText> SecureTexts(R& record) {
  std::vector<SecureText> out;
  std::string path;
  CollectSecureTexts(record, path, out);
  return out;
}

}  // namespace loom
