/*
 * Asks the platform to validate a connection and prints its answer as indented label and value
 * lines. RunVerify supplies OpenConfigService to VerifyConnection, which takes the opener as a
 * parameter so that another can be passed in its place. Arguments are checked before the service
 * is opened, and the report starts only once the call has succeeded.
 */
#include "client/grpc_config_service.h"
#include "cmd/commands.h"
#include "cmd/invocation_details.h"
#include "configuration/object/project_kind.h"
#include "util/visible_text.h"

namespace loom {
namespace {

// The values are the platform's text, shown with their control characters
// spelled out.
void PrintLine(std::ostream& out, std::string_view label, std::string_view value) {
  out << "   " << label << ": " << VisibleText(value) << '\n';
}

// Drops the whole line, label included, for an empty value, where PrintLine would show a bare
// label.
void PrintIfSet(std::ostream& out, std::string_view label, std::string_view value) {
  if (!value.empty()) PrintLine(out, label, value);
}

}  // namespace

Expected<void> RunVerify(CommandRun& run, const RunContext& context) {
  return VerifyConnection(run, context, &OpenConfigService);
}

Expected<void> VerifyConnection(CommandRun& run, const RunContext& context,
                                const ConfigServiceOpener& open_service) {
  std::string kind;
  std::string id;
  // Two arguments or none: with none, both texts stay empty and reach the service that way, while
  // one or three give the usage error.
  if (run.args.size() == 2) {
    kind = run.args[0];
    id = run.args[1];
  } else if (!run.args.empty()) {
    return Unexpected(UsageError("you must specify a kind and ID"));
  }
  if (IsProjectKind(kind)) return Unexpected("cannot verify kind: Project configs");
  TRY_ASSIGN(Details details, InvocationDetails(context));
  TRY_ASSIGN(std::unique_ptr<ConfigService> service, open_service(details));
  TRY_ASSIGN(ConnectionReport report, service->ConnectionValidate(kind, id));

  std::ostream& out = run.Out();
  out << "Configuration Verification Result\n";
  PrintIfSet(out, "Request ID", report.RequestID);
  PrintIfSet(out, "Verification Key ", report.VerificationKey);
  // Without a response, the report ends with the lines above.
  if (report.Response) {
    const ResponseDetailReport& detail = *report.Response;
    PrintIfSet(out, "Response Code", detail.ResponseCode);
    PrintIfSet(out, "Consumer Message", detail.ConsumerMessage);
    PrintIfSet(out, "Merchant Message", detail.MerchantMessage);
    // The enumerations always have a name or a number to show.
    PrintLine(out, "Failure Type", detail.FailureType);
    PrintLine(out, "Category", detail.Category);
    PrintLine(out, "Error Type", detail.ErrorType);
    PrintIfSet(out, "Originating Code", detail.OriginatingCode);
  }
  return Ok();
}

}  // namespace loom
