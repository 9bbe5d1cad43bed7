#include "client/grpc_config_service.h"
#include "cmd/commands.h"
#include "cmd/invocation_details.h"

namespace loom {

Expected<void> RunMatch(CommandRun& run, const RunContext& context) {
  // Any kind is passed on: the platform decides what matches the charge.
  const std::string charge_id = run.args.size() > 0 ? run.args[0] : "";
  const std::string kind = run.args.size() > 1 ? run.args[1] : "";
  TRY_ASSIGN(Details details, InvocationDetails(context));
  TRY_ASSIGN(std::unique_ptr<ConfigService> service, OpenConfigService(details));
  TRY_ASSIGN(std::vector<ConfigurationListItem> items, service->ConfigurationList(kind, charge_id));
  run.Stdout() << ListingTable(items);
  return Ok();
}

}  // namespace loom
