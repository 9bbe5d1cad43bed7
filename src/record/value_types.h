#pragma once

// The value types that record fields hold. Lists, maps and byte payloads are
// nullable: a document distinguishes an absent list (null) from an empty one
// ([]), and both are written back as they were.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace loom {

/// A signed count of nanoseconds, written as a JSON integer.
struct Duration {
  int64_t ns = 0;
  friend bool operator==(const Duration&, const Duration&) = default;
};

/// A byte payload, written as standard Base64 text; absent is written as null.
struct Bytes {
  std::optional<std::string> data;
  /// A payload named rather than given: the text that stands for it
  /// ("${...}"), kept and written back as it is; `data` is then absent.
  std::optional<std::string> reference;
  friend bool operator==(const Bytes&, const Bytes&) = default;
};

/// A list that may be absent.
template <class T>
using List = std::optional<std::vector<T>>;

/// A map from whole numbers to values, that may be absent. Keys are written as
/// decimal texts in text order ("10" before "2").
template <class T>
using IntMap = std::optional<std::map<int64_t, T>>;

/// A map from texts to texts, that may be absent.
using TextMap = std::optional<std::map<std::string, std::string>>;

/// True for record types: those with a static field table.
template <class T>
concept RecordType = requires {
  T::Fields();
  T::kRecordName;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
struct IsIntMap : std::false_type {};
template <class T>
struct IsIntMap<std::map<int64_t, T>> : std::true_type {};

}  // namespace loom
