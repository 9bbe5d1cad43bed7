#pragma once

#include <functional>
#include <memory>
#include <ostream>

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
/// The reader prints the settings file it uses on the stream it is handed.
std::function<void(std::ostream&)> SettingsReader(Invocation& invocation);

}  // namespace loom
