#pragma once

#include "cli/command.h"

namespace loom::test {

/// loom's command tree as help, completion scripts and manual pages describe
/// it, bound to options that no command runs with. Built on first use, then
/// only read.
const Command& RootCommand();

}  // namespace loom::test
