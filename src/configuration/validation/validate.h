#pragma once

// Offline validation of one configuration document. Every problem becomes an
// entry of the result, from its location to an English message; an empty
// result means the document is valid. Validation itself never fails.

#include <string_view>

#include "json/document.h"
#include "record/validator.h"

namespace loom {

/// Validates the document `bytes` for specification `version`.
ValidationResult Validate(std::string_view bytes, std::string_view version);
/// Validates an already parsed document, so that the header read and the
/// validation of a file share one parse.
ValidationResult Validate(const JsonDocument& document, std::string_view version);

}  // namespace loom
