#include "cmd/validate_files.h"

#include <algorithm>
#include <ostream>

#include "cmd/file_holds.h"
#include "cmd/project_kind.h"
#include "cmd/status_lines.h"
#include "configuration/object/config_info.h"
#include "configuration/utils/finding_location.h"
#include "configuration/utils/validate.h"
#include "json/document.h"
#include "util/file_io.h"
#include "util/sha256.h"

namespace loom {
namespace {

// The findings of one document with their places in its text, in the order
// of those places; findings without a place come first, by location.
std::vector<Finding> PlaceFindings(const JsonDocument& document, const ValidationResult& problems) {
  struct Placed {
    std::optional<size_t> offset;
    Finding finding;
  };
  std::vector<Placed> placed;
  for (const auto& [location, message] : problems) {
    Placed entry{FindingOffset(document, location), {location, message, std::nullopt}};
    if (entry.offset) entry.finding.position = PositionAt(document.Text(), *entry.offset);
    placed.push_back(std::move(entry));
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.offset < b.offset; });
  std::vector<Finding> findings;
  for (Placed& entry : placed) findings.push_back(std::move(entry.finding));
  return findings;
}

// A header field for the report: null when the document leaves it empty.
std::optional<std::string> Known(const std::string& field) {
  return field.empty() ? std::nullopt : std::optional<std::string>(field);
}

}  // namespace

Expected<bool> ValidateSelectedFiles(CommandRun& run, const std::vector<std::string>& paths,
                                     const std::string& version, ValidatedFiles* validated,
                                     ReportWriter* report) {
  // A report for another program stands alone on standard output; the
  // status lines would only repeat it. A stream without a buffer drops them.
  std::ostream discarded(nullptr);
  std::ostream& out = report == nullptr ? run.Out() : discarded;
  out << status::kValidating;
  // A pipe is read once only: it can stand for a file that is validated, not
  // for one that is read again to be sent.
  const ReadLimits& limits = validated == nullptr ? kDocumentOrPipe : kDocumentFile;
  bool all_valid = true;
  // A report is completed whatever befalls a file, so that a pipeline sees
  // every file's verdict; the first such error still fails the run.
  std::optional<std::string> first_error;
  // Notes a file that cannot be validated; returns whether the pass goes on.
  auto file_error = [&](const std::string& path, std::string message) -> bool {
    if (report == nullptr) {
      first_error = std::move(message);
      return false;
    }
    FileReport entry{path, FileOutcome::kError, {}, std::nullopt, std::nullopt, message};
    report->Add(entry);
    if (!first_error) first_error = std::move(message);
    return true;
  };
  for (const std::string& path : paths) {
    auto bytes = ReadWholeFile(path, limits);
    if (!bytes) {
      if (!file_error(path, "failed to read file: " + path + " error: " + bytes.error().message)) break;
      continue;
    }
    // One parse serves the header read and the validation.
    JsonDocument document(*bytes, report == nullptr ? JsonPositions::kNone : JsonPositions::kRecord);
    auto info = GetInfo(document);
    if (!info) {
      if (!file_error(path, "failed to get info from file: " + path + " error: " + info.error().message))
        break;
      continue;
    }
    if (info->Kind == kProjectKind) {
      out << status::kSkipProject << path << '\n';
      if (report != nullptr) {
        report->Add({path, FileOutcome::kSkipped, {}, Known(info->Kind), Known(info->MetaData.Name), {}});
      }
      if (validated != nullptr) {
        validated->project_paths.insert(path);
        validated->checks.emplace_back();
        validated->digested.push_back(false);
      }
      continue;
    }
    if (validated != nullptr) {
      bool copy = bytes->size() <= validated->copy_budget - validated->copied_bytes;
      validated->checks.push_back(copy ? *bytes : Sha256Hex(*bytes));
      validated->digested.push_back(!copy);
      if (copy) validated->copied_bytes += bytes->size();
    }
    ValidationResult problems = Validate(document, version);
    if (!problems.empty()) all_valid = false;
    if (report != nullptr) {
      report->Add({path,
                   problems.empty() ? FileOutcome::kValid : FileOutcome::kInvalid,
                   PlaceFindings(document, problems),
                   Known(info->Kind),
                   Known(info->MetaData.Name),
                   {}});
      continue;
    }
    if (problems.empty()) {
      out << status::kOk << path << '\n';
      continue;
    }
    out << status::kFail << path << '\n';
    for (const auto& [location, message] : problems) out << "\t\t" << location << " - " << message << '\n';
  }
  if (first_error) return Unexpected(std::move(*first_error));
  return all_valid;
}

Error BatchFileError(std::string_view action, const std::string& path, const std::string& reason, int code) {
  return Error("failed to " + std::string(action) + " file: " + path + " error: " + reason, code);
}

Expected<std::optional<std::string>> ReadValidatedFile(CommandRun& run, const std::vector<std::string>& paths,
                                                       size_t index, const ValidatedFiles& validated,
                                                       std::string_view action) {
  const std::string& path = paths[index];
  if (validated.project_paths.count(path) != 0) {
    run.Out() << status::kSkipProjectApply << path << '\n';
    return std::optional<std::string>();
  }
  const std::string& check = validated.checks[index];
  if (!validated.digested[index] && FileHolds(path, check)) return std::optional<std::string>(check);
  // The full read tells what the quick look could not: why the file cannot
  // be read, or that it changed.
  Expected<std::string> bytes = ReadWholeFile(path, kDocumentFile);
  if (!bytes) return Unexpected("failed to read file: " + path + " error: " + bytes.error().message);
  bool unchanged = validated.digested[index] ? Sha256Hex(*bytes) == check : *bytes == check;
  if (!unchanged) {
    return Unexpected(BatchFileError(action, path, "file changed after it was validated"));
  }
  return std::optional<std::string>(std::move(*bytes));
}

}  // namespace loom
