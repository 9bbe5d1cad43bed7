#include "configuration/object/from_json.h"

#include <string>

#include "record/read_context.h"
#include "record/record_reader.h"
#include "util/visible_text.h"

namespace loom {
namespace {

// The kind and version are the document's own text, which may hold any
// character a JSON string can escape: they are shown with their controls
// spelled out, as every output prints this message.
std::string NotImplementedText(std::string_view kind, std::string_view version) {
  std::string message = "kind:`";
  message.append(VisibleText(kind)).append("`, version:`").append(VisibleText(version));
  message.append("` has not been implemented");
  return message;
}

Unexpected NotImplemented(std::string_view kind, std::string_view version) {
  return Unexpected(NotImplementedText(kind, version));
}

}  // namespace

bool IsKindRefusal(std::string_view message, std::string_view kind, std::string_view version) {
  return message == NotImplementedText(kind, version);
}

Expected<std::unique_ptr<Specification>> jsonSpecToObj(std::string_view kind, std::string_view version,
                                                       const JsonValue* raw, bool strict,
                                                       const KindRegistry& registry) {
  auto [factory, found] = getKindHandlerFunc(kind, version, registry);
  if (!found || factory == nullptr) return NotImplemented(kind, version);
  std::unique_ptr<Specification> body = factory();
  // An absent or null body has nothing to read, as an empty input has.
  if (raw == nullptr) return Unexpected("EOF");
  // Type errors name the body by the document's kind.
  ReadContext ctx{strict, {kind}};
  TRY(body->ReadJson(*raw, ctx));
  return body;
}

Expected<std::unique_ptr<Specification>> jsonSpecToObj(std::string_view kind, std::string_view version,
                                                       std::string_view raw_text, bool strict,
                                                       const KindRegistry& registry) {
  JsonDocument document(raw_text);
  auto value = document.FirstValue();
  const JsonValue* raw = nullptr;
  if (value) {
    raw = (*value)->IsNull() ? nullptr : *value;
  } else if (raw_text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
    // Malformed text is reported after the kind lookup, as an empty body is.
    auto [factory, found] = getKindHandlerFunc(kind, version, registry);
    if (!found || factory == nullptr) return NotImplemented(kind, version);
    return Unexpected(std::move(value.error()));
  }
  return jsonSpecToObj(kind, version, raw, strict, registry);
}

Expected<Definition> jsonToObj(const JsonDocument& document, bool strict, const KindRegistry& registry) {
  TRY_ASSIGN(const JsonValue* value, document.FirstValue());
  Definition definition;
  ReadContext ctx{strict, {Definition::kRecordName}};
  TRY(ReadValue(*value, definition, ctx));
  TRY_ASSIGN(std::unique_ptr<Specification> body,
             jsonSpecToObj(definition.Kind, definition.SpecVersion, definition.Spec.raw(), strict, registry));
  definition.Spec.reset(std::move(body));
  return definition;
}

Expected<Definition> jsonToObj(std::string_view bytes, bool strict, const KindRegistry& registry) {
  JsonDocument document(bytes);
  return jsonToObj(document, strict, registry);
}

Expected<Definition> FromJson(std::string_view bytes) { return jsonToObj(bytes, false); }
Expected<Definition> FromJson(const JsonDocument& document) { return jsonToObj(document, false); }
Expected<Definition> FromJsonStrict(std::string_view bytes) { return jsonToObj(bytes, true); }
Expected<Definition> FromJsonStrict(const JsonDocument& document, const KindRegistry& registry) {
  return jsonToObj(document, true, registry);
}

}  // namespace loom
