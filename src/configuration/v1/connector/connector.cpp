/*
 * Decodes a connector's credentials payload into its library's record, then either checks that
 * record's rules or writes it back as compact JSON. Payloads held by reference are left alone by
 * both paths.
 */
#include "configuration/v1/connector/connector.h"

#include <utility>

#include "configuration/connectorconfig/credentials_decode.h"

namespace loom {

bool Connector::ValidatePayload(ValidationResult& out, const RuleEnvironment& env) const {
  // A payload named by a reference is read, and checked, when it is resolved.
  if (Configuration.reference) return true;
  DecodedCredentials decoded = GetCredentialsStrict(*this);
  if (decoded.error) {
    out.emplace("connector error", std::move(decoded.error->message));
    return false;
  }
  if (decoded.credentials == nullptr) {
    out.emplace("connector error", "invalid library specified");
    return false;
  }
  std::string location(decoded.credentials->GetRecordName());
  decoded.credentials->ValidateInto(location, out, env);
  // True even if rules failed, since those failures are reported through out; false means the
  // payload gave no record to check.
  return true;
}

Expected<void> Connector::CleanPayload() {
  if (Configuration.reference) return Ok();
  // Not the strict decode used for validation, so unknown keys are dropped by the rewrite.
  DecodedCredentials decoded = GetCredentials(*this);
  if (decoded.error) return Unexpected(std::move(*decoded.error));
  if (!decoded.credentials) return Unexpected("invalid library specified");
  JsonWriter writer;
  decoded.credentials->WriteJson(writer);
  Configuration.data = writer.Take();
  return Ok();
}

}  // namespace loom
