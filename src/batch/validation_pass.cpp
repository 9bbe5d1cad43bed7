// Longer than 400 lines: the pass in turn and the pass with several threads
// share the file check, the verdict and the printer that keeps the output in
// selection order; apart, each would need those parts in a header of their own.

#include "batch/validation_pass.h"

#include <fcntl.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <ostream>
#include <utility>

#include "batch/file_holds.h"
#include "batch/jobs.h"
#include "batch/reorder_window.h"
#include "batch/worker_group.h"
#include "configuration/object/config_info.h"
#include "configuration/object/from_json.h"
#include "configuration/object/project_kind.h"
#include "configuration/references/document_references.h"
#include "configuration/validation/finding_location.h"
#include "configuration/validation/validate.h"
#include "json/document.h"
#include "report/report_text.h"
#include "report/status_lines.h"
#include "util/document_reader.h"
#include "util/error_text.h"
#include "util/file_io.h"
#include "util/file_stamp.h"
#include "util/sha256.h"
#include "util/visible_text.h"

namespace loom {
namespace {

// The findings of one document with their places in its text, in the order
// of those places; findings without a place come first, by location. The
// refusal of a kind that no body record is registered for is filed under its
// own rule and placed at the document's kind.
std::vector<Finding> PlaceFindings(const JsonDocument* document, const ValidationResult& problems,
                                   const ConfigInfo& info) {
  struct Placed {
    std::optional<size_t> offset;
    Finding finding;
  };
  std::vector<Placed> placed;
  for (const auto& [location, message] : problems) {
    Placed entry{std::nullopt, {location, message, std::nullopt}};
    std::string_view place = location;
    if (location == "json" && IsKindRefusal(message, info.Kind, info.SpecVersion)) {
      entry.finding.rule = FindingRule::kUnknownKind;
      place = "Definition.Kind";
    }
    if (document != nullptr) {
      entry.offset = FindingOffset(*document, place);
      if (entry.offset) entry.finding.position = PositionAt(document->Text(), *entry.offset);
    }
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

// What became of one file, worked out apart from the output, so that a pool
// can work on several files while their verdicts are printed in order.
struct FileVerdict {
  /// The outcome, header fields and findings; the error for kError.
  FileReport report;
  /// The bytes of a validated file, when the pass keeps them for a second read.
  std::string bytes;
  /// Whether the document may hold references to resolve.
  bool may_hold_references = false;
  /// The file's stamp as it was read, when the pass keeps its bytes and it has one.
  std::optional<FileStamp> stamp;
  /// Set when the selection itself failed: the pass ends with this error.
  std::optional<Error> selection_error;
};

// How a pass reads, checks and prints its files.
struct PassOptions {
  const std::string& version;
  const ReadLimits& limits;
  bool positions;
  bool keep_bytes;
  const ValidationPass& pass;
};

// The findings of a document validated with the values its references
// stand for: a reference that cannot be resolved is a finding of its own,
// and no finding shows a value read.
ValidationFindings ResolvedFindings(std::string_view text, const ReferenceFolders& folders,
                                    const std::string& version, const KindRegistry& registry) {
  ValidationFindings out;
  ResolvedDocument resolved = ResolveReferences(text, folders, &SecretFromEnvironment);
  for (const ReferenceFailure& failure : resolved.failures) {
    out.problems.insert_or_assign(failure.field, failure.reference + ": " + failure.reason);
  }
  if (!resolved.failures.empty()) return out;
  const JsonDocument document(resolved.text);
  for (auto& [location, message] :
       ValidateDocument(document, version, {.enabled = false}, registry).problems) {
    out.problems.insert_or_assign(MaskSecretValues(location, resolved.secrets),
                                  MaskSecretValues(message, resolved.secrets));
  }
  return out;
}

// Reads, parses and validates one file.
FileVerdict CheckFile(const SelectedFile& file, const PassOptions& options, DocumentReader& reader,
                      JsonArena& arena) {
  FileVerdict verdict;
  verdict.report.path = file.path;
  auto error = [&](std::string message) {
    verdict.report.outcome = FileOutcome::kError;
    verdict.report.error = std::move(message);
    return std::move(verdict);
  };
  // A pipe may stand in for a file named on the command line, never for an
  // entry of a directory, where nobody would be writing to it: refused
  // before it is opened, it cannot hold the pass up. Standard input is read
  // whatever it is, once: a pass that sends it keeps its bytes.
  std::string input;
  Expected<std::string_view> bytes = std::string_view();
  if (!file.dir && file.path == kStandardInputName) {
    Expected<std::string> read = ReadStandardInput(options.limits.max_bytes);
    if (read) {
      input = std::move(*read);
      bytes = std::string_view(input);
    } else {
      bytes = Unexpected(std::move(read.error()));
    }
  } else {
    bytes =
        reader.Read(file.dir ? file.dir->Get() : AT_FDCWD, file.name.c_str(), file.listed_regular, file.path,
                    file.dir ? kDocumentFile : options.limits, options.keep_bytes ? &verdict.stamp : nullptr);
  }
  if (!bytes) return error(BatchFileError("read", file.path, bytes.error().message).message);
  // One parse serves the header read and the validation.
  JsonDocument document(*bytes, JsonPositions::kNone, &arena);
  auto info = GetInfo(document);
  if (!info) {
    // A text that is not well-formed JSON is placed where it goes wrong.
    if (std::optional<size_t> offset = document.SyntaxErrorOffset()) {
      verdict.report.error_position = PositionAt(document.Text(), *offset);
    }
    return error(FileInfoError(file.path, info.error().message).message);
  }
  verdict.report.kind = Known(info->Kind);
  verdict.report.name = Known(info->MetaData.Name);
  if (info->Kind == kProjectKind) {
    verdict.report.outcome = FileOutcome::kSkipped;
    return verdict;
  }
  if (options.keep_bytes) verdict.bytes.assign(bytes->data(), bytes->size());
  const ReferenceCheck check{.path = file.path,
                             .selected_dir = options.pass.reference_root,
                             .require_references = options.pass.require_references};
  ValidationFindings found = ValidateDocument(document, options.version, check, options.pass.registry);
  verdict.may_hold_references = found.may_hold_references;
  if (options.pass.resolve_references && found.problems.empty() && !found.notes.empty()) {
    found = ResolvedFindings(*bytes, FoldersOf(file.path, options.pass.reference_root), options.version,
                             options.pass.registry);
  }
  const ValidationResult& problems = found.problems;
  verdict.report.outcome = problems.empty() ? FileOutcome::kValid : FileOutcome::kInvalid;
  if (options.positions && (!problems.empty() || !found.notes.empty())) {
    // The places are taken from a second parse that records them, made only
    // for a file with findings, so that every other file's parse pays nothing
    // for them.
    const JsonDocument placed(*bytes, JsonPositions::kRecord);
    verdict.report.findings = PlaceFindings(&placed, problems, *info);
    verdict.report.notes = PlaceFindings(&placed, found.notes, *info);
  } else {
    verdict.report.findings = PlaceFindings(nullptr, problems, *info);
    verdict.report.notes = PlaceFindings(nullptr, found.notes, *info);
  }
  return verdict;
}

// CheckFile, with what it throws made the file's error: the text of an
// exception is not for the user, and the pass goes on as for any file that
// cannot be validated.
FileVerdict CheckFileGuarded(const SelectedFile& file, const PassOptions& options, DocumentReader& reader,
                             JsonArena& arena) {
  try {
    return CheckFile(file, options, reader, arena);
  } catch (...) {
    FileVerdict verdict;
    verdict.report.path = file.path;
    verdict.report.outcome = FileOutcome::kError;
    verdict.report.error =
        BatchFileError("validate", file.path, UnexpectedFailureText(std::current_exception())).message;
    return verdict;
  }
}

// Hands the verdicts of a pass to the report in order and keeps what the pass returns.
class VerdictPrinter {
 public:
  VerdictPrinter(ReportWriter& report, ValidatedFiles* validated) : report_(report), validated_(validated) {}

  // Reports one verdict; returns whether the pass goes on.
  bool Print(FileVerdict& verdict) {
    if (verdict.selection_error) {
      first_error_ = std::move(*verdict.selection_error);
      return false;
    }
    FileReport& entry = verdict.report;
    report_.Add(entry);
    switch (entry.outcome) {
      case FileOutcome::kError:
        if (!first_error_) first_error_ = Error(std::move(entry.error));
        return report_.CompletesAfterError();
      case FileOutcome::kSkipped:
        if (validated_ != nullptr) {
          validated_->project_paths.insert(entry.path);
          validated_->checks.emplace_back();
          validated_->digested.push_back(false);
          validated_->stamps.emplace_back();
          validated_->may_hold_references.push_back(false);
        }
        break;
      case FileOutcome::kInvalid:
        all_valid_ = false;
        [[fallthrough]];
      case FileOutcome::kValid:
        if (validated_ != nullptr) {
          Keep(entry.path, std::move(verdict.bytes), verdict.stamp);
          validated_->may_hold_references.push_back(verdict.may_hold_references);
          validated_->names.push_back({entry.kind.value_or(""), entry.name.value_or("")});
        }
        break;
    }
    return true;
  }

  // Records what a second read is compared with: the bytes themselves while
  // the copies fit in the budget, their SHA-256 after that, so that memory
  // stays bounded however many files there are. Standard input cannot be read
  // a second time: its bytes are kept whole, outside the budget, and bounded
  // as one document is, since it is read once per run. A copy keeps the
  // file's stamp too, which spares the second read of a file not written to
  // since.
  void Keep(const std::string& path, std::string bytes, const std::optional<FileStamp>& stamp) {
    const bool input = path == kStandardInputName;
    bool copy = input || bytes.size() <= validated_->copy_budget - validated_->copied_bytes;
    if (copy && !input) validated_->copied_bytes += bytes.size();
    validated_->checks.push_back(copy ? std::move(bytes) : Sha256Hex(bytes));
    validated_->digested.push_back(!copy);
    validated_->stamps.push_back(copy && !input ? stamp : std::nullopt);
  }

  // Whether every validated file passed, or the first error of the pass.
  Expected<bool> Result() {
    if (first_error_) return Unexpected(std::move(*first_error_));
    return all_valid_;
  }

 private:
  ReportWriter& report_;
  ValidatedFiles* validated_;
  bool all_valid_ = true;
  std::optional<Error> first_error_;
};

// The verdict standing for a selection that failed while it was being walked.
FileVerdict SelectionFailure(Error error) {
  FileVerdict verdict;
  verdict.selection_error = std::move(error);
  return verdict;
}

// The pass with one thread: each file is read, checked and printed in turn.
void CheckInTurn(FileStream& files, const PassOptions& options, VerdictPrinter& printer) {
  DocumentReader reader;
  JsonArena arena;
  while (true) {
    auto next = files.Next();
    FileVerdict verdict;
    if (!next) {
      verdict = SelectionFailure(next.error());
    } else if (!*next) {
      return;
    } else {
      verdict = CheckFileGuarded(**next, options, reader, arena);
    }
    if (!printer.Print(verdict)) return;
  }
}

// The pass with `jobs` threads: the workers take the files in selection
// order, a batch at a time, and this thread prints their verdicts in that
// order. Batches keep the threads from waking one another for every file,
// which would cost more than a small file's validation. Fewer threads than
// asked for, when the system starts no more, print the same; with none the
// pass runs in turn. What a worker throws outside a file's check, or the
// printing throws, ends the pass once every worker has been joined.
void CheckTogether(FileStream& files, const PassOptions& options, VerdictPrinter& printer, unsigned jobs) {
  constexpr size_t kBatch = 32;
  // A few batches per worker keep every worker busy while one slow file
  // holds the printing up, and bound the verdicts held at once.
  ReorderWindow<std::vector<FileVerdict>> window(size_t{4} * jobs);
  std::mutex files_mutex;
  auto work = [&] {
    DocumentReader reader;
    JsonArena arena;
    while (true) {
      size_t index;
      std::vector<SelectedFile> batch;
      std::optional<Error> failure;
      {
        // Claiming a number and taking the next files go together, so that
        // the numbers follow the selection order.
        std::lock_guard lock(files_mutex);
        std::optional<size_t> claimed = window.Claim();
        if (!claimed) return;
        index = *claimed;
        while (batch.size() < kBatch) {
          auto next = files.Next();
          if (!next) {
            failure = next.error();
            break;
          }
          if (!*next) break;
          batch.push_back(std::move(**next));
        }
        if (batch.empty() && !failure) {
          window.End(index);
          return;
        }
        if (failure || batch.size() < kBatch) window.End(index + 1);
      }
      std::vector<FileVerdict> verdicts;
      verdicts.reserve(batch.size() + 1);
      for (const SelectedFile& file : batch)
        verdicts.push_back(CheckFileGuarded(file, options, reader, arena));
      if (failure) verdicts.push_back(SelectionFailure(std::move(*failure)));
      window.Put(index, std::move(verdicts));
    }
  };
  WorkerGroup workers(jobs, work, [&] { window.Stop(); });
  if (workers.Size() == 0) {
    CheckInTurn(files, options, printer);
    return;
  }
  bool going = true;
  while (going) {
    std::optional<std::vector<FileVerdict>> verdicts = window.TakeNext();
    if (!verdicts) break;
    for (FileVerdict& verdict : *verdicts) {
      going = printer.Print(verdict);
      if (!going) break;
    }
  }
  workers.Join();
}

// The pass with the threads `jobs` asks for, or in turn when one thread or
// one file is all there is: a single file is not worth starting threads for,
// nor counting the cores and reading the control group's quota.
void CheckFiles(FileStream& files, const PassOptions& options, VerdictPrinter& printer, int jobs) {
  const unsigned threads = files.AtMostOneLeft() ? 1 : PassThreads(jobs);
  if (threads <= 1) {
    CheckInTurn(files, options, printer);
  } else {
    CheckTogether(files, options, printer, threads);
  }
}

}  // namespace

Expected<bool> ValidateFiles(FileStream& files, const ValidationPass& pass) {
  // A pipe is read once only: it can stand for a file that is validated, not
  // for one that is read again to be sent.
  const ReadLimits& limits = pass.validated == nullptr ? kDocumentOrPipe : kDocumentFile;
  PassOptions options{pass.version, limits, pass.report.PlacesFindings(), pass.validated != nullptr, pass};
  VerdictPrinter printer(pass.report, pass.validated);
  pass.report.Start();
  CheckFiles(files, options, printer, pass.jobs);
  // A report is closed whatever ended the pass, so that what it holds can be read.
  pass.report.Finish();
  return printer.Result();
}

Expected<bool> ValidateSelectedFiles(std::ostream& out, const std::vector<std::string>& paths,
                                     const std::string& version, int jobs, ValidatedFiles& validated,
                                     const std::string& reference_root) {
  TextReportWriter lines(out);
  FileStream files(paths);
  // Nothing is sent until the pass is over, so its lines come out in order
  // whatever the number of threads.
  return ValidateFiles(files, {.version = version,
                               .jobs = jobs,
                               .report = lines,
                               .validated = &validated,
                               .reference_root = reference_root});
}

Error BatchFileError(std::string_view action, const std::string& path, const std::string& reason, int code) {
  return Error(
      "failed to " + std::string(action) + " file: " + VisibleText(path) + " error: " + VisibleText(reason),
      code);
}

Error FileInfoError(const std::string& path, const std::string& reason) {
  return Error("failed to get info from file: " + VisibleText(path) + " error: " + VisibleText(reason));
}

Expected<std::optional<std::string>> ReadValidatedFile(CommandRun& run, const std::vector<std::string>& paths,
                                                       size_t index, const ValidatedFiles& validated,
                                                       std::string_view action) {
  const std::string& path = paths[index];
  if (validated.project_paths.count(path) != 0) {
    run.Out() << status::Line(status::kSkipProjectApply, path);
    return std::optional<std::string>();
  }
  const std::string& check = validated.checks[index];
  const auto resolved = validated.resolved.find(index);
  // What was validated of standard input is what is sent: it is not read again.
  if (path == kStandardInputName) {
    return std::optional<std::string>(resolved != validated.resolved.end() ? resolved->second : check);
  }
  // A file that still carries the stamp it had when it was validated has not
  // been written to since; without one, one read tells whether it still holds
  // the copy. What goes out is the copy either way.
  if (!validated.digested[index]) {
    const std::optional<FileStamp>& stamp = validated.stamps[index];
    if ((stamp && StampHolds(path, *stamp)) || FileHolds(path, check)) {
      return std::optional<std::string>(resolved != validated.resolved.end() ? resolved->second : check);
    }
  }
  // The full read tells what the quick look could not: why the file cannot
  // be read, or that it changed.
  Expected<std::string> bytes = ReadWholeFile(path, kDocumentFile);
  if (!bytes) return Unexpected(BatchFileError("read", path, bytes.error().message));
  bool unchanged = validated.digested[index] ? Sha256Hex(*bytes) == check : *bytes == check;
  if (!unchanged) {
    return Unexpected(BatchFileError(action, path, "file changed after it was validated"));
  }
  if (resolved != validated.resolved.end()) return std::optional<std::string>(resolved->second);
  return std::optional<std::string>(std::move(*bytes));
}

}  // namespace loom
