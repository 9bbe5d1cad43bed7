/*
 * Renders stored configurations as a table, leaving out project items.
 */
#include "cmd/listing_table.h"

#include "configuration/object/project_kind.h"
#include "table/table.h"

namespace loom {

std::string ListingTable(const std::vector<ConfigurationListItem>& items) {
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 0; i < items.size(); ++i) {
    const ConfigurationListItem& item = items[i];
    if (IsProjectKind(item.Kind)) continue;
    // Numbering uses the index before filtering, so a project item at index 0 makes the first row
    // number 2.
    rows.push_back(
        {std::to_string(i + 1), item.Kind, item.ID, item.Disabled ? "DISABLED" : "", item.Description});
  }
  return RenderTable({"#", "KIND", "ID", "DISABLED", "DESCRIPTION"}, rows);
}

}  // namespace loom
