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
};

/// The base of body record `Derived`, which declares `kRecordName` and
/// `Fields()` and answers GetKind and GetVersion.
template <class Derived>
using SpecificationOf = RecordObjectOf<Derived, Specification>;

}  // namespace loom
