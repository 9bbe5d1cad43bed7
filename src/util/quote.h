#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace loom {

/// `text` in double quotes, with quotes, backslashes, control characters (C1
/// controls as \u0080 to \u009f) and invalid UTF-8 escaped, as error
/// messages show user input.
std::string QuoteText(std::string_view text);

/// One character in single quotes ('x'), escaped like QuoteText.
std::string QuoteChar(char c);

/// The words as a bracketed list, each in back quotes ([`a` `b`]); a word that
/// cannot be shown between back quotes is double-quoted instead.
std::string BackquoteList(const std::vector<std::string>& words);

}  // namespace loom
