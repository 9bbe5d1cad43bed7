#pragma once

// The "spec" member of a document. Decoding happens in two steps: the
// envelope is read first with the body kept as unparsed JSON, then the body
// record of the document's kind is created and filled from it.

#include <memory>
#include <string>
#include <vector>

#include "configuration/object/specification.h"

namespace loom {

/// Holds a document's body: unparsed while the envelope is read, then typed.
class SpecSlot {
 public:
  SpecSlot() = default;
  explicit SpecSlot(std::unique_ptr<Specification> body) : body_(std::move(body)) {}

  /// The typed body, or null before it is decoded.
  Specification* get() const { return body_.get(); }
  /// Replaces the body with a typed record.
  void reset(std::unique_ptr<Specification> body) {
    body_ = std::move(body);
    raw_ = nullptr;
  }
  /// The captured JSON value of "spec", or null when it was absent or null.
  const JsonValue* raw() const { return raw_; }

  /// Captures the value for the second step; it must outlive the slot's use.
  Expected<void> ReadJson(const JsonValue& v, ReadContext&) {
    raw_ = v.IsNull() ? nullptr : &v;
    return Ok();
  }
  /// Writes the typed body, or null.
  void WriteJson(JsonWriter& w) const {
    if (body_) {
      body_->WriteJson(w);
    } else {
      w.Null();
    }
  }
  /// The body is walked whatever the rules of the field holding it.
  void ValidateInto(std::string& location, ValidationResult& out, const RuleEnvironment& env) const {
    if (body_) body_->ValidateInto(location, out, env);
  }
  /// The secure texts of the typed body.
  void CollectSecureTexts(std::string& path, std::vector<SecureText>& out) {
    if (body_) body_->CollectSecureTexts(path, out);
  }

 private:
  std::unique_ptr<Specification> body_;
  const JsonValue* raw_ = nullptr;
};

}  // namespace loom
