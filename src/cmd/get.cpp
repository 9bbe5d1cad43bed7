#include "client/grpc_config_service.h"
#include "cmd/commands.h"
#include "cmd/invocation_details.h"
#include "configuration/object/project_kind.h"

namespace loom {

Expected<void> RunGet(CommandRun& run, const RunContext& context) {
  if (run.args.size() < 2) {
    run.PrintHelp();
    return Unexpected("required arguments not supplied");
  }
  const std::string& kind = run.args[0];
  const std::string& id = run.args[1];
  if (IsProjectKind(kind)) return Unexpected("cannot get kind: Project configs");
  TRY_ASSIGN(Details details, InvocationDetails(context));
  TRY_ASSIGN(std::unique_ptr<ConfigService> service, OpenConfigService(details));
  TRY_ASSIGN(std::string document, service->ConfigurationGet(kind, id));
  run.Out() << document << '\n';
  return Ok();
}

}  // namespace loom
