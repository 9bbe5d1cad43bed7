/*
 * Builds a ValueCompletion for each way of finding candidates, setting the kind that goes with the
 * member filled in.
 */
#include "cli/value_completion.h"

#include <utility>

namespace loom {

ValueCompletion Words(std::vector<std::string> words) {
  // The lambda owns the words and returns a copy, so it can be called repeatedly.
  return WordsFrom([words = std::move(words)] { return words; });
}

ValueCompletion WordsFrom(std::function<std::vector<std::string>()> list) {
  return {.kind = ValueKind::kWords, .words = std::move(list)};
}

ValueCompletion Files(std::string extension) {
  return {.kind = ValueKind::kFiles, .extension = std::move(extension)};
}

ValueCompletion Directories() { return {.kind = ValueKind::kDirectories}; }

ValueCompletion Requested(CandidateFunction request) {
  return {.kind = ValueKind::kRequest, .request = std::move(request)};
}

}  // namespace loom
