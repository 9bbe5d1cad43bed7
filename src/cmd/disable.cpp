/*
 * Switches a stored configuration off or on by fetching its document, rewriting it locally and
 * applying the whole document back. SetConfigurationDisabled checks the arguments and prints the
 * confirmation, and DisableConfig does the service work between the two. One path serves both
 * directions, chosen by `disable`.
 */
#include "configuration/rewriting/disable.h"

#include "client/grpc_config_service.h"
#include "cmd/commands.h"
#include "cmd/invocation_details.h"
#include "configuration/object/project_kind.h"
#include "util/visible_text.h"

namespace loom {
namespace {

// Stored documents are rewritten in the first specification version.
constexpr const char* kDisableVersion = "v1";

Expected<void> DisableConfig(const RunContext& context, const std::string& kind, const std::string& id,
                             bool disable, const ConfigServiceOpener& open_service) {
  // Built before the kind is checked, so an error in the details is reported ahead of the refusal
  // of Project configs. The service is opened only after both have passed.
  TRY_ASSIGN(Details details, InvocationDetails(context));
  if (IsProjectKind(kind)) return Unexpected("cannot disable/enable kind: Project configs");
  TRY_ASSIGN(std::unique_ptr<ConfigService> service, open_service(details));
  TRY_ASSIGN(std::string stored, service->ConfigurationGet(kind, id));
  // A document that cannot be rewritten ends the run here, before the apply, so the stored one
  // stays as it was.
  TRY_ASSIGN(std::string rewritten, Disable(disable, stored, kDisableVersion));
  TRY_ASSIGN(ConfigurationResult result, service->ConfigurationApply(rewritten));
  // The platform's refusal is its own text: a line feed in it must not
  // forge a line of ours.
  if (!result.Success) return Unexpected(VisibleText(result.Message));
  return Ok();
}

}  // namespace

Expected<void> RunDisableConfig(CommandRun& run, const RunContext& context, bool disable) {
  return SetConfigurationDisabled(run, context, disable, &OpenConfigService);
}

Expected<void> SetConfigurationDisabled(CommandRun& run, const RunContext& context, bool disable,
                                        const ConfigServiceOpener& open_service) {
  // Arguments after the second are ignored.
  if (run.args.size() < 2) return Unexpected(UsageError("required arguments not supplied: kind id"));
  const std::string& kind = run.args[0];
  const std::string& id = run.args[1];
  // Any failure returns here, so the line below is printed only once the apply was accepted.
  TRY(DisableConfig(context, kind, id, disable, open_service));
  run.Out() << "Config " << VisibleText(kind) << ' ' << VisibleText(id)
            << (disable ? " DISABLED\n" : " ENABLED\n");
  return Ok();
}

}  // namespace loom
