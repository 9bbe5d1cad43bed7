#pragma once

// What `validate` found in one file, for the reports read by other programs.
// Each file's verdict is handed to the report as soon as the file has been
// validated and is then dropped, so that memory does not grow with the number
// of files.

#include <optional>
#include <string>
#include <vector>

#include "json/document.h"

namespace loom {

/// Which check a finding breaks, where its location alone does not tell.
enum class FindingRule {
  /// The one its location names.
  kByLocation,
  /// The document's kind is none that loom knows.
  kUnknownKind,
};

/// One problem of a document.
struct Finding {
  /// The validation location ("Definition.MetaData.Name") or category ("json").
  std::string location;
  /// The English message.
  std::string message;
  /// Where in the file the problem is, when the location names a place there.
  std::optional<TextPosition> position;
  /// The check broken, when the location does not name it.
  FindingRule rule = FindingRule::kByLocation;
};

/// What became of one selected file.
enum class FileOutcome { kValid, kInvalid, kSkipped, kError };

/// One selected file's verdict.
struct FileReport {
  /// The path as selected.
  std::string path;
  /// Valid, invalid, skipped as a project document, or not validated at all.
  FileOutcome outcome = FileOutcome::kValid;
  /// The problems, in the order of their places in the file (those without a place first).
  std::vector<Finding> findings;
  /// The document's kind, when its header was read.
  std::optional<std::string> kind = std::nullopt;
  /// The document's name, when its header was read.
  std::optional<std::string> name = std::nullopt;
  /// Why the file could not be validated, for kError.
  std::string error = {};
  /// For kError of a file that is not well-formed JSON, where its text goes
  /// wrong: the error is then about the document's syntax, not about reading it.
  std::optional<TextPosition> error_position = std::nullopt;
  /// What is not a problem but worth telling: a check left until a reference
  /// to a secret is resolved. Placed as findings are.
  std::vector<Finding> notes = {};
};

}  // namespace loom
