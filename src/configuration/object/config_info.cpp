/*
 * Reads a document's header fields without decoding its typed body.
 */
#include "configuration/object/config_info.h"

#include "record/read_context.h"
#include "record/record_reader.h"

namespace loom {

Expected<ConfigInfo> GetInfo(std::string_view bytes) {
  JsonDocument document(bytes);
  return GetInfo(document);
}

Expected<ConfigInfo> GetInfo(const JsonDocument& document) {
  TRY_ASSIGN(const JsonValue* value, document.WholeValue());
  ConfigInfo info;
  // The false turns strict reading off, so keys outside the header, such as spec, do not fail the
  // read.
  ReadContext ctx{false, {ConfigInfo::kRecordName}};
  TRY(ReadValue(*value, info, ctx));
  return info;
}

}  // namespace loom
