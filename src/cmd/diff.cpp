#include <string>
#include <vector>

#include "batch/compare_files.h"
#include "batch/resolve_references.h"
#include "batch/validation_pass.h"
#include "client/grpc_config_service.h"
#include "cmd/commands.h"
#include "cmd/invocation_details.h"
#include "selection/file_selection.h"
#include "util/unified_diff.h"

namespace loom {
namespace {

// The documents are checked as apply checks them.
constexpr const char* kDiffVersion = "v1";
// After the stored item's name when the project holds none: the diff is all additions.
constexpr const char* kNotStoredSuffix = " (not stored)";
// After the stored item's name on the side where --prune has deleted it: the diff is all removals.
constexpr const char* kPrunedSuffix = " (pruned)";

// A "---" or "+++" label as clean --diff writes one, which patch tools read
// whole: git's quoting for a name holding a control character, and a TAB
// after a name holding a space, before `suffix`.
std::string Label(const std::string& name, std::string_view suffix = "") {
  return PatchLabel("", name).append(suffix);
}

}  // namespace

Expected<void> RunDiff(CommandRun& run, const RunContext& context, const DiffOptions& options) {
  return DiffSelectedFiles(run, context, options, &OpenConfigService);
}

Expected<void> DiffSelectedFiles(CommandRun& run, const RunContext& context, const DiffOptions& options,
                                 const ConfigServiceOpener& open_service) {
  const PruneRequest prune{
      .enabled = options.prune, .kinds = options.pruneKinds, .limit = options.pruneLimit};
  TRY(CheckPruneRequest(prune));
  TRY_ASSIGN(std::vector<std::string> paths, SelectFiles(options.selection));
  ValidatedFiles validated;
  TRY_ASSIGN(bool all_valid, ValidateSelectedFiles(run.Out(), paths, kDiffVersion, options.jobs, validated,
                                                   options.selection.dir));
  if (!all_valid) return Unexpected("no configs have been compared due to validation errors");
  // The stored credentials are compared with the values the references name.
  TRY(ResolveValidatedReferences(paths, kDiffVersion, options.selection.dir, validated));

  const DiffStyle style{.colour = run.StdoutColour()};
  std::ostream& diffs = run.Stdout();
  TRY_ASSIGN(bool differs,
             CompareValidatedFiles(
                 run, paths, validated, InvocationConnector(context, open_service),
                 [&](const std::string& path, const std::string& item,
                     const StoredComparison& comparison) -> Expected<void> {
                   const std::string from = Label(item, comparison.stored ? "" : kNotStoredSuffix);
                   diffs << UnifiedDiff(comparison.before, comparison.after, from, Label(path), style);
                   return Ok();
                 },
                 prune,
                 [&](const ConfigurationKey& key, const StoredComparison& comparison) -> Expected<void> {
                   // The label quotes the name as patch tools read it, from
                   // the name as stored rather than as the lines show it.
                   const std::string item = key.kind + "/" + key.id;
                   diffs << UnifiedDiff(comparison.before, comparison.after, Label(item),
                                        Label(item, kPrunedSuffix), style);
                   return Ok();
                 }));
  if (differs) run.SetExitStatus(kDiffersStatus);
  return Ok();
}

}  // namespace loom
