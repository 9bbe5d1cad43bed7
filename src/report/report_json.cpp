/*
 * Streams the report as one JSON object through a single JsonWriter, whose open object and array
 * span the calls. Start opens them, Add writes one element of "files" and updates the counters,
 * and Finish closes the list and writes the summary from those counters. The calls must therefore
 * come in that order, with one Add per file. Each step passes its text on with Take, so the
 * entries are not gathered here.
 */
#include "report/report_json.h"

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
    case FileOutcome::kError:
      return "error";
  }
  return "";
}

void OptionalString(JsonWriter& w, std::string_view key, const std::optional<std::string>& value) {
  // The key is written even without a value, so kind and name are present in each entry.
  w.Key(key);
  value ? w.String(*value) : w.Null();
}

}  // namespace

void JsonReportWriter::Start() {
  w_.BeginObject();
  w_.Key("files");
  w_.BeginArray();
  out_ << w_.Take();
}

void JsonReportWriter::Add(const FileReport& file) {
  // The outcome's numeric value is the index, so it must stay below 4, the size of counts_.
  ++counts_[static_cast<size_t>(file.outcome)];
  // Notes are not counted.
  findings_ += file.findings.size();
  w_.BeginObject();
  w_.Key("path");
  w_.String(file.path);
  w_.Key("status");
  w_.String(StatusName(file.outcome));
  OptionalString(w_, "kind", file.kind);
  OptionalString(w_, "name", file.name);
  if (file.outcome == FileOutcome::kError) {
    w_.Key("error");
    w_.String(file.error);
    // Only a document that is not valid JSON has a place to point at; an
    // entry for a file that could not be read stays as it always was.
    if (const std::optional<TextPosition>& position = file.error_position) {
      w_.Key("line");
      w_.Int(static_cast<int64_t>(position->line));
      w_.Key("column");
      w_.Int(static_cast<int64_t>(position->column));
    }
  }
  w_.Key("findings");
  Findings(file.findings);
  // Only a file with notes has the member, so that every other entry reads as it always did.
  if (!file.notes.empty()) {
    w_.Key("notes");
    Findings(file.notes);
  }
  w_.EndObject();
  out_ << w_.Take();
}

// Writes only the array; the caller must have written its key first.
void JsonReportWriter::Findings(const std::vector<Finding>& findings) {
  w_.BeginArray();
  for (const Finding& finding : findings) {
    w_.BeginObject();
    w_.Key("location");
    w_.String(finding.location);
    w_.Key("message");
    w_.String(finding.message);
    w_.Key("line");
    finding.position ? w_.Int(static_cast<int64_t>(finding.position->line)) : w_.Null();
    w_.Key("column");
    finding.position ? w_.Int(static_cast<int64_t>(finding.position->column)) : w_.Null();
    w_.EndObject();
  }
  w_.EndArray();
}

void JsonReportWriter::Finish() {
  w_.EndArray();
  w_.Key("summary");
  w_.BeginObject();
  w_.Key("files");
  w_.Int(static_cast<int64_t>(counts_[0] + counts_[1] + counts_[2] + counts_[3]));
  // Sets the order of the members. One valid file, one invalid with two findings and one error
  // give files 3, ok 1, fail 1, skipped 0, error 1, findings 2.
  const std::pair<std::string_view, FileOutcome> counted[] = {{"ok", FileOutcome::kValid},
                                                              {"fail", FileOutcome::kInvalid},
                                                              {"skipped", FileOutcome::kSkipped},
                                                              {"error", FileOutcome::kError}};
  for (const auto& [key, outcome] : counted) {
    w_.Key(key);
    w_.Int(static_cast<int64_t>(counts_[static_cast<size_t>(outcome)]));
  }
  w_.Key("findings");
  w_.Int(static_cast<int64_t>(findings_));
  w_.EndObject();
  // Closes the object opened in Start; the call before closed the summary.
  w_.EndObject();
  out_ << w_.Take() << '\n';
}

}  // namespace loom
