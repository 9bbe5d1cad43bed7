#pragma once

// Switching a stored configuration on or off by rewriting its metadata.

#include <string>
#include <string_view>

#include "util/expected.h"

namespace loom {

/// Decodes `bytes` leniently, sets its metadata's "disabled" to `disabled`
/// and writes the document back compactly. Only `version` "v1" is known.
/// Keys that no record knows are lost. Needs Initialise to have run.
Expected<std::string> Disable(bool disabled, std::string_view bytes, std::string_view version);

}  // namespace loom
