#pragma once

#include "cli/command.h"

namespace loom {

/// The command tree of loom: the root, its sixteen commands and the standard
/// help and completion commands. Built on first use, then only read.
const Command& RootCommand();

}  // namespace loom
