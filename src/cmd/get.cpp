/*
 * Fetches one stored configuration by kind and ID and prints its document. RunGet only binds the
 * opener for the real service; GetConfiguration works with whichever opener it is given, and opens
 * the service after the arguments and the kind have passed their checks.
 */
#include "client/grpc_config_service.h"
#include "cmd/commands.h"
#include "cmd/invocation_details.h"
#include "configuration/object/project_kind.h"

namespace loom {

Expected<void> RunGet(CommandRun& run, const RunContext& context) {
  return GetConfiguration(run, context, &OpenConfigService);
}

Expected<void> GetConfiguration(CommandRun& run, const RunContext& context,
                                const ConfigServiceOpener& open_service) {
  // Only a shortage is an error; arguments after the second are ignored.
  if (run.args.size() < 2) return Unexpected(UsageError("required arguments not supplied"));
  const std::string& kind = run.args[0];
  const std::string& id = run.args[1];
  if (IsProjectKind(kind)) return Unexpected("cannot get kind: Project configs");
  TRY_ASSIGN(Details details, InvocationDetails(context));
  TRY_ASSIGN(std::unique_ptr<ConfigService> service, open_service(details));
  TRY_ASSIGN(std::string document, service->ConfigurationGet(kind, id));
  run.Out() << document << '\n';
  return Ok();
}

}  // namespace loom
