#pragma once

// One row of the kind registry: a kind, a specification version and the
// factory of the kind's body record.

#include <memory>
#include <string>
#include <string_view>

#include "configuration/object/specification.h"

namespace loom {

/// The version under which a kind's fallback row is registered.
inline constexpr std::string_view kDefaultVersion = "_DEFAULT_";

/// Makes a new, zero-valued body record.
using SpecFactory = std::unique_ptr<Specification> (*)();

/// A registry row.
struct KindHandler {
  loom::Kind Kind;
  std::string Version;
  SpecFactory handler = nullptr;
};

/// Makes a registry row.
KindHandler NewKindHandler(const loom::Kind& kind, std::string_view version, SpecFactory factory);

/// The factory of body record `R`.
template <class R>
std::unique_ptr<Specification> NewSpec() {
  return std::make_unique<R>();
}

/// The "_DEFAULT_" and "v1" rows of body record `R`, appended to `rows`.
template <class R, class Rows>
void AppendKindRows(Rows& rows) {
  Kind kind = R().GetKind();
  rows.push_back(NewKindHandler(kind, kDefaultVersion, &NewSpec<R>));
  rows.push_back(NewKindHandler(kind, "v1", &NewSpec<R>));
}

}  // namespace loom
