#pragma once

// Offline validation of one configuration document. Every problem becomes an
// entry of the result, from its location to an English message; an empty
// result means the document is valid. Validation itself never fails.

#include <string_view>

#include "configuration/object/kind_registry.h"
#include "json/document.h"
#include "record/validator.h"

namespace loom {

/// How a validation treats references to secrets.
struct ReferenceCheck {
  /// Off for a document whose references have been resolved: every value is
  /// then checked as it is.
  bool enabled = true;
  /// The document's path and the folder selected with -d (empty for none),
  /// which a "file:" reference's path is checked against (FoldersOf); only
  /// a document that holds a reference pays for working them out.
  std::string_view path = {};
  std::string_view selected_dir = {};
  /// Whether a secure field of a connector's credentials that holds a literal value is a problem.
  bool require_references = false;
};

/// What a validation found: the problems, and notes that are not problems.
struct ValidationFindings {
  ValidationResult problems;
  /// Where a check is left until a reference is resolved.
  ValidationResult notes;
  /// Whether "${" stands in the document's text or its connector's decoded
  /// payload: only such a document can hold a reference or an escape to
  /// resolve. Known once the document decodes.
  bool may_hold_references = false;
};

/// Validates the document `bytes` for specification `version`, as the
/// platform takes it: a reference to a secret is a value like any other.
ValidationResult Validate(std::string_view bytes, std::string_view version);
/// Validates an already parsed document as Validate does, so that the header
/// read and the validation of a file share one parse; its kind is looked up
/// in `registry`.
ValidationResult Validate(const JsonDocument& document, std::string_view version,
                          const KindRegistry& registry = ProcessKindRegistry());
/// Validates an already parsed document whose references to secrets are
/// checked as `check` says: their form, names and paths here, the values
/// they stand for when they are resolved.
ValidationFindings ValidateDocument(const JsonDocument& document, std::string_view version,
                                    const ReferenceCheck& check,
                                    const KindRegistry& registry = ProcessKindRegistry());

}  // namespace loom
