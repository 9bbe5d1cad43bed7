#pragma once

#include <functional>
#include <memory>

#include "cli/command.h"
#include "cmd/options.h"

namespace loom {

/// The command tree of loom: the root, its eighteen commands, the standard
/// help and completion commands and the hidden request command that the
/// completion scripts call (`__complete`), their flags bound to the members of
/// `invocation` and their run operations handed its options and context.
/// `invocation` must outlive the tree.
std::unique_ptr<Command> LoomCommandTree(Invocation& invocation);

/// Reads the settings of `invocation` once its flags are parsed (the
/// --config-file flag names the file), for the dispatcher to call before a
/// command that reads them.
std::function<void()> SettingsReader(Invocation& invocation);

/// The command tree as help, completion scripts and manual pages describe it,
/// bound to options that no command runs with. Built on first use, then only read.
const Command& RootCommand();

}  // namespace loom
