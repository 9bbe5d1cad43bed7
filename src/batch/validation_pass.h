#pragma once

// The validation pass shared by `validate` and the first phase of `apply` and `diff`.

#include <compare>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli/command_run.h"
#include "configuration/object/kind_registry.h"
#include "report/report_writer.h"
#include "selection/file_stream.h"
#include "util/expected.h"
#include "util/file_stamp.h"

namespace loom {

/// A configuration as the platform keys it: its kind and ID, which is a
/// document's name.
struct ConfigurationKey {
  std::string kind;
  std::string id;

  // clang-tidy 14 takes the 0 that a defaulted three-way comparison is
  // compared with for a null pointer.
  // NOLINTNEXTLINE(modernize-use-nullptr)
  auto operator<=>(const ConfigurationKey&) const = default;
};

/// What the validation pass learnt of the files, for a pass that sends them afterwards.
struct ValidatedFiles {
  /// The paths of project documents.
  std::set<std::string> project_paths;
  /// What was validated of each path, in order: the bytes themselves while
  /// the copies fit in `copy_budget`, their SHA-256 after that ("" for a
  /// project document); always the bytes of standard input, which cannot be
  /// read again. A copy is compared with the second read at the cost
  /// of a memory comparison, where a digest costs two hashes of the file.
  std::vector<std::string> checks;
  /// Whether each entry of `checks` is a digest rather than a copy.
  std::vector<bool> digested;
  /// The stamp of each file kept as a copy, taken as it was read (none for
  /// a digest, standard input, a project document, or a file written too
  /// recently for its stamp to tell): a file that still carries it is known
  /// to hold the copy without being read again.
  std::vector<std::optional<FileStamp>> stamps;
  /// Whether each document may hold references to resolve, as its
  /// validation found ("${" in its text or its connector's payload); false
  /// for a project document. The others are left out of the resolution.
  std::vector<bool> may_hold_references;
  /// The kind and name of each document validated, project documents left
  /// out, in order: the configurations the selection names.
  std::vector<ConfigurationKey> names;
  /// The bytes of all the copies in `checks`.
  size_t copied_bytes = 0;
  /// The most bytes kept as copies, so that memory stays bounded however many files there are.
  size_t copy_budget = size_t{64} << 20;
  /// The documents whose references to secrets have been resolved, by index
  /// in `checks`: what is sent, and compared, in place of the bytes validated.
  std::map<size_t, std::string> resolved = {};
  /// The values the resolution read, so that no message shows one.
  std::vector<std::string> secrets = {};
};

/// How one validation pass runs.
struct ValidationPass {
  /// The specification version the documents are checked against.
  std::string version;
  /// The threads that read and validate files at once, as --jobs gives
  /// them: 0 for the cores the process may use, counted only when there is
  /// more than one file to share out.
  int jobs = 0;
  /// Where each file's verdict goes, in selection order: the status lines or
  /// a document for another program. The pass writes its start and finish.
  ReportWriter& report;
  /// With it, what a later pass needs is recorded there; the files are then
  /// to be read again, so pipes are refused.
  ValidatedFiles* validated = nullptr;
  /// The folder selected with -d, which every "file:" reference must stay
  /// inside; empty for files named one by one, whose own folders bound them.
  std::string reference_root = {};
  /// Whether a connector's secure field that holds a literal value is a finding.
  bool require_references = false;
  /// Whether each document's references are resolved, as apply resolves
  /// them, and the document validated with the values they stand for.
  bool resolve_references = false;
  /// The kinds the documents may have: loom's own, unless a test brings kinds of its own.
  const KindRegistry& registry = ProcessKindRegistry();
};

/// Reads, parses and validates the files of `files`, `pass.jobs` at a time,
/// and hands their verdicts to the report in selection order, the same bytes
/// whatever the number of threads. Returns whether every validated file
/// passed, or the first error: the selection's, or that of a file that
/// cannot be read or whose header does not decode. The status lines stop at
/// such a file; a report for another program is completed first.
Expected<bool> ValidateFiles(FileStream& files, const ValidationPass& pass);

/// The first phase of apply and diff: the pass over `paths` with the status
/// lines on `out`, recording in `validated` what the second phase needs;
/// `reference_root` as ValidationPass takes it.
Expected<bool> ValidateSelectedFiles(std::ostream& out, const std::vector<std::string>& paths,
                                     const std::string& version, int jobs, ValidatedFiles& validated,
                                     const std::string& reference_root = {});

/// The error of a batch pass over one file: "failed to ACTION file: PATH error: REASON",
/// the path and the reason (which may be the platform's) as VisibleText shows them.
Error BatchFileError(std::string_view action, const std::string& path, const std::string& reason,
                     int code = -1);

/// The error of a header that does not decode: "failed to get info from file: PATH error: REASON",
/// shown as BatchFileError shows them.
Error FileInfoError(const std::string& path, const std::string& reason);

/// Reads file `index` of `paths` again for a pass after validation. A project
/// document gets its skip line and gives nullopt; any other file gives its
/// bytes, which must still be the ones validated: a file edited since then
/// has not been checked, and is refused with a `BatchFileError` of `action`.
/// A file kept as a copy whose stamp still holds is not read again.
/// Standard input gives the bytes kept when it was validated. A document
/// whose references were resolved gives its resolved text.
Expected<std::optional<std::string>> ReadValidatedFile(CommandRun& run, const std::vector<std::string>& paths,
                                                       size_t index, const ValidatedFiles& validated,
                                                       std::string_view action);

}  // namespace loom
