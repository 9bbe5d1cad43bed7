#include "configuration/utils/clean.h"

#include "configuration/connectorconfig/credentials_decode.h"
#include "configuration/object/definition.h"
#include "configuration/object/from_json.h"
#include "configuration/v1/connector/connector.h"
#include "json/canonical.h"
#include "json/document.h"
#include "json/writer.h"
#include "record/record_writer.h"

namespace loom {
namespace {

constexpr std::string_view kCleanIndent = "  ";

// Replaces the connector's payload by the compact written form of its
// credentials record, so that unknown keys disappear from it too.
Expected<void> ReencodeCredentials(Definition& definition) {
  auto* connector = dynamic_cast<Connector*>(definition.Spec.get());
  if (connector == nullptr) return Unexpected("spec is not a connector");
  DecodedCredentials decoded = GetCredentials(*connector);
  if (decoded.error) return Unexpected(std::move(*decoded.error));
  if (!decoded.credentials) return Unexpected("invalid library specified");
  JsonWriter writer;
  decoded.credentials->WriteJson(writer);
  connector->Configuration.data = writer.Take();
  return Ok();
}

}  // namespace

Expected<CleanResult> Clean(std::string_view bytes, std::string_view version, bool pretty) {
  if (version != kSpecVersionV1) return Unexpected("version mismatch");

  // One parse serves the whole-input check, the comparison and the decode.
  JsonDocument input(bytes);
  TRY_ASSIGN(const JsonValue* input_value, input.WholeValue());
  TRY_ASSIGN(Definition definition, FromJson(input));
  if (definition.Kind == "Connector") TRY(ReencodeCredentials(definition));

  CleanResult result;
  result.output = RecordToJson(definition, pretty ? std::string(kCleanIndent) : std::string());

  JsonDocument output(result.output);
  TRY_ASSIGN(const JsonValue* output_value, output.WholeValue());
  result.modified = !SameCanonicalJson(*input_value, *output_value);
  return result;
}

}  // namespace loom
