#pragma once

// Bounds on the work one settings file may cause. Settings are a handful of
// flat keys, so a file past these bounds is broken or hostile; it is refused
// with a message naming the bound before it can exhaust the stack or memory.

#include <cstddef>
#include <string>
#include <string_view>

#include "util/error.h"

namespace loom {

/// How deep objects, tables, blocks and lists may nest; every reader that
/// recurses stops here, far below what the stack holds.
inline constexpr size_t kSettingsMaxDepth = 64;

/// How many values YAML aliases may repeat in all, so that aliases of aliases
/// cannot multiply a small file into millions of keys.
inline constexpr size_t kSettingsMaxAliasValues = 100000;

/// How many bytes the flattened keys and values may take in all, so that a
/// long prefix repeated over many keys cannot grow without bound.
inline constexpr size_t kSettingsMaxBytes = size_t{16} * 1024 * 1024;

/// The reason for nesting past kSettingsMaxDepth: "nesting deeper than 64 levels".
std::string SettingsDepthReason();

/// The reason for aliases past kSettingsMaxAliasValues:
/// "too many alias expansions (more than 100000 values)".
std::string SettingsAliasReason();

/// The reason for settings past kSettingsMaxBytes:
/// "keys and values longer than 16777216 bytes in all".
std::string SettingsSizeReason();

/// A reader's error at a line of the file: "<format>: line <line>: <reason>".
Error SettingsLineError(std::string_view format, size_t line, std::string_view reason);

}  // namespace loom
