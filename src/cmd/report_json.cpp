/*
 * Writes validation results as one JSON object, with a list of files followed by a summary. A
 * single pass over the reports writes each file's entry and adds up the totals, which is why the
 * summary comes last.
 */
#include "cmd/report_json.h"

#include "json/writer.h"

namespace loom {
namespace {

std::string_view StatusName(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::kValid:
      return "ok";
    case FileOutcome::kInvalid:
      return "fail";
    case FileOutcome::kSkipped:
      return "skipped";
  }
  return "";
}

}  // namespace

std::string JsonReport(const std::vector<FileReport>& files) {
  JsonWriter w("  ");
  size_t counts[3] = {0, 0, 0};
  size_t findings = 0;
  w.BeginObject();
  w.Key("files");
  w.BeginArray();
  for (const FileReport& file : files) {
    ++counts[static_cast<size_t>(file.outcome)];
    // Counts individual findings, not files: two files with three and one findings give 4 in the
    // summary.
    findings += file.findings.size();
    w.BeginObject();
    w.Key("path");
    w.String(file.path);
    w.Key("status");
    w.String(StatusName(file.outcome));
    w.Key("findings");
    w.BeginArray();
    for (const Finding& finding : file.findings) {
      w.BeginObject();
      w.Key("location");
      w.String(finding.location);
      w.Key("message");
      w.String(finding.message);
      w.Key("line");
      // The key is written even without a position, with null as its value, so that every finding
      // has the same four members.
      finding.position ? w.Int(static_cast<int64_t>(finding.position->line)) : w.Null();
      w.Key("column");
      finding.position ? w.Int(static_cast<int64_t>(finding.position->column)) : w.Null();
      w.EndObject();
    }
    w.EndArray();
    w.EndObject();
  }
  w.EndArray();
  w.Key("summary");
  w.BeginObject();
  // Here "files" is a number, while the key of the same name in the outer object holds the array.
  w.Key("files");
  w.Int(static_cast<int64_t>(files.size()));
  w.Key("ok");
  w.Int(static_cast<int64_t>(counts[static_cast<size_t>(FileOutcome::kValid)]));
  w.Key("fail");
  w.Int(static_cast<int64_t>(counts[static_cast<size_t>(FileOutcome::kInvalid)]));
  w.Key("skipped");
  w.Int(static_cast<int64_t>(counts[static_cast<size_t>(FileOutcome::kSkipped)]));
  w.Key("findings");
  w.Int(static_cast<int64_t>(findings));
  w.EndObject();
  w.EndObject();
  std::string out = w.Take();
  out += '\n';
  return out;
}

}  // namespace loom
