/*
 * Deletes one stored configuration, named by kind and ID, through a service that the given opener
 * supplies. RunDelete only binds the opener for the real service, while DeleteConfiguration holds
 * the whole flow and can run against another one. The arguments and the kind are checked before
 * the details are built, so a bad command line fails without opening a service.
 */
#include "client/grpc_config_service.h"
#include "cmd/commands.h"
#include "cmd/invocation_details.h"
#include "configuration/object/project_kind.h"
#include "util/visible_text.h"

namespace loom {

Expected<void> RunDelete(CommandRun& run, const RunContext& context) {
  return DeleteConfiguration(run, context, &OpenConfigService);
}

Expected<void> DeleteConfiguration(CommandRun& run, const RunContext& context,
                                   const ConfigServiceOpener& open_service) {
  if (run.args.size() != 2) return Unexpected(UsageError("you must specify a kind and ID"));
  const std::string& kind = run.args[0];
  const std::string& id = run.args[1];
  if (IsProjectKind(kind)) return Unexpected("cannot delete kind: Project configs");
  TRY_ASSIGN(Details details, InvocationDetails(context));
  TRY_ASSIGN(std::unique_ptr<ConfigService> service, open_service(details));
  // A call that fails returns here with its own error; one that is answered but refused arrives as
  // a result with Success false.
  TRY_ASSIGN(ConfigurationResult result, service->ConfigurationDelete(kind, id));
  // The platform's refusal is its own text: a line feed in it must not
  // forge a line of ours.
  if (!result.Success) return Unexpected(VisibleText(result.Message));
  run.Out() << "Configuration deleted\n";
  return Ok();
}

}  // namespace loom
