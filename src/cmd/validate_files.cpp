#include "cmd/validate_files.h"

#include "cmd/project_kind.h"
#include "cmd/status_lines.h"
#include "configuration/object/config_info.h"
#include "configuration/utils/validate.h"
#include "json/document.h"
#include "util/file_io.h"

namespace loom {

Expected<bool> ValidateSelectedFiles(CommandRun& run, const std::vector<std::string>& paths,
                                     const std::string& version, std::set<std::string>* project_paths) {
  std::ostream& out = run.Out();
  out << status::kValidating;
  bool all_valid = true;
  for (const std::string& path : paths) {
    auto bytes = ReadWholeFile(path);
    if (!bytes) return Unexpected("failed to read file: " + path + " error: " + bytes.error().message);
    // One parse serves the header read and the validation.
    JsonDocument document(*bytes);
    auto info = GetInfo(document);
    if (!info) return Unexpected("failed to get info from file: " + path + " error: " + info.error().message);
    if (info->Kind == kProjectKind) {
      out << status::kSkipProject << path << '\n';
      if (project_paths != nullptr) project_paths->insert(path);
      continue;
    }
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
