#include "configuration/validation/validate.h"

#include <string>

#include "configuration/connectorconfig/library.h"
#include "configuration/object/from_json.h"
#include "configuration/references/document_references.h"
#include "configuration/selector/predicate_keys_validator.h"
#include "configuration/v1/connector/connector.h"
#include "json/base64.h"

namespace loom {
namespace {

ValidationResult Single(std::string location, std::string message) {
  ValidationResult result;
  result.emplace(std::move(location), std::move(message));
  return result;
}

// Whether a document holds a "${" anywhere, in its text or, for a
// connector, its decoded payload. Every document pays for one search, a
// connector for two.
bool DocumentMayHoldReferences(const JsonDocument& document, const Connector* connector) {
  if (MayHoldReferences(document.Text())) return true;
  return connector != nullptr && connector->Configuration.data &&
         MayHoldReferences(*connector->Configuration.data);
}

}  // namespace

ValidationResult Validate(std::string_view bytes, std::string_view version) {
  if (version != kSpecVersionV1) return Single("config version", "version mismatch");
  JsonDocument document(bytes);
  return Validate(document, version);
}

ValidationResult Validate(const JsonDocument& document, std::string_view version,
                          const KindRegistry& registry) {
  return ValidateDocument(document, version, {.enabled = false}, registry).problems;
}

ValidationFindings ValidateDocument(const JsonDocument& document, std::string_view version,
                                    const ReferenceCheck& check, const KindRegistry& registry) {
  ValidationFindings findings;
  if (version != kSpecVersionV1) {
    findings.problems = Single("config version", "version mismatch");
    return findings;
  }
  auto definition = FromJsonStrict(document, registry);
  if (!definition) {
    findings.problems = Single("json", std::move(definition.error().message));
    return findings;
  }
  // Where references are not taken, a payload named by one is what it
  // always was: text that is not Base64.
  const auto* connector = dynamic_cast<const Connector*>(definition->Spec.get());
  if (!check.enabled && connector != nullptr && connector->Configuration.reference) {
    Expected<std::string> payload = Base64Decode(*connector->Configuration.reference);
    findings.problems = Single("json", payload ? "" : payload.error().message);
    return findings;
  }

  // Built per call: nothing of an earlier validation is carried over.
  RuleEnvironment env{PredicateKeysValidator, ConnectorLibraryValidator};
  // A secure value that names its secret is checked once the secret is read.
  if (check.enabled)
    env.secret_left_unchecked = [](std::string_view text) { return LooksLikeReference(text); };
  ValidationResult& result = findings.problems;

  findings.may_hold_references = DocumentMayHoldReferences(document, connector);
  // Any connector is looked at when literals are refused.
  const bool needs_scan = findings.may_hold_references || (connector != nullptr && check.require_references);
  if (check.enabled && needs_scan) {
    DocumentReferences references =
        ScanReferences(document.Text(), FoldersOf(check.path, check.selected_dir), check.require_references);
    result = std::move(references.problems);
    findings.notes = std::move(references.notes);
  }

  if (!definition->Spec.get()->ValidatePayload(result, env)) return findings;

  WalkState state{std::string(Definition::kRecordName), result, env};
  WalkRecord(*definition, state);
  return findings;
}

}  // namespace loom
