// Longer than 400 lines: one builder walks the field and rule tables and
// writes every kind's schema; its steps (types, rules, records, variants of a
// key's case) call one another and share its state.

#include "configuration/schema/json_schema.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "configuration/selector/key_register.h"
#include "configuration/selector/predicate_keys_validator.h"
#include "json/writer.h"
#include "record/duration_text.h"
#include "record/rule_check.h"

namespace loom {
namespace {

// From this dialect on, keywords beside "$ref" are applied together with it. Build relies on that
// when it puts "$ref" next to the title, description and "$defs".
constexpr std::string_view kDialect = "https://json-schema.org/draft/2020-12/schema";

// This text is written into every schema and tells its readers which checks are left out.
// ValueRules decides what is left out, so a change to the rules it states may need a change here.
constexpr std::string_view kTopDescription =
    "A PayLoom configuration document as loom reads it. This schema is a first check for editors and CI; "
    "loom validate is the authority. It leaves to loom validate the rules it cannot state exactly: fields "
    "required only when another field is given (required_with), the rules of secret fields beyond being "
    "given, lengths of Base64 payloads, and the decoded credentials of a connector, which it describes "
    "through contentSchema. Keys are matched as loom matches them, also in another letter case; the "
    "values of a record whose keys are not all written as here are checked for their type only.";

// A JSON value with members in the order they are set, written with loom's
// writer so that the same schema is the same bytes.
class Node {
 public:
  enum class Type { kNull, kBool, kInt, kRaw, kString, kArray, kObject };

  Node() = default;
  static Node Object() { return Node(Type::kObject); }
  static Node Array() { return Node(Type::kArray); }
  static Node Text(std::string_view text) {
    Node n(Type::kString);
    n.text_ = std::string(text);
    return n;
  }
  static Node Int(int64_t value) {
    Node n(Type::kInt);
    n.int_ = value;
    return n;
  }
  // The token is written as it stands, without quoting or checking, so it must already be valid
  // JSON. Defaults from the model and fractional numbers take this way.
  static Node Raw(std::string token) {
    Node n(Type::kRaw);
    n.text_ = std::move(token);
    return n;
  }
  static Node Bool(bool value) {
    Node n(Type::kBool);
    n.int_ = value ? 1 : 0;
    return n;
  }
  static Node Null() { return Node(Type::kNull); }
  static Node Texts(const std::vector<std::string>& texts) {
    Node n = Array();
    for (const std::string& t : texts) n.Push(Text(t));
    return n;
  }

  bool IsObject() const { return type_ == Type::kObject; }
  // Tells something only of objects and arrays: a scalar has neither members nor elements and so
  // counts as empty. For a schema, empty means that it accepts every value.
  bool Empty() const { return members_.empty() && elements_.empty(); }
  size_t Size() const { return members_.size(); }

  /// Sets `key`, replacing a member of that name in its place.
  Node& Set(std::string_view key, Node value) {
    for (auto& [k, v] : members_) {
      if (k == key) {
        v = std::move(value);
        return v;
      }
    }
    // Members live in a vector, so the returned reference, like a pointer from Find, holds only
    // until the next member is added.
    members_.emplace_back(std::string(key), std::move(value));
    return members_.back().second;
  }
  Node* Find(std::string_view key) {
    for (auto& [k, v] : members_) {
      if (k == key) return &v;
    }
    return nullptr;
  }
  const Node* Find(std::string_view key) const {
    for (const auto& [k, v] : members_) {
      if (k == key) return &v;
    }
    return nullptr;
  }
  /// Adds the constraint `key` to a schema; a second one of the same name
  /// goes into "allOf", so that both hold.
  void Constrain(std::string_view key, Node value) {
    // Two rules can end in the same keyword. Lowercase and numeric both give "pattern": the first
    // stays in the schema itself and the second becomes {"pattern": ...} inside "allOf". A plain
    // Set would drop the first.
    if (Find(key) == nullptr) {
      Set(key, std::move(value));
      return;
    }
    Node extra = Object();
    extra.Set(key, std::move(value));
    Node* all = Find("allOf");
    if (all == nullptr) all = &Set("allOf", Array());
    all->Push(std::move(extra));
  }
  void Push(Node value) { elements_.push_back(std::move(value)); }
  std::vector<Node>& Elements() { return elements_; }
  const std::vector<std::pair<std::string, Node>>& Members() const { return members_; }

  void Write(JsonWriter& w) const {
    switch (type_) {
      case Type::kNull:
        w.Null();
        break;
      case Type::kBool:
        w.Bool(int_ != 0);
        break;
      case Type::kInt:
        w.Int(int_);
        break;
      case Type::kRaw:
        w.RawValue(text_);
        break;
      case Type::kString:
        w.String(text_);
        break;
      case Type::kArray:
        w.BeginArray();
        for (const Node& e : elements_) e.Write(w);
        w.EndArray();
        break;
      case Type::kObject:
        w.BeginObject();
        for (const auto& [k, v] : members_) {
          w.Key(k);
          v.Write(w);
        }
        w.EndObject();
        break;
    }
  }

 private:
  explicit Node(Type type) : type_(type) {}
  Type type_ = Type::kNull;
  // Holds the number of a kInt and, as 0 or 1, the value of a kBool.
  int64_t int_ = 0;
  std::string text_;
  // Kept in insertion order and searched from the front, so the output follows the order of the
  // Set calls.
  std::vector<std::pair<std::string, Node>> members_;
  std::vector<Node> elements_;
};

// The elements of an initializer list are const, so each node is copied into the result, and a
// name given twice keeps its first place with the last value.
Node Schema(std::initializer_list<std::pair<std::string_view, Node>> members) {
  Node n = Node::Object();
  for (const auto& [k, v] : members) n.Set(k, v);
  return n;
}

// The JSON type names of a form, with "null" when null is read too.
Node TypeNames(const TypeShape& type, bool with_null) {
  std::string name;
  switch (type.form) {
    case ValueForm::kText:
    case ValueForm::kBytes:
      name = "string";
      break;
    case ValueForm::kBool:
      name = "boolean";
      break;
    case ValueForm::kInteger:
    case ValueForm::kDuration:
      name = "integer";
      break;
    case ValueForm::kList:
      name = "array";
      break;
    // Records, maps and a kind's body are all JSON objects.
    default:
      name = "object";
      break;
  }
  if (!with_null) return Node::Text(name);
  return Node::Texts({name, "null"});
}

// A pattern matching `key` in any ASCII letter case except exactly as
// written: the keys that a decode matches only by folding.
std::string VariantPattern(std::string_view key) {
  std::string body;
  bool letters = false;
  for (char c : key) {
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    if (lower >= 'a' && lower <= 'z') {
      letters = true;
      body += '[';
      body += static_cast<char>(lower - 32);
      body += lower;
      body += ']';
    } else if (std::string_view("\\^$.|?*+()[]{}/").find(c) != std::string_view::npos) {
      body += '\\';
      body += c;
    } else {
      body += c;
    }
  }
  if (!letters) return "";
  std::string exact;
  for (char c : key) {
    if (std::string_view("\\^$.|?*+()[]{}/").find(c) != std::string_view::npos) exact += '\\';
    exact += c;
  }
  return "^(?!" + exact + "$)" + body + "$";
}

// The text of a rule parameter as a JSON number: durations in nanoseconds.
bool RuleNumber(const Rule& rule, bool duration, double& out) {
  return ReadRuleNumber(rule.param, duration, out);
}

Node Number(double n) {
  // Below 9e15 a double holds every whole number exactly, so one second, 1e9 nanoseconds, is
  // written as 1000000000 without an exponent. Other values get 17 significant digits, enough to
  // read back the same double.
  if (std::floor(n) == n && std::fabs(n) < 9e15) return Node::Int(static_cast<int64_t>(n));
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", n);
  return Node::Raw(buf);
}

bool IsCollection(ValueForm form) {
  return form == ValueForm::kList || form == ValueForm::kIntMap || form == ValueForm::kTextMap;
}

// Walks the model from the envelope and collects one definition per record in defs_. Ref names a
// record and has RecordDef build it; RecordDef calls ReadSchema for what decodes and FieldRules
// for what validation demands, and both kinds of dispatch lead on to further records through Ref.
// Each definition has two layers: keys and types that always hold, and rules that hold only when
// every key is spelled as in the table. Build moves the definitions out at the end, so one builder
// serves one call.
class Builder {
 public:
  Builder(const DocumentModel& model, std::string_view only_kind) : model_(model), only_kind_(only_kind) {}

  std::string Build() {
    Node top = Node::Object();
    top.Set("$schema", Node::Text(kDialect));
    top.Set("title", Node::Text(only_kind_.empty() ? "loom configuration document"
                                                   : "loom " + std::string(only_kind_) + " document"));
    top.Set("description", Node::Text(kTopDescription));
    if (only_kind_.empty()) {
      // A project document is skipped by validation, whatever it holds.
      Node project = Schema({{"type", Node::Text("string")}, {"const", Node::Text("Project")}});
      Node other_kind = Node::Object();
      other_kind.Set("patternProperties", Schema({{"^[kK][iI][nN][dD]$", Schema({{"not", project}})}}));
      top.Set("if", Schema({{"not", other_kind}}));
      top.Set("then", Node::Bool(true));
      top.Set("else", Schema({{"$ref", Node::Text(Ref(*model_.envelope, true))}}));
    } else {
      // A schema for one kind has no exemption for project documents: the envelope's list of kinds
      // holds just the one asked for.
      top.Set("$ref", Node::Text(Ref(*model_.envelope, true)));
    }
    // Collected only now because the Ref call above fills defs_ by recursion. The map is sorted by
    // name, so the order of the definitions does not depend on the order in which records were
    // reached.
    Node defs = Node::Object();
    for (auto& [name, def] : defs_) defs.Set(name, std::move(def));
    top.Set("$defs", std::move(defs));
    JsonWriter writer("  ");
    top.Write(writer);
    return writer.Take() + "\n";
  }

 private:
  // "#/$defs/NAME" of a record, building its definition on first use. A
  // record whose rules validation never applies (the elements of a list
  // without "dive") gets a definition of its own that checks keys and types.
  std::string Ref(const RecordShape& record, bool validated) {
    std::string name(record.name);
    // Two different records may share a name. The first keeps it, the second gets the suffix 2 and
    // the third 3; the loop stops at a free name or at the one this record already owns, so a
    // later call finds the same definition again. Records are told apart by address, so each must
    // be one object in the model.
    auto owner = owners_.find(name);
    if (owner == owners_.end()) {
      owners_.emplace(name, &record);
    } else if (owner->second != &record) {
      int n = 2;
      while (owners_.contains(name + std::to_string(n)) && owners_[name + std::to_string(n)] != &record) ++n;
      name += std::to_string(n);
      owners_.emplace(name, &record);
    }
    // Added after the owner is settled, so both forms of a record share the same number.
    if (!validated) name += ".unvalidated";
    if (!defs_.contains(name)) {
      // The placeholder goes in before the record is built. A record that contains itself then
      // finds its name taken and gets a reference, where it would otherwise recurse without end.
      defs_.emplace(name, Node::Null());
      defs_[name] = RecordDef(record, validated);
    }
    return "#/$defs/" + name;
  }

  // Builds the outer layer ("properties", "patternProperties", "additionalProperties") and the
  // conditional one ("if", "then") in one pass over the fields. `validated` is false for records
  // that validation does not enter: they get no required fields and no value rules, but their
  // nested records are still checked for keys and types.
  Node RecordDef(const RecordShape& record, bool validated) {
    const bool envelope = &record == model_.envelope;
    const bool connector = &record == model_.connector;
    Node def = Node::Object();
    def.Set("type", Node::Text("object"));
    Node properties = Node::Object();
    Node variants = Node::Object();
    Node keys = Node::Array();
    Node checked = Node::Object();
    std::vector<std::string> required;
    for (const FieldShape& field : record.fields) {
      Node property = Node::Object();
      property.Set("description", Node::Text(field.description));
      std::string_view fallback = model_.DefaultOf(record, field.key);
      // The default of a secret field is left out, so that no value for it appears in the schema.
      if (!fallback.empty() && !field.secure) property.Set("default", Node::Raw(std::string(fallback)));
      if (field.secure) property.Set("writeOnly", Node::Bool(true));
      // The same read schema serves the exact key and its case variants, so a value has to have
      // the right JSON type under either spelling.
      Node read = ReadSchema(field.type);
      for (const auto& [k, v] : read.Members()) property.Set(k, v);
      if (connector && field.name == "Configuration") {
        property.Set("contentEncoding", Node::Text("base64"));
        property.Set("contentMediaType", Node::Text("application/json"));
      }
      properties.Set(field.key, std::move(property));
      if (std::string pattern = VariantPattern(field.key); !pattern.empty()) variants.Set(pattern, read);
      keys.Push(Node::Text(field.key));

      // Here the body only has to be an object and present. Which record it must match depends on
      // the kind, and KindDispatch states that below.
      if (envelope && field.type.form == ValueForm::kBody) {
        checked.Set(field.key, Schema({{"type", Node::Text("object")}}));
        required.emplace_back(field.key);
        continue;
      }
      if (envelope && field.name == "Kind") {
        Node kinds = Node::Array();
        // With one kind asked for, the list shrinks to that kind and a document of another kind is
        // refused.
        for (const KindModel& kind : model_.kinds) {
          if (only_kind_.empty() || kind.kind == only_kind_) kinds.Push(Node::Text(kind.kind));
        }
        checked.Set(field.key, Schema({{"type", Node::Text("string")}, {"enum", std::move(kinds)}}));
        required.emplace_back(field.key);
        continue;
      }
      Node rules = validated ? FieldRules(field) : UncheckedRecords(field.type);
      // A field is required exactly when its rules refuse the zero value, which is what an absent
      // key decodes to.
      if (validated && !field.zero_passes(*field.rules, 0, false, model_.env))
        required.emplace_back(field.key);
      if (!rules.Empty()) checked.Set(field.key, std::move(rules));
    }
    def.Set("properties", std::move(properties));
    if (!variants.Empty()) def.Set("patternProperties", std::move(variants));
    // Refuses unknown keys. The keyword looks only at "properties" and "patternProperties" of the
    // same schema object, so these must stay beside it and cannot move into "then".
    def.Set("additionalProperties", Node::Bool(false));
    Node then = Node::Object();
    if (!checked.Empty()) then.Set("properties", std::move(checked));
    if (!required.empty()) then.Set("required", Node::Texts(required));
    if (envelope) then.Set("allOf", KindDispatch(record));
    if (connector && validated) then.Set("allOf", LibraryDispatch(record));
    if (!then.Empty()) {
      // Rules are applied only when all keys are spelled as in the table. In {"kind": ..., "Spec":
      // ...} the key "Spec" is read as "spec", but "required" compares names exactly and would
      // report "spec" as missing; the condition fails for such an object and only the types are
      // checked.
      def.Set("if", Schema({{"propertyNames", Schema({{"enum", std::move(keys)}})}}));
      def.Set("then", std::move(then));
    }
    return def;
  }

  // The body of each kind, chosen by "kind" (and by "specVersion" where a
  // kind reads another record under some version).
  Node KindDispatch(const RecordShape& envelope) {
    // The JSON keys are taken from the envelope's field table, so a renamed key is followed here
    // without a change.
    std::string kind_key, version_key, spec_key;
    for (const FieldShape& field : envelope.fields) {
      if (field.name == "Kind") kind_key = field.key;
      if (field.name == "SpecVersion") version_key = field.key;
      if (field.type.form == ValueForm::kBody) spec_key = field.key;
    }
    Node all = Node::Array();
    for (const KindModel& kind : model_.kinds) {
      if (!only_kind_.empty() && kind.kind != only_kind_) continue;
      // "required" is needed in the condition: "properties" alone also holds when the key is
      // absent, and then the branch of every kind would apply at once.
      Node when = Schema({{"properties", Schema({{kind_key, Schema({{"const", Node::Text(kind.kind)}})}})},
                          {"required", Node::Texts({kind_key})}});
      auto body = [&](const RecordShape* record) {
        return Schema(
            {{"properties", Schema({{spec_key, Schema({{"$ref", Node::Text(Ref(*record, true))}})}})}});
      };
      const RecordShape* fallback = nullptr;
      std::vector<const KindBody*> own;
      for (const KindBody& b : kind.bodies) {
        if (b.version == kDefaultVersion) {
          fallback = b.body;
        } else {
          own.push_back(&b);
        }
      }
      // When all versions read the same record, the version has no effect on the body and one
      // branch is enough. This needs at least one body for each kind.
      bool one_record = true;
      for (const KindBody& b : kind.bodies) one_record = one_record && b.body == kind.bodies.front().body;
      if (one_record) {
        all.Push(Schema({{"if", when}, {"then", body(kind.bodies.front().body)}}));
        continue;
      }
      Node versions = Node::Array();
      Node names = Node::Array();
      // Each version with a body of its own gets a branch that demands the version key. The names
      // are gathered as well, for the fallback to exclude.
      for (const KindBody* b : own) {
        names.Push(Node::Text(b->version));
        versions.Push(Schema(
            {{"if",
              Schema({{"properties", Schema({{version_key, Schema({{"const", Node::Text(b->version)}})}})},
                      {"required", Node::Texts({version_key})}})},
             {"then", body(b->body)}}));
      }
      // The fallback's condition has no "required", on purpose: it holds for any version not
      // listed above and also when the version is absent. Without the exclusion, a listed version
      // would have to match two bodies.
      if (fallback != nullptr) {
        versions.Push(Schema(
            {{"if",
              Schema({{"properties",
                       Schema({{version_key, Schema({{"not", Schema({{"enum", std::move(names)}})}})}})}})},
             {"then", body(fallback)}}));
      }
      all.Push(Schema({{"if", when}, {"then", Schema({{"allOf", std::move(versions)}})}}));
    }
    return all;
  }

  // The credentials record of each library, as the content of the payload.
  Node LibraryDispatch(const RecordShape& connector) {
    std::string library_key, payload_key;
    for (const FieldShape& field : connector.fields) {
      if (field.name == "Library") library_key = field.key;
      if (field.name == "Configuration") payload_key = field.key;
    }
    Node all = Node::Array();
    for (const LibraryModel& library : model_.libraries) {
      // As with kinds, the library key must be present, or a connector without one would fall into
      // every branch.
      Node when =
          Schema({{"properties", Schema({{library_key, Schema({{"const", Node::Text(library.id)}})}})},
                  {"required", Node::Texts({library_key})}});
      // "contentSchema" describes the decoded JSON and has a meaning only beside the
      // "contentMediaType" that RecordDef sets on the same field. Validators treat it as an
      // annotation by default, so it informs editors rather than refusing a document.
      Node content =
          Schema({{"contentSchema", Schema({{"$ref", Node::Text(Ref(*library.credentials, true))}})}});
      all.Push(Schema({{"if", when}, {"then", Schema({{"properties", Schema({{payload_key, content}})}})}}));
    }
    return all;
  }

  // What any value of a form decodes from: its JSON type, null (which reads
  // as the zero value or absence), the width of a number, the keys of a map.
  Node ReadSchema(const TypeShape& type) {
    // Nested records appear here just as objects. Their own keys are checked through the
    // references that FieldRules and UncheckedRecords add under "then". Null is accepted at each
    // level, elements included, since the element call goes through this method too.
    Node s = Node::Object();
    s.Set("type", TypeNames(type, true));
    switch (type.form) {
      case ValueForm::kInteger:
      case ValueForm::kDuration:
        s.Set("minimum", Node::Int(type.min));
        s.Set("maximum", Node::Int(type.max));
        break;
      case ValueForm::kBytes:
        s.Set("contentEncoding", Node::Text("base64"));
        break;
      case ValueForm::kList:
        s.Set("items", ReadSchema(type.element()));
        break;
      case ValueForm::kIntMap:
        // JSON keys are always strings, so the integer keys of such a map are checked by pattern:
        // "7", "+7" and "-7" pass, "7.0" does not. The range is not checked.
        s.Set("propertyNames", Schema({{"pattern", Node::Text("^[+-]?[0-9]+$")}}));
        s.Set("additionalProperties", ReadSchema(type.element()));
        break;
      case ValueForm::kTextMap:
        s.Set("additionalProperties", ReadSchema(type.element()));
        break;
      default:
        break;
    }
    return s;
  }

  // Where the rules never reach: nested records still read strictly, so
  // their keys and types are checked.
  Node UncheckedRecords(const TypeShape& type) {
    if (type.form == ValueForm::kRecord) return NullOr(RefSchema(type.record(), false));
    // Looks one level into a list or map; for collections of anything but records the types from
    // ReadSchema are enough.
    if (IsCollection(type.form) && type.element().form == ValueForm::kRecord) {
      Node s = Node::Object();
      s.Set(type.form == ValueForm::kList ? "items" : "additionalProperties",
            NullOr(RefSchema(type.element().record(), false)));
      return s;
    }
    return Node::Object();
  }

  Node RefSchema(const RecordShape& record, bool validated) {
    return Schema({{"$ref", Node::Text(Ref(record, validated))}});
  }

  // Widens a schema to accept null as well. An empty schema accepts it already. A lone "enum" or
  // "anyOf" takes null as one more choice, so {"enum": ["a", "b"]} becomes {"enum": ["a", "b",
  // null]}. With other keywords beside it that would not do, because null would have to meet those
  // too, so the whole schema is wrapped in a new "anyOf".
  static Node NullOr(Node s) {
    if (s.Empty()) return s;
    if (s.Size() == 1) {
      if (Node* values = s.Find("enum")) {
        values->Push(Node::Null());
        return s;
      }
      if (Node* any = s.Find("anyOf")) {
        any->Elements().insert(any->Elements().begin(), Schema({{"type", Node::Text("null")}}));
        return s;
      }
    }
    Node any = Node::Array();
    any.Push(Schema({{"type", Node::Text("null")}}));
    any.Push(std::move(s));
    return Schema({{"anyOf", std::move(any)}});
  }

  // The rules of a field stated on its value, for a record whose keys are
  // all written as the table writes them.
  Node FieldRules(const FieldShape& field) {
    // The same test as for "required" in RecordDef, so null and absence are treated alike.
    const bool null_passes = field.zero_passes(*field.rules, 0, false, model_.env);
    if (field.type.form == ValueForm::kRecord) {
      // The record's definition demands an object, so the bare reference already refuses null.
      Node ref = RefSchema(field.type.record(), true);
      return null_passes ? NullOr(std::move(ref)) : ref;
    }
    Node s = ValueRules(field.type, *field.rules, 0, field.secure, field);
    if (null_passes) return NullOr(std::move(s));
    // Narrows the type: the outer layer allows ["string", "null"], and this "string" must hold
    // along with it.
    s.Set("type", TypeNames(field.type, false));
    return s;
  }

  // The zero value of a plain form, as JSON.
  static Node Zero(const TypeShape& type) {
    switch (type.form) {
      case ValueForm::kText:
        return Node::Text("");
      case ValueForm::kBool:
        return Node::Bool(false);
      default:
        return Node::Int(0);
    }
  }

  // Rules[first...] stated on a present, non-null value of `type`.
  Node ValueRules(const TypeShape& type, const RuleList& rules, size_t first, bool secure,
                  const FieldShape& field) {
    Node s = Node::Object();
    if (rules.skip) return s;
    const bool text = type.form == ValueForm::kText;
    const bool number = type.form == ValueForm::kInteger || type.form == ValueForm::kDuration;
    for (size_t i = first; i < rules.rules.size(); ++i) {
      const Rule& rule = rules.rules[i];
      switch (rule.kind) {
        case RuleKind::kOmitEmpty: {
          // A present reference, list or payload is a value; a plain zero ends the rules.
          if (type.nullable_as_absent) break;
          // The rules after this one bind only a value that is not zero, so they are built apart
          // and joined with the zero as an alternative. Rules before it are in `s` already and
          // bind the zero too. The recursion handles the rest of the list, so each path below
          // returns.
          Node rest = ValueRules(type, rules, i + 1, secure, field);
          if (rest.Empty()) return s;
          // With only a one-of left, the zero joins its values: "a" and "b" become ["a", "b", ""].
          // Otherwise, as for a number above 5, the result is "anyOf" of {"const": 0} and
          // {"exclusiveMinimum": 5}.
          if (rest.Size() == 1 && rest.Find("enum") != nullptr) {
            rest.Find("enum")->Push(Zero(type));
            for (const auto& [k, v] : rest.Members()) s.Constrain(k, v);
            return s;
          }
          Node any = Node::Array();
          any.Push(Schema({{"const", Zero(type)}}));
          any.Push(std::move(rest));
          s.Constrain("anyOf", std::move(any));
          return s;
        }
        case RuleKind::kRequired:
          // For these types any value that is present will do, even an empty list. Null is refused
          // by the callers, which drop it from the type.
          if (type.nullable_as_absent) break;
          if (text) s.Constrain("minLength", Node::Int(1));
          if (number) s.Constrain("not", Schema({{"const", Node::Int(0)}}));
          if (type.form == ValueForm::kBool) s.Constrain("const", Node::Bool(true));
          break;
        case RuleKind::kDive:
          if (IsCollection(type.form)) {
            // Rules after "dive" belong to the elements, so ElementRules takes them over from the
            // next index and this loop ends.
            s.Set(type.form == ValueForm::kList ? "items" : "additionalProperties",
                  ElementRules(type.element(), rules, i + 1, secure, field));
          }
          return s;
        case RuleKind::kOneOf:
          if (secure) break;
          if (text) s.Constrain("enum", Node::Texts(rule.words));
          if (number || type.form == ValueForm::kBool) {
            Node values = Node::Array();
            for (const std::string& word : rule.words) {
              int64_t n = 0;
              // The words are text in the rule but the value is a JSON number or boolean, so "10"
              // becomes 10, and for a boolean "1" becomes true and "0" false. Words that do not
              // convert are left out.
              if (ParseWholeNumber(word, n)) {
                if (type.form != ValueForm::kBool) {
                  values.Push(Node::Int(n));
                } else if (n == 0 || n == 1) {
                  values.Push(Node::Bool(n == 1));
                }
              }
            }
            s.Constrain("enum", std::move(values));
          }
          break;
        case RuleKind::kGt:
        case RuleKind::kGte:
        case RuleKind::kMin:
        case RuleKind::kLt:
        case RuleKind::kLte:
        case RuleKind::kMax: {
          if (secure) break;
          double n = 0;
          // A parameter that cannot be read as a number states no bound.
          if (!RuleNumber(rule, type.form == ValueForm::kDuration, n)) break;
          const bool lower =
              rule.kind == RuleKind::kGt || rule.kind == RuleKind::kGte || rule.kind == RuleKind::kMin;
          const bool strict = rule.kind == RuleKind::kGt || rule.kind == RuleKind::kLt;
          if (number) {
            s.Constrain(
                lower ? (strict ? "exclusiveMinimum" : "minimum") : (strict ? "exclusiveMaximum" : "maximum"),
                Number(n));
            break;
          }
          std::string_view measure;
          if (text) measure = "Length";
          if (type.form == ValueForm::kList) measure = "Items";
          if (type.form == ValueForm::kIntMap || type.form == ValueForm::kTextMap) measure = "Properties";
          // Booleans and Base64 payloads have no keyword for their length here, so the rule is
          // left to loom validate.
          if (measure.empty()) break;
          // A count: the least whole count above, or the greatest below.
          double count = lower ? (strict ? std::floor(n) + 1 : std::ceil(n))
                               : (strict ? std::ceil(n) - 1 : std::floor(n));
          // The keywords may not be negative. A lower bound below zero always holds and is
          // dropped. An upper one, such as less than 0 giving -1, can never be met, so "not" of
          // the empty schema refuses every value.
          if (count < 0) {
            if (!lower) s.Constrain("not", Schema({}));
            break;
          }
          s.Constrain(std::string(lower ? "min" : "max") + std::string(measure), Number(count));
          break;
        }
        case RuleKind::kLowercase:
          if (!secure && text) {
            // Lists the capitals of Latin-1, Greek and Cyrillic as ranges. U+00D7 between the two
            // Latin ranges is the multiplication sign, not a letter. The plus sign also makes the
            // empty string fail.
            s.Constrain("pattern",
                        Node::Text("^[^A-Z\\u00C0-\\u00D6\\u00D8-\\u00DE\\u0391-\\u03A9\\u0400-\\u042F]+$"));
          }
          break;
        case RuleKind::kNumeric:
          // A sign and a fraction are optional, but digits are needed on both sides of the point:
          // "-12.50" passes, ".5", "1." and "1e3" do not.
          if (!secure && text) s.Constrain("pattern", Node::Text("^[+-]?[0-9]+(\\.[0-9]+)?$"));
          break;
        case RuleKind::kPredicateKey:
          if (text) {
            // A key is either one of the registered names or a label key, recognised by its prefix
            // alone since label names are open.
            Node any = Node::Array();
            Node keys = Node::Array();
            for (std::string_view key : PredicateKeys()) keys.Push(Node::Text(key));
            any.Push(Schema({{"enum", std::move(keys)}}));
            any.Push(Schema({{"pattern", Node::Text("^charge\\.label\\.")}}));
            s.Constrain("anyOf", std::move(any));
          }
          break;
        case RuleKind::kConnectorLibrary:
          if (text) {
            Node ids = Node::Array();
            for (const LibraryModel& library : model_.libraries) ids.Push(Node::Text(library.id));
            s.Constrain("enum", std::move(ids));
          }
          break;
        default:
          // required_with and unknown rules are left to loom validate.
          break;
      }
    }
    // A list or map of records without "dive": the records are read, not validated.
    if (IsCollection(type.form) && type.element().form == ValueForm::kRecord) {
      s.Set(type.form == ValueForm::kList ? "items" : "additionalProperties",
            NullOr(RefSchema(type.element().record(), false)));
    }
    return s;
  }

  // The rules after "dive", stated on each element.
  Node ElementRules(const TypeShape& element, const RuleList& rules, size_t first, bool secure,
                    const FieldShape& field) {
    // `first` is the index just after "dive", so only the element's own rules decide whether null
    // passes. For a record they decide nothing else here: its fields bring their own rules through
    // the reference.
    const bool null_passes = field.zero_passes(rules, first, true, model_.env);
    Node s = element.form == ValueForm::kRecord ? RefSchema(element.record(), true)
                                                : ValueRules(element, rules, first, secure, field);
    if (null_passes) return NullOr(std::move(s));
    if (element.form != ValueForm::kRecord) s.Set("type", TypeNames(element, false));
    return s;
  }

  // Takes digits with an optional minus sign; "", "-", "+5" and "1.5" are refused and leave `out`
  // as it was.
  static bool ParseWholeNumber(const std::string& word, int64_t& out) {
    if (word.empty()) return false;
    size_t i = word[0] == '-' ? 1 : 0;
    if (i == word.size()) return false;
    for (size_t k = i; k < word.size(); ++k) {
      if (word[k] < '0' || word[k] > '9') return false;
    }
    // At most 18 characters always fit in 64 bits, so the conversion below cannot overflow and
    // throw.
    if (word.size() > 18) return false;
    out = std::stoll(word);
    return true;
  }

  // Held by reference, and owners_ keeps pointers into it, so the model must outlive the builder.
  const DocumentModel& model_;
  std::string_view only_kind_;
  // Finished definitions by full name, the ".unvalidated" ones included; a null node marks one
  // still being built.
  std::map<std::string, Node> defs_;
  // Which record owns a name, numbered names included but without the ".unvalidated" suffix.
  std::map<std::string, const RecordShape*> owners_;
};

}  // namespace

// An empty `kind` gives the schema for all kinds. Otherwise it is compared exactly, letter case
// included, with the names in the model.
std::string JsonSchemaText(const DocumentModel& model, std::string_view kind) {
  return Builder(model, kind).Build();
}

std::string SchemaFileName(std::string_view kind) {
  if (kind.empty()) return "loom.schema.json";
  return std::string(kind) + ".schema.json";
}

}  // namespace loom
