/*
 * Builds a SARIF log with one run, whose results come from the findings of the files in their
 * given order. SarifReport writes the envelope and the single rule, PathUri turns each file path
 * into a URI once, and Result writes one entry per finding with that URI.
 */
#include "cmd/report_sarif.h"

#include <cstdio>

#include "json/writer.h"

namespace loom {
namespace {

// Shared by the rule's declaration and by each result's ruleId, which must agree for a result to
// refer to its rule.
constexpr std::string_view kRuleId = "validation";

// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes: "é" gives "%C3%A9".
std::string PercentEncode(std::string_view path) {
  std::string out;
  for (char ch : path) {
    // With a signed char, a byte such as 0xC3 would be sign-extended when passed to snprintf and
    // print as FFFFFFC3.
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/') {
      out += ch;
    } else {
      // Room for the percent sign, two hex digits and the terminating null.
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

void Result(JsonWriter& w, const std::string& uri, const Finding& finding) {
  w.BeginObject();
  w.Key("ruleId");
  w.String(kRuleId);
  w.Key("level");
  w.String("error");
  // Code scanning shows the message without the logical location, so the
  // message names the field itself.
  Text(w, "message", finding.location + ": " + finding.message);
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
  // A finding without a position leaves the region out, so the result points at the file as a
  // whole.
  if (finding.position) {
    w.Key("region");
    w.BeginObject();
    w.Key("startLine");
    w.Int(static_cast<int64_t>(finding.position->line));
    w.Key("startColumn");
    w.Int(static_cast<int64_t>(finding.position->column));
    w.EndObject();
  }
  w.EndObject();
  w.Key("logicalLocations");
  w.BeginArray();
  w.BeginObject();
  w.Key("fullyQualifiedName");
  w.String(finding.location);
  w.EndObject();
  w.EndArray();
  w.EndObject();
  w.EndArray();
  w.EndObject();
}

}  // namespace

std::string PathUri(std::string_view path, std::string_view working_dir) {
  // A relative path is taken as it stands; the working directory matters only for absolute ones.
  if (path.empty() || path[0] != '/') return PercentEncode(path);
  if (!working_dir.empty()) {
    std::string_view dir = working_dir;
    while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
    if (dir == "/") return PercentEncode(path.substr(1));
    // Requires a slash right after the directory and something behind it: with "/a/b", "/a/b/c"
    // becomes "c", while "/a/bc" and "/a/b/" do not match.
    if (path.size() > dir.size() + 1 && path.substr(0, dir.size()) == dir && path[dir.size()] == '/') {
      return PercentEncode(path.substr(dir.size() + 1));
    }
  }
  return "file://" + PercentEncode(path);
}

std::string SarifReport(const std::vector<FileReport>& files, std::string_view working_dir) {
  JsonWriter w("  ");
  w.BeginObject();
  w.Key("$schema");
  w.String("https://json.schemastore.org/sarif-2.1.0.json");
  w.Key("version");
  w.String("2.1.0");
  w.Key("runs");
  w.BeginArray();
  w.BeginObject();
  w.Key("tool");
  w.BeginObject();
  w.Key("driver");
  w.BeginObject();
  w.Key("name");
  w.String("loom");
  w.Key("rules");
  w.BeginArray();
  w.BeginObject();
  w.Key("id");
  w.String(kRuleId);
  Text(w, "shortDescription", "A configuration document breaks a rule of its kind");
  w.EndObject();
  w.EndArray();
  w.EndObject();
  w.EndObject();
  w.Key("columnKind");
  w.String("unicodeCodePoints");
  w.Key("results");
  w.BeginArray();
  for (const FileReport& file : files) {
    const std::string uri = PathUri(file.path, working_dir);
    for (const Finding& finding : file.findings) Result(w, uri, finding);
  }
  w.EndArray();
  w.EndObject();
  w.EndArray();
  w.EndObject();
  std::string out = w.Take();
  out += '\n';
  return out;
}

}  // namespace loom
