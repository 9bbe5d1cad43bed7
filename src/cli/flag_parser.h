#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/flag.h"
#include "util/expected.h"

namespace loom {

/// The flags one command accepts: its own, its -h/--help and the global ones.
using FlagSet = std::vector<const Flag*>;

/// The flag named --`name`, or nullptr.
const Flag* FindLongFlag(const FlagSet& flags, std::string_view name);

/// The flag whose one-letter form is `shorthand`, or nullptr.
const Flag* FindShortFlag(const FlagSet& flags, char shorthand);

/// True when `arg` is a flag that takes its value from the next argument
/// ("--dir" or "-d" alone), so that the next argument is not a command name.
bool FlagTakesNextArg(const FlagSet& flags, std::string_view arg);

/// Resets every flag of `flags` to its default, then reads `args`: --name
/// value, --name=value, -x value, -xvalue, -x=value, booleans without a value,
/// grouped booleans (-Rp) and "--" ending the flags. Flags may stand anywhere
/// among the positional arguments, which are returned in order.
Expected<std::vector<std::string>> ParseFlags(const FlagSet& flags, std::span<const std::string> args);

}  // namespace loom
