#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace loom {

/// A settings key folded to lower case, the form stored and looked up.
std::string FoldSettingsKey(std::string_view key);

/// The environment variable that overrides a settings key: the key in upper case.
std::string SettingsEnvName(std::string_view key);

/// A floating-point settings value as text: the shortest decimal that reads back
/// as the same number, never in exponent form ("1.5", "100000000000000000000").
std::string SettingsFloatText(double value);

/// `text` in double quotes with Go-style escapes (\", \\, \n, \x01, a \xNN for
/// each byte that is not UTF-8), as "%q" prints a value in messages.
std::string QuoteSettingsText(std::string_view text);

/// `text` without leading and trailing spaces and tabs.
std::string_view TrimSettingsSpace(std::string_view text);

/// The lines of a settings file, without their line feeds or carriage returns.
std::vector<std::string_view> SettingsLines(std::string_view text);

}  // namespace loom
