#include "configuration/utils/clean.h"

#include <ctime>
#include <string>
#include <vector>

#include "cli/output.h"
#include "cmd/commands.h"
#include "cmd/file_selection.h"
#include "cmd/flags.h"
#include "cmd/project_kind.h"
#include "cmd/report_path.h"
#include "cmd/status_lines.h"
#include "configuration/object/config_info.h"
#include "json/document.h"
#include "util/file_io.h"
#include "util/replace_file.h"
#include "util/unified_diff.h"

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
  auto mode = PermissionBits(path);
  if (!mode) {
    return Unexpected("failed to write backup file:'" + backup_name(0) + "' error:'" + mode.error().message +
                      "'");
  }
  auto saved_backup = WriteNewFile(backup_name, original, *mode);
  if (!saved_backup) {
    return Unexpected("failed to write backup file:'" + backup_name(0) + "' error:'" +
                      saved_backup.error().message + "'");
  }
  const std::string& backup = *saved_backup;
  out << status::kSavedBackup << '\'' << backup << "'\n";
  if (auto saved = ReplaceFile(path, cleaned, *mode, ReplaceTarget::kFollowLink); !saved) {
    return Unexpected("failed to overwrite config file:'" + path + "' error:'" + saved.error().message + "'");
  }
  out << status::kSavedConfig << '\'' << path << "'\n";
  return Ok();
}

}  // namespace

Expected<void> RunClean(CommandRun& run) {
  // A check promises to leave every file as it is.
  if (flags::cleanCheck && flags::overWrite)
    return Unexpected("--check and --overwrite cannot be used together");
  TRY_ASSIGN(std::vector<std::string> paths, SelectFiles(run, flags::files, flags::dir, flags::recursive));
  // In a pipeline the list of files or the patch is the whole output, as
  // with gofmt -l and -d; the status lines would only repeat it.
  const bool pipeline = flags::cleanCheck || flags::cleanDiff;
  std::ostream discarded(nullptr);
  std::ostream& out = pipeline ? discarded : run.Out();
  out << status::kCleaning;
  const DiffStyle diff_style{.colour = flags::cleanDiff && console::UseColour(1)};
  const std::string working_dir = WorkingDirectory();
  size_t modified = 0;
  for (const std::string& path : paths) {
    // A pipe named on the command line can be cleaned for display; it cannot
    // be backed up and rewritten, and one found in a directory is refused
    // before anything waits for a writer that nobody started.
    auto bytes =
        ReadWholeFile(path, flags::overWrite || !flags::dir.empty() ? kDocumentFile : kDocumentOrPipe);
    if (!bytes) return Unexpected("failed to read file: " + path + " error: " + bytes.error().message);
    auto info = GetInfo(*bytes);
    if (!info) return Unexpected("failed to get info from file: " + path + " error: " + info.error().message);
    if (info->Kind == kProjectKind) {
      out << status::kSkipProject << path << '\n';
      continue;
    }
    auto cleaned = Clean(*bytes, flags::configVersion, flags::prettyPrint);
    if (!cleaned) return Unexpected("failed to clean file: " + path + " error: " + cleaned.error().message);
    if (!cleaned->modified) {
      out << status::kNoChange << path << '\n';
      continue;
    }
    ++modified;
    out << status::kModified << path << '\n';
    if (flags::cleanDiff) {
      // Labelled as git labels them, so that `patch -p1` or `git apply`
      // applies the cleaning from the working directory. The document is
      // compared as it would be written, without the line feed that printing
      // adds.
      const std::string name(RelativeToDir(path, working_dir));
      run.Stdout() << UnifiedDiff(*bytes, cleaned->output, "a/" + name, "b/" + name, diff_style);
    } else if (flags::cleanCheck) {
      run.Stdout() << path << '\n';
    }
    if (flags::overWrite) {
      TRY(Overwrite(run, path, *bytes, cleaned->output));
    } else if (!pipeline) {
      out << cleaned->output << "\n\n";
    }
  }
  // Like a failed test, a file to clean is a result rather than an error:
  // the status says so without an error line.
  if (flags::cleanCheck && modified > 0) run.SetExitStatus(1);
  return Ok();
}

}  // namespace loom
