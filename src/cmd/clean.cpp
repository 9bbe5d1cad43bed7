#include "configuration/rewriting/clean.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "batch/validation_pass.h"
#include "cmd/commands.h"
#include "configuration/object/config_info.h"
#include "configuration/object/project_kind.h"
#include "json/document.h"
#include "report/report_path.h"
#include "report/status_lines.h"
#include "selection/file_selection.h"
#include "util/file_io.h"
#include "util/replace_file.h"
#include "util/unified_diff.h"
#include "util/visible_text.h"

namespace loom {
namespace {

// Saves the bytes as read next to the file, then replaces the file with the
// cleaned document. The backup may hold connector credentials, so it gets
// the original's permission bits rather than the defaults for new files;
// the rewrite goes through a temporary file so that a failed write leaves
// the original whole.
Expected<void> Overwrite(CommandRun& run, const std::string& path, std::string_view original,
                         std::string_view cleaned) {
  std::ostream& out = run.Out();
  const std::string stem = path + "." + std::to_string(std::time(nullptr));
  // An earlier backup of the same second may hold the only copy of an
  // earlier original: it is never replaced, the next free number is taken.
  auto backup_name = [&stem](int attempt) {
    return attempt == 0 ? stem + ".bak" : stem + "." + std::to_string(attempt) + ".bak";
  };
  // The names carry the file's own name, shown as every status line shows it.
  auto failed = [](std::string_view what, const std::string& name, const Error& error) {
    return Unexpected("failed to " + std::string(what) + ":'" + VisibleText(name) + "' error:'" +
                      VisibleText(error.message) + "'");
  };
  auto mode = PermissionBits(path);
  if (!mode) return failed("write backup file", backup_name(0), mode.error());
  auto saved_backup = WriteNewFile(backup_name, original, *mode);
  if (!saved_backup) return failed("write backup file", backup_name(0), saved_backup.error());
  out << status::QuotedLine(status::kSavedBackup, *saved_backup);
  if (auto saved = ReplaceFile(path, cleaned, *mode, ReplaceTarget::kFollowLink); !saved) {
    return failed("overwrite config file", path, saved.error());
  }
  out << status::QuotedLine(status::kSavedConfig, path);
  return Ok();
}

}  // namespace

Expected<void> RunClean(CommandRun& run, const CleanOptions& options) {
  // A check promises to leave every file as it is.
  if (options.cleanCheck && options.overWrite)
    return Unexpected("--check and --overwrite cannot be used together");
  // Standard input has no file to back up and write back to.
  const std::vector<std::string>& named = options.selection.files;
  if (options.overWrite && std::find(named.begin(), named.end(), kStandardInputName) != named.end()) {
    return Unexpected("--overwrite cannot rewrite standard input (-f -): clean it without --overwrite");
  }
  TRY_ASSIGN(std::vector<std::string> paths, SelectFiles(options.selection));
  // In a pipeline the list of files or the patch is the whole output, so
  // that a script can read it as it is; the status lines would only repeat it.
  const bool pipeline = options.cleanCheck || options.cleanDiff;
  std::ostream discarded(nullptr);
  std::ostream& out = pipeline ? discarded : run.Out();
  out << status::kCleaning;
  const DiffStyle diff_style{.colour = options.cleanDiff && run.StdoutColour()};
  const std::string working_dir = WorkingDirectory();
  size_t modified = 0;
  for (const std::string& path : paths) {
    // A pipe named on the command line can be cleaned for display; it cannot
    // be backed up and rewritten, and one found in a directory is refused
    // before anything waits for a writer that nobody started.
    auto bytes = ReadFileOrStandardInput(
        path, options.overWrite || !options.selection.dir.empty() ? kDocumentFile : kDocumentOrPipe);
    if (!bytes) return Unexpected(BatchFileError("read", path, bytes.error().message));
    auto info = GetInfo(*bytes);
    if (!info) return Unexpected(FileInfoError(path, info.error().message));
    if (info->Kind == kProjectKind) {
      out << status::Line(status::kSkipProject, path);
      continue;
    }
    auto cleaned = Clean(*bytes, options.configVersion, options.prettyPrint);
    if (!cleaned) return Unexpected(BatchFileError("clean", path, cleaned.error().message));
    if (!cleaned->modified) {
      out << status::Line(status::kNoChange, path);
      continue;
    }
    ++modified;
    out << status::Line(status::kModified, path);
    if (options.cleanDiff) {
      // Labelled as git labels them, with the path from the working
      // directory, so that `patch -p1` or `git apply` run there applies the
      // cleaning. A file outside it is named through "..", which both refuse
      // with an error: no label could apply it from there, and a label they
      // skip in silence would pass for a patch applied. The document is
      // compared as it would be written, without the line feed that printing
      // adds.
      const std::string name = PathFromDir(path, working_dir);
      run.Stdout() << UnifiedDiff(*bytes, cleaned->output, PatchLabel("a/", name), PatchLabel("b/", name),
                                  diff_style);
    } else if (options.cleanCheck) {
      run.Stdout() << VisibleText(path) << '\n';
    }
    if (options.overWrite) {
      TRY(Overwrite(run, path, *bytes, cleaned->output));
    } else if (!pipeline) {
      out << cleaned->output << "\n\n";
    }
  }
  // Like a failed test, a file to clean is a result rather than an error:
  // the status says so without an error line.
  if (options.cleanCheck && modified > 0) run.SetExitStatus(1);
  return Ok();
}

}  // namespace loom
