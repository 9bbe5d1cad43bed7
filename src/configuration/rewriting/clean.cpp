/*
 * Decodes a configuration document into its records, has the body clean its payload, writes the
 * records back as JSON and compares input and output to tell whether the content changed.
 */
#include "configuration/rewriting/clean.h"

#include "configuration/object/definition.h"
#include "configuration/object/from_json.h"
#include "json/canonical.h"
#include "json/document.h"
#include "json/writer.h"
#include "record/record_writer.h"

namespace loom {
namespace {

constexpr std::string_view kCleanIndent = "  ";

}  // namespace

Expected<CleanResult> Clean(std::string_view bytes, std::string_view version, bool pretty) {
  if (version != kSpecVersionV1) return Unexpected("version mismatch");

  // One parse serves the whole-input check, the comparison and the decode.
  JsonDocument input(bytes);
  TRY_ASSIGN(const JsonValue* input_value, input.WholeValue());
  TRY_ASSIGN(Definition definition, FromJson(input));
  // Has to come before the records are written, because the output is taken from the definition as
  // it stands at that point.
  TRY(definition.Spec.get()->CleanPayload());

  CleanResult result;
  result.output = RecordToJson(definition, pretty ? std::string(kCleanIndent) : std::string());

  // The written text is parsed again because the comparison works on parsed values, not on bytes.
  JsonDocument output(result.output);
  TRY_ASSIGN(const JsonValue* output_value, output.WholeValue());
  result.modified = !SameCanonicalJson(*input_value, *output_value);
  return result;
}

}  // namespace loom
