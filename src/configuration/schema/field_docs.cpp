// Longer than 400 lines: the rules in words, the lookup of a field path and
// the text and JSON forms of an explanation all read the same field tables,
// and completion of the paths walks them as the lookup does; they change together.

#include "configuration/schema/field_docs.h"

#include <utility>

#include "json/writer.h"
#include "record/read_context.h"
#include "record/rule_check.h"
#include "record/value_read.h"
#include "util/visible_text.h"

namespace loom {
namespace {

// How deep completion follows nested records; the tables nest far less.
constexpr int kMaxPathDepth = 8;

// Calls itself for element types, so a list of 32-bit integers reads "list of whole number
// (32-bit)".
std::string TypeWords(const TypeShape& type) {
  switch (type.form) {
    case ValueForm::kText:
      return "text";
    case ValueForm::kBool:
      return "true or false";
    case ValueForm::kInteger:
      return type.max == INT32_MAX ? "whole number (32-bit)" : "whole number";
    case ValueForm::kDuration:
      return "duration in nanoseconds (whole number)";
    case ValueForm::kBytes:
      return "Base64 text";
    case ValueForm::kList:
      return "list of " + TypeWords(type.element());
    case ValueForm::kIntMap:
      return "map from whole numbers to " + TypeWords(type.element());
    case ValueForm::kTextMap:
      return "map of texts";
    case ValueForm::kRecord:
      return "object (" + std::string(type.record().name) + ")";
    case ValueForm::kBody:
      return "object (the kind's spec)";
  }
  return "value";
}

// The record a value holds, itself or as the elements of a list or map.
const RecordShape* RecordHeld(const TypeShape& type) {
  if (type.form == ValueForm::kRecord) return &type.record();
  if ((type.form == ValueForm::kList || type.form == ValueForm::kIntMap) &&
      type.element().form == ValueForm::kRecord) {
    return &type.element().record();
  }
  // A kBody field ends here too, because its record depends on the kind; callers put the kind's
  // body in its place. Only one level of list or map is looked through.
  return nullptr;
}

std::string Joined(const std::vector<std::string>& words, std::string_view separator) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += separator;
    out += word;
  }
  return out;
}

// One comparison rule in words, for the value the rule sees.
std::string Bound(RuleKind kind, const std::string& param, const TypeShape& type) {
  // The unit picks the phrasing: forms that have a size are counted ("at most 5 items"), and plain
  // numbers are compared by value ("5 or less").
  std::string unit;
  if (type.form == ValueForm::kText) unit = "characters";
  if (type.form == ValueForm::kList || type.form == ValueForm::kIntMap || type.form == ValueForm::kTextMap)
    unit = "items";
  if (type.form == ValueForm::kBytes) unit = "bytes";
  const std::string n = FormatRuleNumber(param);
  // Drops the plural "s", so a maximum of 1 on a text reads "at most 1 character".
  if (param == "1" && !unit.empty()) unit.pop_back();
  if (unit.empty()) {
    switch (kind) {
      case RuleKind::kGt:
        return "greater than " + n;
      case RuleKind::kLt:
        return "less than " + n;
      case RuleKind::kLte:
      case RuleKind::kMax:
        return n + " or less";
      // Covers kGte and kMin, the only other kinds RuleWords passes in.
      default:
        return n + " or greater";
    }
  }
  switch (kind) {
    case RuleKind::kGt:
      return "more than " + n + " " + unit;
    case RuleKind::kLt:
      return "fewer than " + n + " " + unit;
    case RuleKind::kLte:
    case RuleKind::kMax:
      return "at most " + n + " " + unit;
    default:
      return "at least " + n + " " + unit;
  }
}

// The field's rules in words, in order; the allowed values go to `allowed`.
std::vector<std::string> RuleWords(const FieldShape& field, const RecordShape& record,
                                   std::vector<std::string>& allowed) {
  const RuleList& rules = *field.rules;
  if (rules.skip) return {"not checked by loom validate"};
  // Rules standing on a record field get no words here. DocOf still works out whether the field is
  // required, since it does not rely on these words.
  if (field.type.form == ValueForm::kRecord) return {};
  std::vector<std::string> out;
  // The rules after "omitempty" or "dive" go on one line behind it.
  std::string prefix;
  std::vector<std::string> group;
  // Ends the current line. On a text, "omitempty" followed by a minimum of 2 and a maximum of 5
  // gives the single entry "when not empty: at least 2 characters, at most 5 characters". Rules
  // before any prefix skip the group and become entries of their own.
  auto flush = [&] {
    if (!group.empty()) out.push_back(prefix + Joined(group, ", "));
    group.clear();
  };
  // The type the current rule applies to. It moves to the element at "dive", so on a list of texts
  // a maximum of 3 before it means "at most 3 items" and a maximum of 10 after it "at most 10
  // characters".
  const TypeShape* seen = &field.type;
  for (const Rule& rule : rules.rules) {
    std::string words;
    switch (rule.kind) {
      case RuleKind::kRequired:
        words = "required";
        break;
      case RuleKind::kOmitEmpty:
        flush();
        prefix = "when not empty: ";
        continue;
      case RuleKind::kDive:
        // The group has to go out before the prefix changes, or its words would appear under the
        // new one.
        flush();
        if (seen->element != nullptr) seen = &seen->element();
        prefix = "each element: ";
        if (seen->form == ValueForm::kRecord) words = "checked by its own rules";
        break;
      case RuleKind::kOneOf:
        allowed = rule.words;
        // AppendListed compares with this exact text, and with "required", to avoid telling the
        // same thing twice. A change of wording has to be made in both places.
        words = "one of the allowed values";
        break;
      case RuleKind::kGt:
      case RuleKind::kGte:
      case RuleKind::kMin:
      case RuleKind::kLt:
      case RuleKind::kLte:
      case RuleKind::kMax:
        words = Bound(rule.kind, rule.param, *seen);
        break;
      case RuleKind::kLowercase:
        words = "lower case: no capital letters";
        break;
      case RuleKind::kNumeric:
        words = "a decimal number, such as 42 or 3.5";
        break;
      case RuleKind::kRequiredWith: {
        std::vector<std::string> keys;
        // The rule lists siblings by field name, while a document's author knows their keys, so
        // each name is translated. Siblings keyed a and b give "required when a or b is given".
        for (const std::string& name : rule.words) {
          for (const FieldShape& sibling : record.fields) {
            if (sibling.name == name) keys.emplace_back(sibling.key);
          }
        }
        words = "required when " + Joined(keys, " or ") + " is given";
        break;
      }
      case RuleKind::kPredicateKey:
        words = "a registered predicate key, or charge.label. followed by a label name";
        break;
      case RuleKind::kConnectorLibrary:
        words = "a connector library id";
        break;
      default:
        words = rule.name;
        break;
    }
    // A "dive" into elements that are not records has no words of its own; it only sets the prefix
    // for the rules after it.
    if (words.empty()) continue;
    if (prefix.empty()) {
      out.push_back(std::move(words));
    } else {
      group.push_back(std::move(words));
    }
  }
  // Without this the last group would be lost, since nothing follows it to end its line.
  flush();
  return out;
}

FieldDoc DocOf(const DocumentModel& model, const RecordShape& record, const FieldShape& field,
               std::string path, const RecordShape* body) {
  // `body` matters only for a kBody field, whose shape cannot tell which record it holds. Callers
  // that describe credentials pass null.
  FieldDoc doc;
  doc.path = std::move(path);
  doc.key = field.key;
  doc.type = TypeWords(field.type);
  // Compares addresses, so only the model's own envelope table counts. For other records, whether
  // a field is required comes from zero_passes alone.
  const bool envelope = &record == model.envelope;
  // A document without a kind or a spec does not decode.
  doc.required = (envelope && (field.name == "Kind" || field.type.form == ValueForm::kBody)) ||
                 !field.zero_passes(*field.rules, 0, false, model.env);
  doc.secret = field.secure;
  doc.rules = RuleWords(field, record, doc.allowed);
  // Has to follow RuleWords, whose result is replaced here: the allowed kinds come from the model,
  // so a newly registered kind appears without a change to the field's rules.
  if (envelope && field.name == "Kind") {
    for (const KindModel& kind : model.kinds) doc.allowed.push_back(kind.kind);
    doc.rules = {"required", "one of the allowed values"};
  }
  // A secure field's template value is withheld, so neither output form can print it.
  if (!field.secure) doc.default_json = std::string(model.DefaultOf(record, field.key));
  doc.description = field.description;
  doc.record = field.type.form == ValueForm::kBody ? body : RecordHeld(field.type);
  // Marks the payload field, which lets Explain switch to a library's record and ExplanationText
  // add its hint on --library.
  doc.credentials = &record == model.connector && field.name == "Configuration";
  return doc;
}

std::vector<FieldDoc> DocsOf(const DocumentModel& model, const RecordShape& record, const std::string& base,
                             const RecordShape* body) {
  // Describes one level only. A field that holds a record carries a pointer to it in its doc, and
  // its own fields are listed when its path is explained.
  std::vector<FieldDoc> out;
  for (const FieldShape& field : record.fields) {
    out.push_back(DocOf(model, record, field, base + "." + std::string(field.key), body));
  }
  return out;
}

// The field of `record` keyed `key`, exactly or else without regard to case.
const FieldShape* FindField(const RecordShape& record, std::string_view key) {
  // Two passes let an exact match win over an earlier field that differs only in case.
  for (const FieldShape& field : record.fields) {
    if (field.key == key) return &field;
  }
  for (const FieldShape& field : record.fields) {
    if (record_reader::KeysEqualFold(field.key, key)) return &field;
  }
  return nullptr;
}

std::vector<std::string> KeysOf(const RecordShape& record) {
  std::vector<std::string> keys;
  for (const FieldShape& field : record.fields) keys.emplace_back(field.key);
  return keys;
}

std::vector<std::string> Segments(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  // The "<=" keeps empty segments: "a." gives "a" and "", and an empty text gives one empty
  // segment. A trailing dot is thus looked up as a word of its own instead of being ignored.
  while (start <= text.size()) {
    size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) dot = text.size();
    out.emplace_back(text.substr(start, dot - start));
    start = dot + 1;
  }
  return out;
}

// The kind `path` starts with: the longest kind followed by the end or a dot.
const KindModel* KindOf(const DocumentModel& model, std::string_view path) {
  const KindModel* best = nullptr;
  for (const KindModel& kind : model.kinds) {
    // Kinds may contain dots, so the path cannot simply be cut at the first one. With kinds "a.b"
    // and "a.b.c", the path "a.b.c.x" matches both and the longer wins, while "a.bx" matches
    // neither. The size test comes first so that the index stays inside the path.
    if (path.starts_with(kind.kind) && (path.size() == kind.kind.size() || path[kind.kind.size()] == '.')) {
      if (best == nullptr || kind.kind.size() > best->kind.size()) best = &kind;
    }
  }
  return best;
}

ExplainLookup Unknown(std::string what, std::string word, std::string within,
                      std::vector<std::string> candidates) {
  ExplainLookup lookup;
  lookup.what = std::move(what);
  lookup.word = std::move(word);
  lookup.within = std::move(within);
  lookup.candidates = std::move(candidates);
  return lookup;
}

std::vector<std::string> LibraryIds(const DocumentModel& model) {
  std::vector<std::string> ids;
  for (const LibraryModel& library : model.libraries) ids.push_back(library.id);
  return ids;
}

ExplainLookup Found(Explanation explanation) {
  ExplainLookup lookup;
  lookup.found = std::move(explanation);
  return lookup;
}

// The credentials of `id`, or one of their fields named by `rest`.
ExplainLookup ExplainLibrary(const DocumentModel& model, const std::string& kind, const std::string& id,
                             const std::vector<std::string>& rest) {
  // Ids must match exactly, unlike field keys, which FindField also accepts in another case.
  const LibraryModel* library = model.FindLibrary(id);
  if (library == nullptr) return Unknown("library", id, "", LibraryIds(model));
  std::string base = kind + ".credentials." + library->id;
  const RecordShape* record = library->credentials;
  // `record` and `base` advance together, so a failed lookup names the deepest place reached and
  // offers the keys valid there.
  for (size_t i = 0; i < rest.size(); ++i) {
    const FieldShape* field = FindField(*record, rest[i]);
    if (field == nullptr) return Unknown("field", rest[i], base, KeysOf(*record));
    // Built from the declared key, so the title shows the proper spelling even when the path was
    // typed in another case.
    std::string path = base + "." + std::string(field->key);
    if (i + 1 == rest.size()) {
      Explanation e;
      e.title = path;
      e.field = DocOf(model, *record, *field, path, nullptr);
      e.summary = e.field->description;
      if (e.field->record) e.fields = DocsOf(model, *e.field->record, path, nullptr);
      return Found(std::move(e));
    }
    const RecordShape* inner = RecordHeld(field->type);
    // A plain value has nothing below it, so the next segment is reported without candidates. That
    // segment exists, because the last one was handled above.
    if (inner == nullptr) return Unknown("field", rest[i + 1], path, {});
    record = inner;
    base = std::move(path);
  }
  // Reached only when `rest` is empty, as the last segment returns from inside the loop.
  Explanation e;
  e.title = base;
  e.summary = "The credentials of the " + library->id + " library, carried Base64 encoded in a " + kind +
              "'s spec.configuration";
  e.fields = DocsOf(model, *record, base, nullptr);
  return Found(std::move(e));
}

void CollectPaths(const RecordShape& record, const std::string& base, int depth,
                  std::vector<std::string>& out) {
  // Bounds the recursion should a record contain itself. Callers start at depth 1, so fields are
  // listed down to depth 8.
  if (depth > kMaxPathDepth) return;
  for (const FieldShape& field : record.fields) {
    std::string path = base + "." + std::string(field.key);
    out.push_back(path);
    // Fields of list and map elements follow the field's key directly, without an index
    // ("items.name"), which is the form Explain resolves.
    if (const RecordShape* inner = RecordHeld(field.type)) CollectPaths(*inner, path, depth + 1, out);
  }
}

void WriteDoc(JsonWriter& w, const FieldDoc& doc) {
  w.BeginObject();
  w.Key("path");
  w.String(doc.path);
  w.Key("key");
  w.String(doc.key);
  w.Key("type");
  w.String(doc.type);
  w.Key("required");
  w.Bool(doc.required);
  w.Key("secret");
  w.Bool(doc.secret);
  w.Key("rules");
  w.BeginArray();
  for (const std::string& rule : doc.rules) w.String(rule);
  w.EndArray();
  w.Key("allowed");
  w.BeginArray();
  for (const std::string& value : doc.allowed) w.String(value);
  w.EndArray();
  w.Key("default");
  // "default" is written even when there is none, as null, so each doc has the same members.
  if (doc.default_json.empty()) {
    w.Null();
  } else {
    // The default is already JSON text. Passing it to String would quote it a second time, turning
    // "x" with its quotes into an escaped string.
    w.RawValue(doc.default_json);
  }
  w.Key("description");
  w.String(doc.description);
  w.EndObject();
}

// "key (type, required, secret)" and the lines under it.
void AppendListed(std::string& out, const FieldDoc& doc) {
  out += "  " + VisibleText(doc.key) + " (" + doc.type;
  if (doc.required) out += ", required";
  if (doc.secret) out += ", secret";
  out += ")\n";
  out += "      " + VisibleText(doc.description) + "\n";
  std::vector<std::string> rules;
  for (const std::string& rule : doc.rules) {
    // The heading already says "required", and the allowed values get their own line below. Only
    // whole entries are compared, so "when not empty: one of the allowed values" stays.
    if (rule != "required" && rule != "one of the allowed values") rules.push_back(rule);
  }
  if (!rules.empty()) out += "      rules: " + VisibleText(Joined(rules, "; ")) + "\n";
  if (!doc.allowed.empty()) out += "      one of: " + VisibleText(Joined(doc.allowed, ", ")) + "\n";
  if (!doc.default_json.empty()) out += "      in templates: " + VisibleText(doc.default_json) + "\n";
}

}  // namespace

// Resolves the kind first, then treats three cases in order: a bare kind, a connector's
// "credentials" paths, and a walk from the envelope down. A failure at any step returns the word
// that did not fit and, where there are some, the candidates for its place.
ExplainLookup Explain(const DocumentModel& model, std::string_view path, std::string_view library) {
  const KindModel* kind = KindOf(model, path);
  if (kind == nullptr) {
    std::vector<std::string> kinds;
    for (const KindModel& k : model.kinds) kinds.push_back(k.kind);
    std::string word(path);
    // The longest kind has a dot of its own, so the whole word is compared first.
    return Unknown("kind", word, "", kinds);
  }
  const RecordShape* body = kind->Body();
  std::vector<std::string> rest;
  // The extra 1 skips the dot, which KindOf has made sure stands there. A path that ends in that
  // dot gives one empty segment and so is not taken for the bare kind.
  if (path.size() > kind->kind.size()) rest = Segments(path.substr(kind->kind.size() + 1));

  // A bare kind lists the fields of its spec rather than those of the envelope. Their paths
  // include ".spec", so each can be passed back to Explain as it stands.
  if (rest.empty()) {
    Explanation e;
    e.title = kind->kind;
    e.summary = "The fields of the spec of a " + kind->kind + " document (specVersion v1)";
    e.fields = DocsOf(model, *body, kind->kind + ".spec", body);
    return Found(std::move(e));
  }
  // "credentials" here is a segment of the path language and is matched exactly, before the
  // envelope's fields are tried. Indexing `rest` is fine because the empty case has returned
  // above.
  if (body == model.connector && rest[0] == "credentials") {
    if (rest.size() == 1) {
      // The separate library argument counts only when the path names no library; in
      // "KIND.credentials.ID" the id in the path is used instead.
      if (!library.empty()) return ExplainLibrary(model, kind->kind, std::string(library), {});
      return Unknown("library", "", kind->kind + ".credentials", LibraryIds(model));
    }
    return ExplainLibrary(model, kind->kind, rest[1], std::vector<std::string>(rest.begin() + 2, rest.end()));
  }

  const RecordShape* record = model.envelope;
  std::string base = kind->kind;
  for (size_t i = 0; i < rest.size(); ++i) {
    const FieldShape* field = FindField(*record, rest[i]);
    if (field == nullptr) return Unknown("field", rest[i], base, KeysOf(*record));
    std::string at = base + "." + std::string(field->key);
    // A kBody field leads into the body chosen for this kind, which RecordHeld cannot know.
    const RecordShape* inner = field->type.form == ValueForm::kBody ? body : RecordHeld(field->type);
    if (i + 1 == rest.size()) {
      FieldDoc doc = DocOf(model, *record, *field, at, body);
      // With a library given, the encoded payload field is explained as that library's record,
      // with the same result as the "credentials" path.
      if (doc.credentials && !library.empty())
        return ExplainLibrary(model, kind->kind, std::string(library), {});
      Explanation e;
      e.title = at;
      e.summary = doc.description;
      if (inner != nullptr) e.fields = DocsOf(model, *inner, at, body);
      // Moved last, because the summary above is still read from `doc`.
      e.field = std::move(doc);
      return Found(std::move(e));
    }
    if (inner == nullptr) return Unknown("field", rest[i + 1], at, {});
    record = inner;
    base = std::move(at);
  }
  return Unknown("field", "", base, {});
}

std::string ExplanationText(const Explanation& explanation) {
  std::string out = VisibleText(explanation.title) + "\n";
  if (!explanation.summary.empty()) out += VisibleText(explanation.summary) + "\n";
  // Set only when the path ended at a field. A bare kind or a library's whole credentials go
  // straight to the list of fields.
  if (const auto& doc = explanation.field) {
    out += "\n";
    out += "  type:         " + doc->type + "\n";
    out += std::string("  required:     ") + (doc->required ? "yes" : "no") + "\n";
    out += std::string("  secret:       ") + (doc->secret ? "yes, never shown by loom" : "no") + "\n";
    // Unlike the list below, this block prints all rule entries, including "required".
    if (!doc->rules.empty()) out += "  rules:        " + VisibleText(Joined(doc->rules, "; ")) + "\n";
    if (!doc->allowed.empty()) out += "  allowed:      " + VisibleText(Joined(doc->allowed, ", ")) + "\n";
    if (!doc->default_json.empty()) out += "  in templates: " + VisibleText(doc->default_json) + "\n";
    if (doc->credentials) {
      out +=
          "  credentials:  the JSON of the library's credentials record, Base64 encoded; add --library "
          "LIBRARY "
          "to list its fields\n";
    }
  }
  if (!explanation.fields.empty()) {
    out += "\nFields:\n";
    for (const FieldDoc& doc : explanation.fields) AppendListed(out, doc);
  }
  return out;
}

// The title is written under "path". "field" is left out when no single field was explained, while
// "fields" is an array even when empty.
std::string ExplanationJson(const Explanation& explanation) {
  JsonWriter w("  ", JsonEscapes::kDisplay);
  w.BeginObject();
  w.Key("path");
  w.String(explanation.title);
  w.Key("summary");
  w.String(explanation.summary);
  if (explanation.field) {
    w.Key("field");
    WriteDoc(w, *explanation.field);
  }
  w.Key("fields");
  w.BeginArray();
  for (const FieldDoc& doc : explanation.fields) WriteDoc(w, doc);
  w.EndArray();
  w.EndObject();
  return w.Take() + "\n";
}

// Gives the paths that may continue `word`, without narrowing them to those that start with it.
// Until the word goes past a kind's name, only kinds are offered; after that, the paths of that
// one kind.
std::vector<std::string> ExplainPaths(const DocumentModel& model, std::string_view word) {
  std::vector<std::string> out;
  const KindModel* kind = KindOf(model, word);
  if (kind == nullptr || word.size() == kind->kind.size()) {
    for (const KindModel& k : model.kinds) {
      out.push_back(k.kind);
      // The form with a dot lets a completed kind be carried on into its fields. An empty word
      // gets the plain kinds only.
      if (!word.empty() && k.kind.starts_with(word)) out.push_back(k.kind + ".");
    }
    return out;
  }
  const RecordShape* body = kind->Body();
  for (const FieldShape& field : model.envelope->fields) {
    std::string path = kind->kind + "." + std::string(field.key);
    out.push_back(path);
    // Makes the same choice of record as Explain, so that the paths offered here can be looked up
    // there.
    const RecordShape* inner = field.type.form == ValueForm::kBody ? body : RecordHeld(field.type);
    if (inner != nullptr) CollectPaths(*inner, path, 1, out);
  }
  // These paths are no fields of the envelope; they mirror the "credentials" branch of Explain,
  // once for each library.
  if (body == model.connector) {
    for (const LibraryModel& library : model.libraries) {
      std::string path = kind->kind + ".credentials." + library.id;
      out.push_back(path);
      CollectPaths(*library.credentials, path, 1, out);
    }
  }
  return out;
}

}  // namespace loom
