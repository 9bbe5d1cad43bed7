#include "client/grpc_config_service.h"
#include "cmd/commands.h"
#include "cmd/invocation_details.h"
#include "cmd/listing_table.h"
#include "configuration/object/project_kind.h"

namespace loom {

Expected<void> RunList(CommandRun& run) {
  // The connection comes first, so that its failure is reported before an
  // argument error.
  TRY_ASSIGN(Details details, InvocationDetails());
  TRY_ASSIGN(std::unique_ptr<ConfigService> service, OpenConfigService(details));
  std::string kind;
  if (!run.args.empty()) {
    if (IsProjectKind(run.args[0])) return Unexpected("cannot list kind: Project configs");
    kind = run.args[0];
  }
  TRY_ASSIGN(std::vector<ConfigurationListItem> items, service->ConfigurationList(kind, ""));
  run.Stdout() << ListingTable(items);
  return Ok();
}

}  // namespace loom
