#include "batch/compare_files.h"

#include <optional>

#include "batch/resolve_references.h"
#include "client/stored_configuration.h"
#include "configuration/object/config_info.h"
#include "report/status_lines.h"
#include "util/visible_text.h"

namespace loom {
namespace {

Error CompareError(const std::string& path, const std::string& reason, int code = -1) {
  return BatchFileError("compare", path, reason, code);
}

// The error of a stored configuration of the prune set, named "KIND/ID".
Error CompareConfigError(const std::string& item, const std::string& reason, int code = -1) {
  return Error("failed to compare config: " + VisibleText(item) + " error: " + VisibleText(reason), code);
}

}  // namespace

Expected<bool> CompareValidatedFiles(CommandRun& run, const std::vector<std::string>& paths,
                                     const ValidatedFiles& validated, const ServiceConnector& connect,
                                     const ComparedFile& on_compared, const PruneRequest& prune,
                                     const PrunedItem& on_pruned) {
  std::ostream& out = run.Out();
  out << status::kComparing;
  run.Flush();
  TRY_ASSIGN(std::unique_ptr<ConfigService> service, connect());
  // Taken before any document, as apply takes it, so that a set too large
  // is refused here as it is there.
  TRY_ASSIGN(std::vector<ConfigurationKey> pruned, PlanPrune(*service, validated, prune));
  bool differs = false;
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    // What is compared must be what was validated, as for apply.
    TRY_ASSIGN(std::optional<std::string> bytes, ReadValidatedFile(run, paths, i, validated, "compare"));
    if (!bytes) continue;
    Expected<ConfigInfo> info = GetInfo(*bytes);
    if (!info) return Unexpected(FileInfoError(path, info.error().message));
    const std::string item = info->Kind + "/" + info->MetaData.Name;
    run.Flush();
    Expected<std::optional<std::string>> stored =
        FindStoredConfiguration(*service, info->Kind, info->MetaData.Name);
    if (!stored) {
      return Unexpected(
          CompareError(path, MaskResolvedSecrets(validated, stored.error().message), stored.error().code));
    }
    std::optional<std::string_view> stored_text;
    if (*stored) stored_text = **stored;
    Expected<StoredComparison> comparison = CompareWithStored(stored_text, *bytes);
    if (!comparison) {
      return Unexpected(
          CompareError(path, MaskResolvedSecrets(validated, item + ": " + comparison.error().message)));
    }

    if (!comparison->stored) {
      out << status::Line(status::kWouldCreate, path);
    } else if (comparison->Differs()) {
      out << status::Line(status::kWouldUpdate, path);
    } else {
      out << status::Line(status::kUnchanged, path);
    }
    differs = differs || comparison->Differs();
    TRY(on_compared(path, item, *comparison));
  }

  for (const ConfigurationKey& key : pruned) {
    const std::string item = ItemName(key);
    out << status::Line(status::kWouldDelete, item);
    differs = true;
    if (!on_pruned) continue;
    run.Flush();
    Expected<std::optional<std::string>> stored = FindStoredConfiguration(*service, key.kind, key.id);
    if (!stored) return Unexpected(CompareConfigError(item, stored.error().message, stored.error().code));
    if (!*stored) continue;
    Expected<StoredComparison> comparison = CompareRemoved(**stored);
    if (!comparison) return Unexpected(CompareConfigError(item, comparison.error().message));
    TRY(on_pruned(key, *comparison));
  }
  return differs;
}

}  // namespace loom
