#include "batch/compare_files.h"

#include <optional>

#include "batch/calls_ahead.h"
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
  // The stored side of each document that is not the project's, fetched
  // ahead in document order.
  const int parallelism = service->Parallelism();
  auto cancel = [&service] { service->CancelCalls(); };
  CallsAhead<Expected<std::optional<std::string>>> stored_documents(
      validated.names.size(), parallelism,
      [&service, &validated](size_t n) {
        const ConfigurationKey& key = validated.names[n];
        return FindStoredConfiguration(*service, key.kind, key.id);
      },
      cancel);
  bool differs = false;
  size_t document = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    // What is compared must be what was validated, as for apply.
    TRY_ASSIGN(std::optional<std::string> bytes, ReadValidatedFile(run, paths, i, validated, "compare"));
    if (!bytes) continue;
    Expected<ConfigInfo> info = GetInfo(*bytes);
    if (!info) return Unexpected(FileInfoError(path, info.error().message));
    const std::string item = info->Kind + "/" + info->MetaData.Name;
    run.Flush();
    // The bytes are those validated, so they name what was fetched ahead;
    // were it ever otherwise, the document's own kind and name are asked for.
    const ConfigurationKey key{info->Kind, info->MetaData.Name};
    const bool fetched_ahead = document < validated.names.size();
    Expected<std::optional<std::string>> stored =
        fetched_ahead ? stored_documents.Next() : FindStoredConfiguration(*service, key.kind, key.id);
    if (fetched_ahead && validated.names[document] != key) {
      stored = FindStoredConfiguration(*service, key.kind, key.id);
    }
    ++document;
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

  out << PruneScopeLine(validated, prune);
  // The stored documents of the prune set are fetched only to be shown.
  CallsAhead<Expected<std::optional<std::string>>> pruned_documents(
      on_pruned ? pruned.size() : 0, parallelism,
      [&service, &pruned](size_t n) {
        return FindStoredConfiguration(*service, pruned[n].kind, pruned[n].id);
      },
      cancel);
  for (const ConfigurationKey& key : pruned) {
    const std::string item = ItemName(key);
    out << status::Line(status::kWouldDelete, item);
    differs = true;
    if (!on_pruned) continue;
    run.Flush();
    Expected<std::optional<std::string>> stored = pruned_documents.Next();
    if (!stored) return Unexpected(CompareConfigError(item, stored.error().message, stored.error().code));
    if (!*stored) continue;
    Expected<StoredComparison> comparison = CompareRemoved(**stored);
    if (!comparison) return Unexpected(CompareConfigError(item, comparison.error().message));
    TRY(on_pruned(key, *comparison));
  }
  return differs;
}

}  // namespace loom
