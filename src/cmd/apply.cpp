#include <string>
#include <vector>

#include "batch/compare_files.h"
#include "batch/prune_set.h"
#include "batch/resolve_references.h"
#include "batch/validation_pass.h"
#include "client/grpc_config_service.h"
#include "cmd/commands.h"
#include "cmd/invocation_details.h"
#include "report/status_lines.h"
#include "selection/file_selection.h"
#include "util/visible_text.h"

namespace loom {
namespace {

// The documents are always checked against the first specification version.
constexpr const char* kApplyVersion = "v1";

Error ApplyError(const std::string& path, const std::string& reason, int code = -1) {
  return BatchFileError("apply", path, reason, code);
}

// The error of a configuration of the prune set that the platform would not
// delete, named "KIND/ID", as a file's error names its path.
Error DeleteError(const std::string& item, const std::string& reason, int code = -1) {
  return Error("failed to delete config: " + VisibleText(item) + " error: " + VisibleText(reason), code);
}

}  // namespace

Expected<void> RunApply(CommandRun& run, const RunContext& context, const ApplyOptions& options) {
  return ApplySelectedFiles(run, context, options, &OpenConfigService);
}

Expected<void> ApplySelectedFiles(CommandRun& run, const RunContext& context, const ApplyOptions& options,
                                  const ConfigServiceOpener& open_service) {
  const PruneRequest prune{
      .enabled = options.prune, .kinds = options.pruneKinds, .limit = options.pruneLimit};
  TRY(CheckPruneRequest(prune));
  TRY_ASSIGN(std::vector<std::string> paths, SelectFiles(options.selection));

  // First phase: nothing is sent unless every file is valid.
  ValidatedFiles validated;
  TRY_ASSIGN(bool all_valid, ValidateSelectedFiles(run.Out(), paths, kApplyVersion, options.jobs, validated,
                                                   options.selection.dir));
  if (!all_valid) return Unexpected("no configs have been applied due to validation errors");
  // Every secret is read before the connection opens: one that cannot be
  // read leaves the project untouched.
  TRY(ResolveValidatedReferences(paths, kApplyVersion, options.selection.dir, validated));
  if (options.dryRun) {
    auto report_only = [](const std::string&, const std::string&, const StoredComparison&) { return Ok(); };
    TRY(CompareValidatedFiles(run, paths, validated, InvocationConnector(context, open_service), report_only,
                              prune));
    return Ok();
  }

  // Second phase: one call per file, in order, until the first failure.
  // Files sent before a failure stay applied.
  std::ostream& out = run.Out();
  out << status::kApplying;
  run.Flush();
  TRY_ASSIGN(Details details, InvocationDetails(context));
  TRY_ASSIGN(std::unique_ptr<ConfigService> service, open_service(details));
  // The set a dry run announces, taken before anything is sent: one too
  // large is refused while the project is still untouched.
  TRY_ASSIGN(std::vector<ConfigurationKey> pruned, PlanPrune(*service, validated, prune));
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    // Only the bytes that were validated may be sent.
    TRY_ASSIGN(std::optional<std::string> bytes, ReadValidatedFile(run, paths, i, validated, "apply"));
    if (!bytes) continue;
    // The lines so far are shown before waiting on the network.
    run.Flush();
    Expected<ConfigurationResult> result = service->ConfigurationApply(*bytes);
    // The platform may quote what it was sent, secrets read for it included.
    if (!result) {
      return Unexpected(
          ApplyError(path, MaskResolvedSecrets(validated, result.error().message), result.error().code));
    }
    if (!result->Success)
      return Unexpected(ApplyError(path, MaskResolvedSecrets(validated, result->Message)));
    out << status::Line(status::kApplied, path);
  }

  // Only once every document is applied: a run that stops early deletes nothing.
  out << PruneScopeLine(validated, prune);
  for (const ConfigurationKey& key : pruned) {
    const std::string item = ItemName(key);
    run.Flush();
    Expected<ConfigurationResult> result = service->ConfigurationDelete(key.kind, key.id);
    if (!result) return Unexpected(DeleteError(item, result.error().message, result.error().code));
    if (!result->Success) return Unexpected(DeleteError(item, result->Message));
    out << status::Line(status::kDeleted, item);
  }
  return Ok();
}

}  // namespace loom
