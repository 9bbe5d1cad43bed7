/*
 * Fetches the stored configurations from the platform and prints them as a table or as JSON. A
 * listing passes through ListConfigurations, which checks the format, opens the service, asks for
 * the items and hands them to PrintListing. Both renderers drop project items themselves, so
 * PrintListing can be given an unfiltered list.
 */
#include "client/grpc_config_service.h"
#include "cmd/commands.h"
#include "cmd/invocation_details.h"
#include "configuration/object/project_kind.h"
#include "json/writer.h"
#include "table/table.h"
#include "util/quote.h"
#include "util/visible_text.h"

namespace loom {

Expected<void> RunList(CommandRun& run, const RunContext& context, const ListOptions& options) {
  return ListConfigurations(run, context, options, &OpenConfigService);
}

Expected<void> ListConfigurations(CommandRun& run, const RunContext& context, const ListOptions& options,
                                  const ConfigServiceOpener& open_service) {
  // A misspelt format is refused before anything is asked of the platform.
  TRY_ASSIGN(ListingFormat format, ParseListingFormat(options.outputFormat));
  // The connection comes first, so that its failure is reported before an
  // argument error.
  TRY_ASSIGN(Details details, InvocationDetails(context));
  TRY_ASSIGN(std::unique_ptr<ConfigService> service, open_service(details));
  std::string kind;
  if (!run.args.empty()) {
    // The project kind is refused here rather than requested, since both renderers would drop its
    // items. Without an argument the kind stays empty.
    if (IsProjectKind(run.args[0])) return Unexpected("cannot list kind: Project configs");
    kind = run.args[0];
  }
  TRY_ASSIGN(std::vector<ConfigurationListItem> items, service->ConfigurationList(kind, ""));
  PrintListing(run, items, format);
  return Ok();
}

// Matching is exact and case-sensitive, so "JSON" is refused. MatchConfigurations relies on the
// same parser.
Expected<ListingFormat> ParseListingFormat(std::string_view name) {
  if (name == "table") return ListingFormat::kTable;
  if (name == "json") return ListingFormat::kJson;
  return Unexpected("unknown output format \"" + VisibleText(name) + "\": use one of table, json");
}

std::string ListingTable(const std::vector<ConfigurationListItem>& items) {
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 0; i < items.size(); ++i) {
    const ConfigurationListItem& item = items[i];
    if (IsProjectKind(item.Kind)) continue;
    // The number is the position in the unfiltered list: if the second of three items is a
    // project, the rows are numbered 1 and 3.
    rows.push_back({std::to_string(i + 1), item.Kind, DisplayId(item.ID), item.Disabled ? "DISABLED" : "",
                    item.Description});
  }
  return RenderTable({"#", "KIND", "ID", "DISABLED", "DESCRIPTION"}, rows);
}

// Unlike the table, this carries the ID without DisplayId and has no position number. With no
// items left it still writes an array.
std::string ListingJson(const std::vector<ConfigurationListItem>& items) {
  JsonWriter writer("  ", JsonEscapes::kDisplay);
  writer.BeginArray();
  for (const ConfigurationListItem& item : items) {
    if (IsProjectKind(item.Kind)) continue;
    writer.BeginObject();
    writer.Key("kind");
    writer.String(item.Kind);
    writer.Key("id");
    writer.String(item.ID);
    writer.Key("description");
    writer.String(item.Description);
    writer.Key("disabled");
    writer.Bool(item.Disabled);
    writer.EndObject();
  }
  writer.EndArray();
  std::string text = writer.Take();
  text += '\n';
  return text;
}

void PrintListing(CommandRun& run, const std::vector<ConfigurationListItem>& items, ListingFormat format) {
  run.Stdout() << (format == ListingFormat::kJson ? ListingJson(items) : ListingTable(items));
}

}  // namespace loom
