#pragma once

// The library ids alone, for the connector's field table: the catalogue's own
// header reaches the credentials records, which know the connector.

#include <string>

namespace loom {

/// The seventeen library ids in catalogue order, separated by spaces: the
/// connector's "oneof" rule lists them so.
const std::string& LibraryIdList();

}  // namespace loom
