#pragma once

// What completion offers for a flag's value or a positional argument, as the
// command table declares it. The scripts carry the fixed words and the file
// filters; candidates that only the program can know (what a project stores)
// are asked from it while completing, through the hidden request command.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace loom {

/// Candidates worked out while completing, from the positional arguments
/// typed before the one completed and what is typed of it so far (the shell
/// keeps those that start with it); none when they cannot be had.
using CandidateFunction =
    std::function<std::vector<std::string>(const std::vector<std::string>& before, std::string_view current)>;

/// How the candidates of a value are found.
enum class ValueKind {
  kText,         ///< any text: nothing is offered
  kWords,        ///< a fixed list of words
  kFiles,        ///< file names, perhaps of one extension, and directories to descend into
  kDirectories,  ///< directory names
  kRequest,      ///< asked from the program while completing
};

/// What completion offers for one value.
struct ValueCompletion {
  ValueKind kind = ValueKind::kText;  ///< how the candidates are found
  /// kWords: the words, in the order offered. Worked out only when a script
  /// or a request needs them, so that building the command tree at every
  /// start costs no lookup in the tables they come from.
  std::function<std::vector<std::string>()> words{};
  std::string extension{};      ///< kFiles: the ending of the names offered (".json"); empty for any
  CandidateFunction request{};  ///< kRequest: works the candidates out
};

/// Offers `words`.
ValueCompletion Words(std::vector<std::string> words);

/// Offers the words `list` gives when they are needed.
ValueCompletion WordsFrom(std::function<std::vector<std::string>()> list);

/// Offers files whose names end with `extension` (any file when it is
/// empty), and directories to descend into.
ValueCompletion Files(std::string extension = {});

/// Offers directories.
ValueCompletion Directories();

/// Offers what `request` answers while completing.
ValueCompletion Requested(CandidateFunction request);

}  // namespace loom
