#pragma once

// The contract of every body record (the typed "spec" of a document), and the
// adapter that gives a record with a field table its JSON reading, writing and
// validation.

#include <string>

#include "json/document.h"
#include "json/writer.h"
#include "record/read_context.h"
#include "record/record_reader.h"
#include "record/record_writer.h"
#include "record/validator.h"
#include "util/expected.h"

namespace loom {

/// Text naming a configuration kind, such as "Connector".
using Kind = std::string;

/// A body record of some kind.
class Specification {
 public:
  virtual ~Specification() = default;
  /// The name of the record's kind, such as "ConnectorPool".
  virtual Kind GetKind() const = 0;
  /// The specification version of the record: "v1" for every record.
  virtual std::string GetVersion() const = 0;

  /// Fills the record from a JSON object.
  virtual Expected<void> ReadJson(const JsonValue& v, ReadContext& ctx) = 0;
  /// Writes the record as a JSON object.
  virtual void WriteJson(JsonWriter& w) const = 0;
  /// Walks the record's rules, adding failures under `location`.
  virtual void ValidateInto(std::string& location, ValidationResult& out,
                            const RuleEnvironment& env) const = 0;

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

/// Implements the JSON and validation operations of a body record from its
/// field table. `Derived` declares `kRecordName` and `Fields()`.
template <class Derived>
class SpecificationOf : public Specification {
 public:
  Expected<void> ReadJson(const JsonValue& v, ReadContext& ctx) override {
    if (v.IsNull()) return Ok();
    if (!v.IsObject()) return record_reader::TypeError(v, ctx, Derived::kRecordName);
    return ReadRecord(v, static_cast<Derived&>(*this), ctx);
  }
  void WriteJson(JsonWriter& w) const override { WriteRecord(w, static_cast<const Derived&>(*this)); }
  void ValidateInto(std::string& location, ValidationResult& out, const RuleEnvironment& env) const override {
    WalkState state{std::move(location), out, env};
    WalkRecord(static_cast<const Derived&>(*this), state);
    location = std::move(state.location);
  }
};

}  // namespace loom
