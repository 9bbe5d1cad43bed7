#include "client/grpc_config_service.h"
#include "cmd/commands.h"
#include "cmd/invocation_details.h"
#include "configuration/object/project_kind.h"
#include "table/table.h"

namespace loom {

Expected<void> RunList(CommandRun& run, const RunContext& context) {
  // The connection comes first, so that its failure is reported before an
  // argument error.
  TRY_ASSIGN(Details details, InvocationDetails(context));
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

std::string ListingTable(const std::vector<ConfigurationListItem>& items) {
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 0; i < items.size(); ++i) {
    const ConfigurationListItem& item = items[i];
    if (IsProjectKind(item.Kind)) continue;
    rows.push_back(
        {std::to_string(i + 1), item.Kind, item.ID, item.Disabled ? "DISABLED" : "", item.Description});
  }
  return RenderTable({"#", "KIND", "ID", "DISABLED", "DESCRIPTION"}, rows);
}

}  // namespace loom
