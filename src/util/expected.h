#pragma once

// A small expected-type: a value or an Error. The core returns failures as
// values; only the command front end turns them into output and an exit status.

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "util/error.h"

namespace loom {

/// Wraps an Error so that it converts into any Expected<T>.
struct Unexpected {
  Error error;
  explicit Unexpected(Error e) : error(std::move(e)) {}
  explicit Unexpected(std::string message) : error(std::move(message)) {}
};

/// Either a T or an Error.
template <class T>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : data_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  template <class U, class = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                              !std::is_same_v<std::decay_t<U>, Expected> &&
                                              !std::is_same_v<std::decay_t<U>, Unexpected>>>
  Expected(U&& value) : data_(std::in_place_index<0>, T(std::forward<U>(value))) {}  // NOLINT
  Expected(Unexpected u) : data_(std::in_place_index<1>, std::move(u.error)) {}      // NOLINT

  /// True when a value is held.
  bool has_value() const { return data_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & { return std::get<0>(data_); }
  const T& value() const& { return std::get<0>(data_); }
  T&& value() && { return std::get<0>(std::move(data_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const { return std::get<1>(data_); }
  Error& error() { return std::get<1>(data_); }

 private:
  std::variant<T, Error> data_;
};

/// The result of an operation that returns nothing but may fail.
template <>
class [[nodiscard]] Expected<void> {
 public:
  Expected() = default;
  Expected(Unexpected u) : error_(std::move(u.error)) {}  // NOLINT

  bool has_value() const { return !error_.has_value(); }
  explicit operator bool() const { return has_value(); }
  const Error& error() const { return *error_; }
  Error& error() { return *error_; }

 private:
  std::optional<Error> error_;
};

/// Success of an Expected<void>.
inline Expected<void> Ok() { return {}; }

}  // namespace loom

#define LOOM_CONCAT_INNER(a, b) a##b
#define LOOM_CONCAT(a, b) LOOM_CONCAT_INNER(a, b)

/// Evaluates an Expected and returns its error from the enclosing function.
#define TRY(expr)                                                     \
  do {                                                                \
    auto&& loom_try_result_ = (expr);                                 \
    if (!loom_try_result_) {                                          \
      return ::loom::Unexpected(std::move(loom_try_result_.error())); \
    }                                                                 \
  } while (false)

/// Declares `decl` from the value of an Expected, or returns its error.
#define TRY_ASSIGN(decl, expr) TRY_ASSIGN_IMPL(LOOM_CONCAT(loom_try_, __LINE__), decl, expr)
// `tmp` is a name and `decl` a declaration, which parentheses would break.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TRY_ASSIGN_IMPL(tmp, decl, expr)               \
  auto&& tmp = (expr);                                 \
  if (!tmp) {                                          \
    return ::loom::Unexpected(std::move(tmp.error())); \
  }                                                    \
  decl = std::move(*tmp)
// NOLINTEND(bugprone-macro-parentheses)
