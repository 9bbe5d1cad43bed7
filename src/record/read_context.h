#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace loom {

/// The JSON keys from the record a decode started from to where it is. Kept
/// in place up to a depth that documents do not reach, so that a decode
/// allocates nothing for them; any deeper key goes on in a list.
class KeyPath {
 public:
  /// An empty path.
  KeyPath() = default;
  /// The path of `keys`, outermost first.
  KeyPath(std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) push_back(key);
  }

  /// Goes one key deeper.
  void push_back(std::string_view key) {
    if (size_ < kInPlace) {
      near_[size_] = key;
    } else {
      far_.push_back(key);
    }
    ++size_;
  }
  /// Comes back out of the innermost key.
  void pop_back() {
    --size_;
    if (size_ >= kInPlace) far_.pop_back();
  }
  /// How many keys deep the path is.
  size_t size() const { return size_; }
  /// The key at depth `i`, from 0 for the outermost.
  std::string_view operator[](size_t i) const { return i < kInPlace ? near_[i] : far_[i - kInPlace]; }

 private:
  static constexpr size_t kInPlace = 16;
  std::array<std::string_view, kInPlace> near_{};
  std::vector<std::string_view> far_;
  size_t size_ = 0;
};

/// The state of one decode: its strictness and where it is, for messages.
struct ReadContext {
  /// Strict reads reject object keys that match no field.
  bool strict = false;
  /// The record the decode started from and the JSON keys walked since.
  KeyPath path;
  /// Inside a secure field: messages name the field and the JSON type but
  /// never quote the value.
  bool secure = false;

  /// "Pool.connectors.priority": where a type error happened.
  std::string Where() const {
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
      if (!out.empty()) out += '.';
      out += path[i];
    }
    return out;
  }
};

}  // namespace loom
