#pragma once

// Cleaning a configuration document into the written form of its records:
// keys no record knows are dropped, every declared field is written, and a
// connector's embedded credentials are re-encoded through their record.

#include <string>
#include <string_view>

#include "util/expected.h"

namespace loom {

/// A cleaned document and whether its content differs from the input.
struct CleanResult {
  /// True when the output differs from the input in more than white space,
  /// key order or number notation.
  bool modified = false;
  /// The cleaned document, compact or indented by two spaces, no final newline.
  std::string output;
};

/// Cleans `bytes` for specification `version` (only "v1" is known); `pretty`
/// indents the output. Needs Initialise to have run.
Expected<CleanResult> Clean(std::string_view bytes, std::string_view version, bool pretty);

}  // namespace loom
