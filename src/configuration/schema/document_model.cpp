/*
 * Builds a description of the documents from the registered kinds, the library list and the
 * templates, and answers lookups in it. ModelOf gathers the record shapes first, then writes each
 * template as JSON and walks that JSON beside the matching shape, collecting the values seen under
 * each "Record.key". Defaults then keeps the keys for which one meaningful value was seen. The
 * model points at the shapes instead of copying them, so they have to outlive it.
 */
#include "configuration/schema/document_model.h"

#include <set>

#include "configuration/connectorconfig/credentials_decode.h"
#include "configuration/connectorconfig/library.h"
#include "configuration/connectorconfig/library_ids.h"
#include "configuration/object/definition.h"
#include "configuration/selector/predicate_keys_validator.h"
#include "configuration/templates/templates.h"
#include "configuration/v1/connector/connector.h"
#include "json/document.h"
#include "json/writer.h"
#include "record/record_writer.h"
#include "util/split.h"

namespace loom {
namespace {

// The texts, numbers and flags that templates write, per "Record.key".
using Written = std::map<std::string, std::set<std::string>, std::less<>>;

// Keeps values of different types apart in one set: the text "0" keeps its quotes, the number 0
// has none. Whatever is not a string, flag or 64-bit integer would become null, but CollectValue
// filters those out first.
std::string Compact(const JsonValue& v) {
  JsonWriter w;
  if (v.IsString()) {
    w.String(std::string_view(v.GetString(), v.GetStringLength()));
  } else if (v.IsBool()) {
    w.Bool(v.GetBool());
  } else if (v.IsInt64()) {
    w.Int(v.GetInt64());
  } else {
    w.Null();
  }
  return w.Take();
}

void Collect(const JsonValue& object, const RecordShape& shape, Written& written);

// The declared form decides how a value is walked. Records inside lists and maps are collected
// under their own record's name, so all elements pool their values; lists and maps of plain values
// add nothing.
void CollectValue(const JsonValue& v, const TypeShape& type, const std::string& where, Written& written) {
  switch (type.form) {
    case ValueForm::kText:
    case ValueForm::kBool:
    case ValueForm::kInteger:
    case ValueForm::kDuration:
      if (v.IsString() || v.IsBool() || v.IsInt64()) written[where].insert(Compact(v));
      break;
    case ValueForm::kRecord:
      if (v.IsObject()) Collect(v, type.record(), written);
      break;
    case ValueForm::kList:
      if (v.IsArray() && type.element().form == ValueForm::kRecord) {
        for (const auto& element : v.GetArray()) CollectValue(element, type.element(), where, written);
      }
      break;
    case ValueForm::kIntMap:
      if (v.IsObject() && type.element().form == ValueForm::kRecord) {
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it)
          CollectValue(it->value, type.element(), where, written);
      }
      break;
    default:
      break;
  }
}

// A key the object lacks is skipped, so a field is judged only by the templates that write it. A
// record reached along two paths shares its entries, because the key is the record's name and not
// the path.
void Collect(const JsonValue& object, const RecordShape& shape, Written& written) {
  for (const FieldShape& field : shape.fields) {
    auto member = object.FindMember(rapidjson::StringRef(field.key.data(), field.key.size()));
    if (member == object.MemberEnd()) continue;
    CollectValue(member->value, field.type, std::string(shape.name) + "." + std::string(field.key), written);
  }
}

// Text that does not parse, or is not an object, adds nothing and raises no error.
void CollectJson(const std::string& text, const RecordShape& shape, Written& written) {
  JsonDocument document(text);
  auto value = document.WholeValue();
  if (value && (*value)->IsObject()) Collect(**value, shape, written);
}

// One value written everywhere, neither zero nor the placeholder.
std::map<std::string, std::string, std::less<>> Defaults(const Written& written) {
  std::map<std::string, std::string, std::less<>> out;
  const std::string placeholder = "\"" + std::string(kPlaceholder) + "\"";
  for (const auto& [where, values] : written) {
    // Templates that disagree give no default: the set {5, 7} is dropped, while {5} goes on to the
    // next test.
    if (values.size() != 1) continue;
    const std::string& value = *values.begin();
    if (value == placeholder || value == "\"\"" || value == "0" || value == "false" || value == "null")
      continue;
    out.emplace(where, value);
  }
  return out;
}

}  // namespace

// Prefers the v1 record, then the one under kDefaultVersion, then the first. Null comes back only
// for a kind without bodies, and ModelOf adds no such kind.
const RecordShape* KindModel::Body() const {
  for (const KindBody& body : bodies) {
    if (body.version == kSpecVersionV1) return body.body;
  }
  for (const KindBody& body : bodies) {
    if (body.version == kDefaultVersion) return body.body;
  }
  return bodies.empty() ? nullptr : bodies.front().body;
}

const KindModel* DocumentModel::FindKind(std::string_view kind) const {
  for (const KindModel& model : kinds) {
    if (model.kind == kind) return &model;
  }
  return nullptr;
}

const LibraryModel* DocumentModel::FindLibrary(std::string_view id) const {
  for (const LibraryModel& library : libraries) {
    if (library.id == id) return &library;
  }
  return nullptr;
}

// The view points into the defaults map, so it must not be used after the model is gone or its map
// has changed.
std::string_view DocumentModel::DefaultOf(const RecordShape& record, std::string_view key) const {
  auto it = defaults.find(std::string(record.name) + "." + std::string(key));
  return it == defaults.end() ? std::string_view() : std::string_view(it->second);
}

DocumentModel ModelOf(const KindRegistry& registry) {
  DocumentModel model;
  model.envelope = &ShapeOf<Definition>();
  model.connector = &ShapeOf<Connector>();
  model.env = RuleEnvironment{PredicateKeysValidator, ConnectorLibraryValidator};
  for (const auto& [kind, versions] : registry.kindHandlers) {
    KindModel entry{kind, {}};
    for (const auto& [version, factory] : versions) {
      if (factory == nullptr) continue;
      // The object the factory makes is gone after this statement, so the shape must not be part
      // of it.
      entry.bodies.push_back({version, &factory()->Shape()});
    }
    if (!entry.bodies.empty()) model.kinds.push_back(std::move(entry));
  }
  for (std::string_view id : SplitText(LibraryIdList(), ' ')) {
    auto record = GetCredential(id);
    if (record) model.libraries.push_back({std::string(id), &(*record)->Shape()});
  }

  Written written;
  for (const TemplateRow& row : TemplateRows()) {
    // This build stays here for its shape and credentials; the envelope below gets a second build,
    // which it takes over.
    std::unique_ptr<Specification> body = row.Build();
    JsonWriter writer;
    body->WriteJson(writer);
    CollectJson(writer.Take(), body->Shape(), written);
    // The envelope as generate writes it around the body.
    Definition definition = DefinitionFromSpec(row.Build());
    definition.Selector = buildSelector();
    // The body inside the envelope is not walked again, since CollectValue ignores the kBody form.
    CollectJson(RecordToJson(definition), *model.envelope, written);
    if (auto* connector = dynamic_cast<Connector*>(body.get())) {
      DecodedCredentials decoded = GetCredentials(*connector);
      if (decoded.credentials && !decoded.error) {
        JsonWriter credentials;
        decoded.credentials->WriteJson(credentials);
        CollectJson(credentials.Take(), decoded.credentials->Shape(), written);
      }
    }
  }
  model.defaults = Defaults(written);
  return model;
}

}  // namespace loom
