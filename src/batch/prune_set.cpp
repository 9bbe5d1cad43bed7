#include "batch/prune_set.h"

#include <set>

#include "batch/calls_ahead.h"
#include "configuration/object/kind_registry.h"
#include "configuration/object/project_kind.h"
#include "report/status_lines.h"
#include "util/quote.h"
#include "util/visible_text.h"

namespace loom {
namespace {

std::string Configurations(size_t count) {
  return std::to_string(count) + (count == 1 ? " configuration" : " configurations");
}

}  // namespace

Expected<void> CheckPruneRequest(const PruneRequest& request) {
  // A scope given for a run that prunes nothing is a mistake worth telling,
  // not a setting to ignore.
  if (!request.enabled && !request.kinds.empty()) return Unexpected("--prune-kind needs --prune");
  const KindRegistry& registry = ProcessKindRegistry();
  for (const std::string& kind : request.kinds) {
    if (IsProjectKind(kind)) return Unexpected("cannot prune kind: Project configs");
    if (registry.kindHandlers.find(kind) == registry.kindHandlers.end()) {
      return Unexpected("unknown kind \"" + VisibleText(kind) + "\" for --prune-kind");
    }
  }
  return Ok();
}

std::vector<std::string> PruneScope(const std::vector<ConfigurationKey>& named,
                                    const std::vector<std::string>& prune_kinds) {
  std::set<std::string> kinds(prune_kinds.begin(), prune_kinds.end());
  if (prune_kinds.empty()) {
    for (const ConfigurationKey& key : named) kinds.insert(key.kind);
  }
  std::vector<std::string> scope;
  for (const std::string& kind : kinds) {
    if (!IsProjectKind(kind)) scope.push_back(kind);
  }
  return scope;
}

Expected<std::vector<ConfigurationKey>> PruneSet(ConfigService& service,
                                                 const std::vector<ConfigurationKey>& named,
                                                 const std::vector<std::string>& prune_kinds) {
  const std::set<ConfigurationKey> kept(named.begin(), named.end());
  std::set<ConfigurationKey> seen;
  std::vector<ConfigurationKey> prune;
  const std::vector<std::string> scope = PruneScope(named, prune_kinds);
  // The listings are made ahead, and read in the scope's order.
  CallsAhead<Expected<std::vector<ConfigurationListItem>>> listings(
      scope.size(), service.Parallelism(),
      [&service, &scope](size_t n) { return service.ConfigurationList(scope[n], ""); },
      [&service] { service.CancelCalls(); });
  for (const std::string& kind : scope) {
    Expected<std::vector<ConfigurationListItem>> items = listings.Next();
    if (!items) {
      return Unexpected(Error(
          "failed to list " + VisibleText(kind) + " configs to prune: " + VisibleText(items.error().message),
          items.error().code));
    }
    for (const ConfigurationListItem& item : *items) {
      // Only what was asked for: an item of another kind, whatever the
      // platform answered, is out of scope.
      if (item.Kind != kind) continue;
      ConfigurationKey key{item.Kind, item.ID};
      if (kept.count(key) != 0 || !seen.insert(key).second) continue;
      prune.push_back(std::move(key));
    }
  }
  return prune;
}

Expected<std::vector<ConfigurationKey>> PlanPrune(ConfigService& service, const ValidatedFiles& validated,
                                                  const PruneRequest& request) {
  if (!request.enabled) return std::vector<ConfigurationKey>();
  TRY_ASSIGN(std::vector<ConfigurationKey> prune, PruneSet(service, validated.names, request.kinds));
  if (static_cast<long long>(prune.size()) > request.limit) {
    return Unexpected("pruning would delete " + Configurations(prune.size()) + ", more than --prune-limit " +
                      std::to_string(request.limit) + " allows");
  }
  return prune;
}

std::string PruneScopeLine(const ValidatedFiles& validated, const PruneRequest& request) {
  if (!request.enabled) return "";
  std::string kinds;
  for (const std::string& kind : PruneScope(validated.names, request.kinds)) {
    kinds.append(kinds.empty() ? "" : ", ").append(VisibleText(kind));
  }
  if (kinds.empty()) kinds = "no kind";
  // A kind whose last document has left the folder is out of scope, and
  // nothing of it is pruned: the line says so by naming those that are in.
  if (!request.kinds.empty())
    return std::string(status::kPruneScope) + kinds + " (chosen with --prune-kind)\n";
  return std::string(status::kPruneScope) + kinds + " (the documents' kinds; --prune-kind chooses others)\n";
}

std::string ItemName(const ConfigurationKey& key) { return key.kind + "/" + DisplayId(key.id); }

}  // namespace loom
