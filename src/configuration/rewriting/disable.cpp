/*
 * Decodes a document into its records, overwrites one metadata flag whatever it held before, and
 * writes the records back, refusing other versions before decoding.
 */
#include "configuration/rewriting/disable.h"

#include "configuration/object/definition.h"
#include "configuration/object/from_json.h"
#include "record/record_writer.h"

namespace loom {

Expected<std::string> Disable(bool disabled, std::string_view bytes, std::string_view version) {
  if (version != kSpecVersionV1) return Unexpected("invalid config version");
  TRY_ASSIGN(Definition definition, FromJson(bytes));
  definition.MetaData.Disabled = disabled;
  return RecordToJson(definition);
}

}  // namespace loom
