#pragma once

#include <string>
#include <vector>

#include "cmd/validation_report.h"

namespace loom {

/// The report as JUnit XML: one test case per file, named by its path; an
/// invalid file fails with one "path:line:column: location - message" line
/// per finding, a project document is skipped.
std::string JunitReport(const std::vector<FileReport>& files);

/// `text` fit for XML character data and attribute values: markup characters
/// as entities, invalid UTF-8 as U+FFFD, and the characters XML 1.0 forbids
/// (controls other than tab, line feed and carriage return, U+FFFE, U+FFFF)
/// spelled out as \u and four hex digits.
std::string XmlEscape(std::string_view text);

}  // namespace loom
