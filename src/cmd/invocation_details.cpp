#include "cmd/invocation_details.h"

namespace loom {

Expected<Details> InvocationDetails(const RunContext& context) {
  const GlobalOptions& global = context.global;
  return NewDetails(
      [&context](const std::string& key) { return context.settings.Lookup(key); },
      DetailsFlags{global.ArgProjectID, global.ArgAccessToken, global.ArgAPIHost, global.ArgRequestTimeout,
                   global.ArgCAFile, global.ArgAccessTokenFile, global.ArgParallelism});
}

ServiceConnector InvocationConnector(const RunContext& context, const ConfigServiceOpener& open_service) {
  return [&context, open_service]() -> Expected<std::unique_ptr<ConfigService>> {
    TRY_ASSIGN(Details details, InvocationDetails(context));
    return open_service(details);
  };
}

}  // namespace loom
