/*
 * Streams validation results as one SARIF JSON document. Start opens the log, lists the rules and
 * leaves the results array open; Add appends one file's results; Finish closes what Start opened,
 * so they must run in that order, with Start and Finish once each. They share one JsonWriter,
 * whose text goes to the stream after each step while its nesting carries on to the next. RuleOf
 * picks a finding's rule, PathUri names its file and Result writes the object.
 */
#include "report/report_sarif.h"

#include <cstdio>

#include "report/report_path.h"

namespace loom {
namespace {

// The kinds of check, in the order of the rules array: a result names its
// rule by id and by index.
struct RuleInfo {
  std::string_view id;
  std::string_view description;
};
// An entry's position is the ruleIndex that results carry, so the constants below must change with
// any reordering or insertion here.
constexpr RuleInfo kRules[] = {
    {"json-syntax", "A file is not a single well-formed JSON document"},
    {"spec-version", "The specification version is not one loom validates"},
    {"field-rule", "A member of a configuration document breaks a rule of its kind"},
    {"file-error", "A file cannot be read or its header does not decode"},
    {"unknown-kind", "A configuration document's kind is none that loom knows"},
    {"unsupported-spec-version", "A configuration document's specVersion is missing or not one loom knows"},
};
constexpr size_t kSyntaxRule = 0, kVersionRule = 1, kFieldRule = 2, kFileErrorRule = 3, kUnknownKindRule = 4,
                 kSpecVersionRule = 5;

// The explicit rule is tested first because the location does not tell it. A location that matches
// no test falls to the field rule, so "Definition.MetaData.Name" gives index 2.
size_t RuleOf(const Finding& finding) {
  if (finding.rule == FindingRule::kUnknownKind) return kUnknownKindRule;
  // The document's own specVersion, apart from the version --version asks for.
  if (finding.location == "Definition.SpecVersion") return kSpecVersionRule;
  if (finding.location == "json") return kSyntaxRule;
  if (finding.location == "config version") return kVersionRule;
  return kFieldRule;
}

std::string PercentEncode(std::string_view path) {
  std::string out;
  for (char ch : path) {
    // Where char is signed, a byte above 0x7F would be negative without the cast and would widen
    // to more than two hex digits.
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/') {
      out += ch;
    } else {
      // Room for the percent sign, two digits and the terminating NUL: a space becomes "%20".
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

void Text(JsonWriter& w, std::string_view key, std::string_view text) {
  w.Key(key);
  w.BeginObject();
  w.Key("text");
  w.String(text);
  w.EndObject();
}

// One result: `location` is the field it is about, empty for a whole file.
void Result(JsonWriter& w, size_t rule, const std::string& uri, std::string_view location,
            std::string_view message, const std::optional<TextPosition>& position,
            std::string_view level = "error") {
  w.BeginObject();
  w.Key("ruleId");
  w.String(kRules[rule].id);
  w.Key("ruleIndex");
  w.Int(static_cast<int64_t>(rule));
  w.Key("level");
  w.String(level);
  // Code scanning shows the message without the logical location, so the
  // message names the field itself.
  Text(w, "message",
       location.empty() ? std::string(message) : std::string(location) + ": " + std::string(message));
  w.Key("locations");
  w.BeginArray();
  w.BeginObject();
  w.Key("physicalLocation");
  w.BeginObject();
  w.Key("artifactLocation");
  w.BeginObject();
  w.Key("uri");
  w.String(uri);
  w.EndObject();
  // Without a position the region is left out, and the result points at the file alone.
  if (position) {
    w.Key("region");
    w.BeginObject();
    w.Key("startLine");
    w.Int(static_cast<int64_t>(position->line));
    w.Key("startColumn");
    w.Int(static_cast<int64_t>(position->column));
    w.EndObject();
  }
  w.EndObject();
  if (!location.empty()) {
    w.Key("logicalLocations");
    w.BeginArray();
    w.BeginObject();
    w.Key("fullyQualifiedName");
    w.String(location);
    w.EndObject();
    w.EndArray();
  }
  w.EndObject();
  w.EndArray();
  w.EndObject();
}

}  // namespace

std::string PathUri(std::string_view path, std::string_view working_dir) {
  std::string_view relative = RelativeToDir(path, working_dir);
  if (relative.empty() || relative[0] != '/') return PercentEncode(relative);
  return "file://" + PercentEncode(relative);
}

void SarifReportWriter::Start() {
  w_.BeginObject();
  w_.Key("$schema");
  w_.String("https://json.schemastore.org/sarif-2.1.0.json");
  w_.Key("version");
  w_.String("2.1.0");
  w_.Key("runs");
  w_.BeginArray();
  w_.BeginObject();
  w_.Key("tool");
  w_.BeginObject();
  w_.Key("driver");
  w_.BeginObject();
  w_.Key("name");
  w_.String("loom");
  w_.Key("version");
  w_.String(tool_.version);
  w_.Key("informationUri");
  w_.String(tool_.information_uri);
  w_.Key("rules");
  w_.BeginArray();
  for (const RuleInfo& rule : kRules) {
    w_.BeginObject();
    w_.Key("id");
    w_.String(rule.id);
    Text(w_, "shortDescription", rule.description);
    w_.EndObject();
  }
  w_.EndArray();
  w_.EndObject();
  w_.EndObject();
  w_.Key("columnKind");
  w_.String("unicodeCodePoints");
  w_.Key("results");
  w_.BeginArray();
  out_ << w_.Take();
}

void SarifReportWriter::Add(const FileReport& file) {
  // A file without findings or notes adds nothing, unless it could not be validated: that failure
  // is a result in itself.
  if (file.findings.empty() && file.notes.empty() && file.outcome != FileOutcome::kError) return;
  const std::string uri = PathUri(file.path, working_dir_);
  if (file.outcome == FileOutcome::kError) {
    // A document that is not well-formed JSON is placed where its text goes
    // wrong.
    size_t rule = file.error_position ? kSyntaxRule : kFileErrorRule;
    Result(w_, rule, uri, "", file.error, file.error_position);
  }
  for (const Finding& finding : file.findings) {
    Result(w_, RuleOf(finding), uri, finding.location, finding.message, finding.position);
  }
  // Notes do not go through RuleOf: each is filed under the field rule, and its level "note" sets
  // it apart from the errors.
  for (const Finding& note : file.notes) {
    Result(w_, kFieldRule, uri, note.location, note.message, note.position, "note");
  }
  out_ << w_.Take();
}

void SarifReportWriter::Finish() {
  // The closing calls mirror Start from the inside out: results array, run, runs array, log.
  w_.EndArray();
  w_.EndObject();
  w_.EndArray();
  w_.EndObject();
  out_ << w_.Take() << '\n';
}

}  // namespace loom
