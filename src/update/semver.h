#pragma once

// Release versions as the update server publishes them: an optional "v", up to
// three numbers, a pre-release and build metadata.

#include <cstdint>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace loom {

/// A parsed release version; missing minor and patch numbers are 0.
struct SemanticVersion {
  int64_t major = 0;
  int64_t minor = 0;
  int64_t patch = 0;
  std::string pre_release;  ///< dot-separated identifiers after "-", empty when absent
  std::string metadata;     ///< build metadata after "+", empty when absent
};

/// Parses `text`, which must match the version grammar as a whole.
Expected<SemanticVersion> ParseVersion(std::string_view text);

/// The normalised text: "major.minor.patch", then "-pre-release" and "+metadata" when present.
std::string VersionText(const SemanticVersion& version);

/// Orders two versions by precedence (build metadata ignored): negative, zero or positive.
int CompareVersions(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace loom
