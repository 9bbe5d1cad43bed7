#pragma once

// The parts of the bash and zsh completion scripts that are the same shell
// code: both find the command path and a pending flag value by walking the
// words before the cursor, and both ask the same two helper functions.

#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/completion_model.h"

namespace loom {

/// The names of `commands`, joined by spaces.
std::string ShellCommandNames(const std::vector<const Command*>& commands);

/// One case branch of a helper: `    'key') __<name>_reply='value' ;;`.
std::string ShellReplyBranch(const std::string& name, const std::string& key, const std::string& value);

/// The function `__<name>_subcommands`, which replies with the subcommands of a command path.
std::string ShellSubcommandsFunction(const std::string& name, const std::vector<CompletionNode>& nodes);

/// The functions `__<name>_flag_value` and `__<name>_arg_value`, which reply
/// with what a flag or a positional argument of a command path takes: the kind
/// word of the value in `__<name>_reply`, its words or file name ending in
/// the list `__<name>_values`.
std::string ShellFlagValueFunction(const std::string& name, const std::vector<CompletionNode>& nodes);

/// `script` with the shared pieces filled in (@NAME@, @SUBCOMMANDS_FUNCTION@,
/// @FLAG_VALUE_FUNCTION@, @WORD_WALK@) beside the shell's own @CANDIDATES@ and @FLAGS@ branches.
std::string FillShellScript(std::string_view script, const std::string& name,
                            const std::vector<CompletionNode>& nodes, const std::string& candidates,
                            const std::string& flags);

/// The body of the loop over the words before the cursor (each in `$word`):
/// it sets `cmdpath`, `positional` (the number of positional arguments),
/// `ended` and `skip` (a flag waiting for its value).
std::string ShellWordWalk(const std::string& name);

}  // namespace loom
