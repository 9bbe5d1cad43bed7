#include "client/grpc_config_service.h"
#include "cmd/commands.h"
#include "cmd/invocation_details.h"
#include "util/visible_text.h"

namespace loom {
namespace {

constexpr const char* kPingValue = "Health Check";
// A kind that no project has: listing it succeeds only when the credentials do.
constexpr const char* kTestKind = "healthtestfakekind";

}  // namespace

Expected<void> RunHealth(CommandRun& run, const RunContext& context) {
  return CheckHealth(run, context, &OpenConfigService);
}

Expected<void> CheckHealth(CommandRun& run, const RunContext& context,
                           const ConfigServiceOpener& open_service) {
  TRY_ASSIGN(Details details, InvocationDetails(context));
  if (details.ProjectID.empty()) return Unexpected(UsageError("no project ID available"));
  if (details.AccessToken.empty()) return Unexpected(UsageError("no access token available"));
  // Checked before the project ID is shown: what cannot be sent is not
  // printed either.
  TRY(details.Check());
  std::ostream& out = run.Out();
  out << "Connecting to project \"" << details.ProjectID << "\"\n";
  run.Flush();
  TRY_ASSIGN(std::unique_ptr<ConfigService> service, open_service(details));
  TRY_ASSIGN(std::string echoed, service->Ping(kPingValue));
  // A check that fails makes the command fail, so that a script can rely on
  // it; the line printed says why, and no "Error:" line repeats it.
  if (echoed != kPingValue) {
    out << "Invalid API ping response: " << VisibleText(echoed) << '\n';
    return Unexpected(ShownFailure("invalid API ping response"));
  }
  // Whatever the reason the listing fails, the answer is the same: the
  // endpoint answered, so the credentials are what to check.
  if (!service->ConfigurationList(kTestKind, "")) {
    out << "Connection failed. Check credentials.\n";
    return Unexpected(ShownFailure("connection failed"));
  }
  out << "Connection successful\n";
  return Ok();
}

}  // namespace loom
