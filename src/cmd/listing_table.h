#pragma once

#include <string>
#include <vector>

#include "client/config_service.h"

namespace loom {

/// The table of stored configurations shown by list and match: one row per
/// item that is not a project item, numbered by the item's 1-based position
/// in `items`, so that skipped items leave gaps in the numbering.
std::string ListingTable(const std::vector<ConfigurationListItem>& items);

}  // namespace loom
