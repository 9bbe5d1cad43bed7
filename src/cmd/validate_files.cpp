#include "cmd/validate_files.h"

#include "cmd/project_kind.h"
#include "cmd/status_lines.h"
#include "configuration/object/config_info.h"
#include "configuration/utils/validate.h"
#include "json/document.h"
#include "util/file_io.h"
#include "util/sha256.h"

namespace loom {

Expected<bool> ValidateSelectedFiles(CommandRun& run, const std::vector<std::string>& paths,
                                     const std::string& version, ValidatedFiles* validated) {
  std::ostream& out = run.Out();
  out << status::kValidating;
  // A pipe is read once only: it can stand for a file that is validated, not
  // for one that is read again to be sent.
  const ReadLimits& limits = validated == nullptr ? kDocumentOrPipe : kDocumentFile;
  bool all_valid = true;
  for (const std::string& path : paths) {
    auto bytes = ReadWholeFile(path, limits);
    if (!bytes) return Unexpected("failed to read file: " + path + " error: " + bytes.error().message);
    // One parse serves the header read and the validation.
    JsonDocument document(*bytes);
    auto info = GetInfo(document);
    if (!info) return Unexpected("failed to get info from file: " + path + " error: " + info.error().message);
    if (info->Kind == kProjectKind) {
      out << status::kSkipProject << path << '\n';
      if (validated != nullptr) {
        validated->project_paths.insert(path);
        validated->digests.emplace_back();
      }
      continue;
    }
    // Only a digest is kept, so that memory stays small however many files there are.
    if (validated != nullptr) validated->digests.push_back(Sha256Hex(*bytes));
    ValidationResult problems = Validate(document, version);
    if (problems.empty()) {
      out << status::kOk << path << '\n';
      continue;
    }
    all_valid = false;
    out << status::kFail << path << '\n';
    for (const auto& [location, message] : problems) out << "\t\t" << location << " - " << message << '\n';
  }
  return all_valid;
}

}  // namespace loom
