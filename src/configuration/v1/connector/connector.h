#pragma once

// The body of a "Connector" document: one provider account, naming the
// connector library that talks to the provider and carrying that library's
// credentials as an opaque payload whose shape the library decides.

#include <string>
#include <string_view>

#include "configuration/connectorconfig/library_ids.h"
#include "configuration/object/specification.h"
#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// Free text the platform uses while processing a connector.
using ProcessingState = std::string;

/// A payment provider account reached through one connector library.
struct Connector : SpecificationOf<Connector> {
  loom::ProcessingState ProcessingState;
  std::string Library;
  /// The JSON text of the library's credentials record, Base64 in documents.
  Bytes Configuration;
  std::string CredentialID;
  std::string CredentialAuth;

  static constexpr std::string_view kRecordName = "Connector";
  /// The connector's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(Connector, ProcessingState, "processingState", "",
                   "Free text the platform keeps while it processes the connector; loom never sets it",
                   Omit::kWhenEmpty),
        LOOM_FIELD(Connector, Library, "library", "required,oneof=" + LibraryIdList(),
                   "The connector library that talks to the payment provider"),
        LOOM_FIELD(Connector, Configuration, "configuration", "required",
                   "The library's credentials: the JSON text of its credentials record, Base64 encoded"),
        LOOM_FIELD(Connector, CredentialID, "credentialId", "",
                   "An identifier of the stored credentials, kept by the platform; loom never sets it",
                   Omit::kWhenEmpty),
        LOOM_FIELD(Connector, CredentialAuth, "credentialAuth", "",
                   "An authorisation of the stored credentials, kept by the platform; loom never sets it",
                   Omit::kWhenEmpty));
    return fields;
  }

  /// Always "Connector".
  Kind GetKind() const override { return "Connector"; }
  /// Always "v1".
  std::string GetVersion() const override { return "v1"; }

  /// Decodes the credentials strictly into the library's record and walks its
  /// rules; a payload that does not decode stops the validation.
  bool ValidatePayload(ValidationResult& out, const RuleEnvironment& env) const override;
  /// Replaces the payload by the compact written form of its credentials
  /// record, so that unknown keys disappear from it too.
  Expected<void> CleanPayload() override;
};

}  // namespace loom
