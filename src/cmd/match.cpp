#include "client/grpc_config_service.h"
#include "cmd/commands.h"
#include "cmd/invocation_details.h"

namespace loom {

Expected<void> RunMatch(CommandRun& run, const RunContext& context, const MatchOptions& options) {
  return MatchConfigurations(run, context, options, &OpenConfigService);
}

Expected<void> MatchConfigurations(CommandRun& run, const RunContext& context, const MatchOptions& options,
                                   const ConfigServiceOpener& open_service) {
  // A misspelt format is refused before anything is asked of the platform.
  TRY_ASSIGN(ListingFormat format, ParseListingFormat(options.outputFormat));
  // Any kind is passed on: the platform decides what matches the charge.
  const std::string charge_id = run.args.size() > 0 ? run.args[0] : "";
  const std::string kind = run.args.size() > 1 ? run.args[1] : "";
  TRY_ASSIGN(Details details, InvocationDetails(context));
  TRY_ASSIGN(std::unique_ptr<ConfigService> service, open_service(details));
  TRY_ASSIGN(std::vector<ConfigurationListItem> items, service->ConfigurationList(kind, charge_id));
  PrintListing(run, items, format);
  return Ok();
}

}  // namespace loom
