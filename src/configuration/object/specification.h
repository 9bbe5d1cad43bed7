#pragma once

// The contract of every body record (the typed "spec" of a document). Its
// JSON reading, writing and validation come from RecordObject, implemented
// from the record's field table by SpecificationOf.

#include <string>

#include "record/record_object.h"

namespace loom {

/// Text naming a configuration kind, such as "Connector".
using Kind = std::string;

/// A body record of some kind.
class Specification : public RecordObject {
 public:
  /// The name of the record's kind, such as "ConnectorPool".
  virtual Kind GetKind() const = 0;
  /// The specification version of the record: "v1" for every record.
  virtual std::string GetVersion() const = 0;

  /// Validates what the record carries beyond its field table, adding failures
  /// to `out`; false when the rest of the document is not to be walked.
  /// Kinds without such a payload keep this default, which passes.
  virtual bool ValidatePayload(ValidationResult& /*out*/, const RuleEnvironment& /*env*/) const {
    return true;
  }
  /// Rewrites what the record carries beyond its field table in its clean
  /// form. Kinds without such a payload keep this default, which does nothing.
  virtual Expected<void> CleanPayload() { return Ok(); }
};

/// The base of body record `Derived`, which declares `kRecordName` and
/// `Fields()` and answers GetKind and GetVersion.
template <class Derived>
using SpecificationOf = RecordObjectOf<Derived, Specification>;

}  // namespace loom
