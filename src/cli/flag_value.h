#pragma once

// Reading flag values: booleans, list items and the store into a flag's variable.

#include <string>
#include <string_view>
#include <vector>

#include "cli/flag.h"
#include "util/expected.h"

namespace loom {

/// Reads 1, t, T, TRUE, true, True, 0, f, F, FALSE, false or False; anything
/// else fails with `parsing "<text>": invalid syntax`.
Expected<bool> ParseBoolText(std::string_view text);

/// Reads `text` as one record of comma-separated values: an item in double
/// quotes may hold commas, and "" inside it stands for one quote. Empty text
/// gives no items.
Expected<std::vector<std::string>> ParseCsvRecord(std::string_view text);

/// Puts the flag's variable back to the flag's default value.
void ResetFlag(const Flag& flag);

/// Stores `value` into the flag's variable (appending for a list flag); a
/// value that does not parse fails with `invalid argument "<value>" for
/// "<flag>" flag: <reason>`.
Expected<void> SetFlagValue(const Flag& flag, std::string_view value);

}  // namespace loom
