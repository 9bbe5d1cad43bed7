// Release versions: the input is one version or two on separate lines. A
// parsed version's normalised text parses to an equal version with the same
// text, and the order is reflexive and antisymmetric.

#include <string_view>

#include "fuzz_check.h"
#include "update/semver.h"

using loom::fuzz::Check;

namespace {

void CheckRoundTrip(const loom::SemanticVersion& version) {
  const std::string text = loom::VersionText(version);
  auto again = loom::ParseVersion(text);
  Check(again.has_value(), "a normalised version parses");
  Check(loom::CompareVersions(*again, version) == 0, "a normalised version keeps its precedence");
  Check(again->metadata == version.metadata, "a normalised version keeps its build metadata");
  Check(loom::VersionText(*again) == text, "a normalised version normalises to itself");
  Check(loom::CompareVersions(version, version) == 0, "a version ranks equal to itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = loom::fuzz::AsText(data, size);
  const size_t feed = text.find('\n');
  auto first = loom::ParseVersion(text.substr(0, feed));
  if (first) CheckRoundTrip(*first);
  if (feed == std::string_view::npos) return 0;
  auto second = loom::ParseVersion(text.substr(feed + 1));
  if (second) CheckRoundTrip(*second);
  if (first && second) {
    Check(loom::CompareVersions(*first, *second) == -loom::CompareVersions(*second, *first),
          "the order of two versions is antisymmetric");
  }
  return 0;
}
