#pragma once

// A record reached through a base class: the typed body of a document, or
// the credentials record of a connector library. Whoever holds it knows only
// the base, so its reading, writing and validation are virtual;
// RecordObjectOf implements them once, from the record's field table, for
// every such base.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/document.h"
#include "json/writer.h"
#include "record/read_context.h"
#include "record/record_reader.h"
#include "record/record_shape.h"
#include "record/record_writer.h"
#include "record/secure_texts.h"
#include "record/validator.h"
#include "record/walk_state.h"
#include "util/expected.h"

namespace loom {

/// The operations of a record held through a base class.
class RecordObject {
 public:
  virtual ~RecordObject() = default;

  /// The record name that starts validation locations ("Pool", "StripeCredentials").
  virtual std::string_view GetRecordName() const = 0;
  /// Fills the record from a JSON value read by the caller; null leaves it as it is.
  virtual Expected<void> ReadJson(const JsonValue& v, ReadContext& ctx) = 0;
  /// Writes the record as a JSON object.
  virtual void WriteJson(JsonWriter& w) const = 0;
  /// Walks the record's rules, adding failures under `location`.
  virtual void ValidateInto(std::string& location, ValidationResult& out,
                            const RuleEnvironment& env) const = 0;
  /// Adds the record's secure texts to `out`, their paths starting with `path`.
  virtual void CollectSecureTexts(std::string& path, std::vector<SecureText>& out) = 0;
  /// The record's field table as plain data (record_shape.h).
  virtual const RecordShape& Shape() const = 0;
};

/// Implements the RecordObject operations of `Interface` (a class derived
/// from RecordObject) for `Derived`, which declares `kRecordName` and `Fields()`.
template <class Derived, class Interface>
class RecordObjectOf : public Interface {
 public:
  std::string_view GetRecordName() const override { return Derived::kRecordName; }

  Expected<void> ReadJson(const JsonValue& v, ReadContext& ctx) override {
    return ValueCodec<Derived>::Read(v, static_cast<Derived&>(*this), ctx);
  }

  void WriteJson(JsonWriter& w) const override { WriteRecord(w, static_cast<const Derived&>(*this)); }

  void ValidateInto(std::string& location, ValidationResult& out, const RuleEnvironment& env) const override {
    WalkState state{std::move(location), out, env};
    WalkRecord(static_cast<const Derived&>(*this), state);
    location = std::move(state.location);
  }

  void CollectSecureTexts(std::string& path, std::vector<SecureText>& out) override {
    loom::CollectSecureTexts(static_cast<Derived&>(*this), path, out);
  }

  const RecordShape& Shape() const override { return ShapeOf<Derived>(); }
};

}  // namespace loom
