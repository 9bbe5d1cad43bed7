#pragma once

// What `validate` found, file by file, for the reports read by other programs
// (JSON, JUnit XML, SARIF). The text report prints as it goes and needs none
// of this.

#include <optional>
#include <string>
#include <vector>

#include "json/document.h"

namespace loom {

/// One problem of a document.
struct Finding {
  /// The validation location ("Definition.MetaData.Name") or category ("json").
  std::string location;
  /// The English message.
  std::string message;
  /// Where in the file the problem is, when the location names a place there.
  std::optional<TextPosition> position;
};

/// What became of one selected file.
enum class FileOutcome { kValid, kInvalid, kSkipped };

/// One selected file's verdict.
struct FileReport {
  /// The path as selected.
  std::string path;
  /// Valid, invalid, or skipped as a project document.
  FileOutcome outcome = FileOutcome::kValid;
  /// The problems, in the order of their places in the file (those without a place first).
  std::vector<Finding> findings;
};

}  // namespace loom
