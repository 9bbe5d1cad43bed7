#pragma once

#include <string>
#include <vector>

#include "cmd/validation_report.h"

namespace loom {

/// The report as one indented JSON object: a "files" list (path, status "ok",
/// "fail" or "skipped", findings with location, message, line and column,
/// null where unknown) and a "summary" of counts.
std::string JsonReport(const std::vector<FileReport>& files);

}  // namespace loom
