#pragma once

// What `--prune` removes: the configurations the project stores under the
// kinds in scope that no selected document names. Dry runs, diffs and apply
// all take the set from PlanPrune, so that what is deleted is what a dry run
// announced.

#include <string>
#include <vector>

#include "batch/validation_pass.h"
#include "client/config_service.h"
#include "util/expected.h"

namespace loom {

/// The largest prune set a run accepts unless told otherwise: a folder that
/// is empty or not the project's would otherwise wipe the project.
inline constexpr int kDefaultPruneLimit = 50;

/// What a run was asked to prune.
struct PruneRequest {
  /// Whether to prune at all; without it a pass runs as it always did.
  bool enabled = false;
  /// The kinds in scope as --prune-kind gives them; none for the kinds of the
  /// selected documents.
  std::vector<std::string> kinds{};
  /// The most configurations the run may delete; a larger set is refused.
  int limit = kDefaultPruneLimit;
};

/// Refuses, before any call, a --prune-kind that names the project's kind
/// or a kind that is not registered, and --prune-kind without --prune.
Expected<void> CheckPruneRequest(const PruneRequest& request);

/// The kinds a prune looks at, each once in byte order: exactly
/// `prune_kinds` when any is given, else the kinds of `named`. Never the
/// project's kind.
std::vector<std::string> PruneScope(const std::vector<ConfigurationKey>& named,
                                    const std::vector<std::string>& prune_kinds);

/// The prune set: for each kind of PruneScope, in that order, the stored
/// configurations `service` lists under it, in the platform's order, that
/// are of that very kind and that no entry of `named` names. An item listed
/// twice counts once. A listing that fails ends it with an error naming the
/// kind and carrying the call's.
Expected<std::vector<ConfigurationKey>> PruneSet(ConfigService& service,
                                                 const std::vector<ConfigurationKey>& named,
                                                 const std::vector<std::string>& prune_kinds);

/// The prune set of `request` for the documents of `validated`, refused when
/// it holds more than `request.limit` configurations; empty when
/// `request.enabled` is false, without a call.
Expected<std::vector<ConfigurationKey>> PlanPrune(ConfigService& service, const ValidatedFiles& validated,
                                                  const PruneRequest& request);

/// The line that opens the prune lines of a run with --prune, naming the
/// kinds in scope: those of the documents, which --prune-kind replaces, or
/// those --prune-kind gave; "" without --prune.
std::string PruneScopeLine(const ValidatedFiles& validated, const PruneRequest& request);

/// "KIND/ID", as the status lines and diffs name a stored configuration, the
/// ID as DisplayId shows it.
std::string ItemName(const ConfigurationKey& key);

}  // namespace loom
