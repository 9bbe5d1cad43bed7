#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace loom {

/// The state of one decode: its strictness and where it is, for messages.
struct ReadContext {
  /// Strict reads reject object keys that match no field.
  bool strict = false;
  /// The record the decode started from and the JSON keys walked since.
  std::vector<std::string_view> path;
  /// Inside a secure field: messages name the field and the JSON type but
  /// never quote the value.
  bool secure = false;

  /// "Pool.connectors.priority": where a type error happened.
  std::string Where() const {
    std::string out;
    for (auto part : path) {
      if (!out.empty()) out += '.';
      out += part;
    }
    return out;
  }
};

}  // namespace loom
