/*
 * Builds flags and manual page entries for the command rows to place in their commands. The flag
 * builders are handed the address of a variable the caller owns, so that variable must outlive the
 * flags. The list builders take their first list by value, extend it and return it, so calls can
 * be nested and a caller's own list stays unchanged.
 */
#include "cmd/command_rows.h"

// The pieces that several rows of the command table share.

#include <algorithm>
#include <utility>

namespace loom {

std::vector<Flag> SelectionFlags(FileSelection& selection) {
  return {
      Completing(BoundFlag("file", 'f', &selection.files, "config-file.json file location"), Files(".json")),
      Completing(BoundFlag("dir", 'd', &selection.dir, "directory location for config files"), Directories()),
      BoundFlag("recursive", 'R', &selection.recursive, "process sub directories (when using -d)")};
}

Flag JobsFlag(int& target, const char* help) {
  return BoundFlag("jobs", 0, IntTarget{&target, 1, kMaxJobs}, help);
}

std::vector<Flag> Joined(std::vector<Flag> first, std::initializer_list<Flag> rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}
std::vector<Flag> Joined(std::vector<Flag> first, const std::vector<Flag>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

PageEntry Status(const char* status, std::string meaning) { return {status, std::move(meaning)}; }

std::vector<PageEntry> SuccessOrError(std::string success, std::string failure) {
  return {Status("0", std::move(success)), Status("255", std::move(failure))};
}

std::vector<PageEntry> WithNoColor(std::vector<PageEntry> environment) {
  environment.push_back({"NO_COLOR", "when set (to anything), diffs are not coloured, even on a terminal"});
  // The new entry sits last until this sort moves it to its place by name, after HOME for example.
  std::sort(environment.begin(), environment.end(),
            [](const PageEntry& a, const PageEntry& b) { return a.term < b.term; });
  return environment;
}

}  // namespace loom
