/*
 * Builds the text of `loom version` by cutting the version string at its dashes and reading the
 * parts by position: version, commit, then build time in Unix seconds.
 */
#include <vector>

#include "cli/build_time.h"
#include "cmd/commands.h"

namespace loom {
namespace {

// Returns at least one part, even for empty text, so VersionReport can read parts[0] unchecked.
// The parts are views and must not outlive `text`.
std::vector<std::string_view> SplitAtDashes(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t dash = text.find('-', start);
    parts.push_back(
        text.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
    if (dash == std::string_view::npos) return parts;
    start = dash + 1;
  }
}

}  // namespace

std::string VersionReport(std::string_view version_string, bool show_date, bool show_commit) {
  const std::vector<std::string_view> parts = SplitAtDashes(version_string);
  const bool has_commit = parts.size() >= 2;
  const bool has_time = parts.size() >= 3;
  std::string out = "Loom Version: " + std::string(parts[0]);
  // At most six characters of the commit go here: "1.2-abcdef99" gives "1.2-Cabcdef".
  if (show_commit && has_commit) out += "-C" + std::string(parts[1].substr(0, 6));
  out += '\n';
  if (show_date && has_time) out += "Build Time: " + FormatBuildTime(ParseUnixSeconds(parts[2])) + "\n";
  if (show_commit && has_commit) out += "Commit Hash: " + std::string(parts[1]) + "\n";
  return out;
}

Expected<void> RunVersion(CommandRun& run, const VersionOptions& options) {
  run.Out() << VersionReport(run.VersionString(), options.versionShowDate, options.versionShowCommit);
  return Ok();
}

}  // namespace loom
