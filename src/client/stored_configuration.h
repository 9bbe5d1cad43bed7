#pragma once

// Fetching a stored configuration that may not exist, for commands that
// compare local documents with the project.

#include <optional>
#include <string>

#include "client/config_service.h"
#include "util/expected.h"

namespace loom {

/// The stored document text of one configuration, or nullopt when the project
/// holds none of that kind and ID: the platform answers NotFound, or an
/// empty item. Every other call error is returned unchanged.
Expected<std::optional<std::string>> FindStoredConfiguration(ConfigService& service, const std::string& kind,
                                                             const std::string& id);

}  // namespace loom
