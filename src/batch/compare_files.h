#pragma once

// The pass shared by `diff` and `apply --dry-run`: the selected files, once
// validated, compared with what the project stores under their kind and name.

#include <functional>
#include <string>
#include <vector>

#include "batch/prune_set.h"
#include "batch/validation_pass.h"
#include "cli/command_run.h"
#include "client/config_service.h"
#include "configuration/rewriting/stored_comparison.h"
#include "util/expected.h"

namespace loom {

/// Receives each compared document: its path, the stored item it configures
/// ("KIND/NAME") and the comparison.
using ComparedFile =
    std::function<Expected<void>(const std::string& path, const std::string& item, const StoredComparison&)>;

/// Receives each configuration of the prune set, after its line, with the
/// comparison of its stored document against nothing.
using PrunedItem = std::function<Expected<void>(const ConfigurationKey& item, const StoredComparison&)>;

/// Opens the service of the invocation: its details are read only when the
/// pass reaches the platform, so that a bad setting is told after the
/// validation's lines, where the connection would fail.
using ServiceConnector = std::function<Expected<std::unique_ptr<ConfigService>>()>;

/// Prints "Comparing with stored configs:", opens the service, takes the
/// prune set of `prune` (PlanPrune: refused when too large, before any
/// document is compared) and, for each path in order, prints apply's project
/// skip line, or fetches the stored configuration, compares, prints "would
/// create", "would update" or "unchanged" and hands the comparison to
/// `on_compared`. Then each configuration of the prune set gets its "would
/// delete" line and, when `on_pruned` is given, its stored document is
/// fetched and handed over; one already gone by then is handed nothing.
/// Nothing is applied or deleted. Returns whether anything would change the
/// project, or the first error.
Expected<bool> CompareValidatedFiles(CommandRun& run, const std::vector<std::string>& paths,
                                     const ValidatedFiles& validated, const ServiceConnector& connect,
                                     const ComparedFile& on_compared, const PruneRequest& prune = {},
                                     const PrunedItem& on_pruned = {});

}  // namespace loom
