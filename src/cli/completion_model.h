#pragma once

// The command tree flattened for the completion scripts: one entry per command
// path, with what may follow it.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "cli/value_completion.h"

namespace loom {

/// One flag as a completion script offers it.
struct CompletionFlag {
  std::string name;          ///< long name without dashes
  char shorthand = 0;        ///< one-letter form, or 0
  bool takes_value = false;  ///< false for booleans
  ValueCompletion value;     ///< what is offered for the value, when it takes one
  std::string help;          ///< description
};

/// One command path ("" for the root, "completion bash") and what it accepts.
struct CompletionNode {
  std::string path;                         ///< subcommand names after the root, joined by spaces
  std::vector<const Command*> subcommands;  ///< commands that may follow
  std::vector<const Command*> topics;       ///< words offered as positional arguments (for help)
  std::vector<CompletionFlag> flags;        ///< local, help and global flags, sorted by name
  std::vector<ValueCompletion> args;        ///< what each positional argument takes, in order
};

/// Every command path of the tree under `root` that is not hidden, the root first.
std::vector<CompletionNode> CompletionNodes(const Command& root);

/// `text` in shell single quotes ('it'\''s'), for bash and zsh.
std::string ShellQuote(const std::string& text);

/// "text", "words", "file", "dir" or "request": what a value is called in the scripts.
const char* ValueKindWord(ValueKind kind);

/// `script` with every "@KEY@" replaced by its value.
std::string FillTemplate(std::string_view script,
                         std::initializer_list<std::pair<std::string_view, std::string>> values);

}  // namespace loom
