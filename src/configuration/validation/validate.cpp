#include "configuration/validation/validate.h"

#include <string>

#include "configuration/connectorconfig/library.h"
#include "configuration/object/from_json.h"
#include "configuration/selector/predicate_keys_validator.h"

namespace loom {
namespace {

ValidationResult Single(std::string location, std::string message) {
  ValidationResult result;
  result.emplace(std::move(location), std::move(message));
  return result;
}

}  // namespace

ValidationResult Validate(std::string_view bytes, std::string_view version) {
  if (version != kSpecVersionV1) return Single("config version", "version mismatch");
  JsonDocument document(bytes);
  return Validate(document, version);
}

ValidationResult Validate(const JsonDocument& document, std::string_view version) {
  if (version != kSpecVersionV1) return Single("config version", "version mismatch");
  auto definition = FromJsonStrict(document);
  if (!definition) return Single("json", std::move(definition.error().message));

  // Built per call: nothing of an earlier validation is carried over.
  const RuleEnvironment env{PredicateKeysValidator, ConnectorLibraryValidator};
  ValidationResult result;

  if (!definition->Spec.get()->ValidatePayload(result, env)) return result;

  WalkState state{std::string(Definition::kRecordName), result, env};
  WalkRecord(*definition, state);
  return result;
}

}  // namespace loom
