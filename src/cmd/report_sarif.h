#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cmd/validation_report.h"

namespace loom {

/// The report as a SARIF 2.1.0 log: one run of the tool "loom", one result
/// of level "error" per finding, its file as a URI (relative to
/// `working_dir` when the file lies below it) and its line and column
/// counted in code points.
std::string SarifReport(const std::vector<FileReport>& files, std::string_view working_dir);

/// `path` as a URI reference: relative to `working_dir` when it lies below
/// it, else as given when relative, else a file URI; bytes other than
/// letters, digits, "-", ".", "_", "~" and "/" percent-encoded.
std::string PathUri(std::string_view path, std::string_view working_dir);

}  // namespace loom
