#include "client/grpc_config_service.h"
#include "cmd/commands.h"
#include "cmd/invocation_details.h"

namespace loom {
namespace {

constexpr const char* kPingValue = "Health Check";
// A kind that no project has: listing it succeeds only when the credentials do.
constexpr const char* kTestKind = "healthtestfakekind";

}  // namespace

Expected<void> RunHealth(CommandRun& run) {
  Details details = InvocationDetails();
  if (details.ProjectID.empty()) {
    run.PrintHelp();
    return Unexpected("no project ID available");
  }
  if (details.AccessToken.empty()) {
    run.PrintHelp();
    return Unexpected("no access token available");
  }
  std::ostream& out = run.Out();
  out << "Connecting to project \"" << details.ProjectID << "\"\n";
  run.Flush();
  TRY_ASSIGN(std::unique_ptr<ConfigService> service, OpenConfigService(details));
  TRY_ASSIGN(std::string echoed, service->Ping(kPingValue));
  if (echoed != kPingValue) {
    out << "Invalid API ping response: " << echoed << '\n';
    return Ok();
  }
  // Whatever the reason the listing fails, the answer is the same: the
  // endpoint answered, so the credentials are what to check.
  if (service->ConfigurationList(kTestKind, "")) {
    out << "Connection successful\n";
  } else {
    out << "Connection failed. Check credentials.\n";
  }
  return Ok();
}

}  // namespace loom
