#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

namespace loom {

/// Edit distance between `a` and `b`, ignoring letter case.
size_t EditDistance(std::string_view a, std::string_view b);

/// The subcommands of `parent` (except help) that the mistyped `word` may have
/// meant: within two edits, or starting with `word`; in alphabetical order.
std::vector<std::string> SuggestCommands(const Command& parent, std::string_view word);

/// The `names` that the mistyped `word` may have meant, by the same measure
/// as SuggestCommands, in the order of `names`.
std::vector<std::string> SuggestNames(const std::vector<std::string>& names, std::string_view word);

}  // namespace loom
