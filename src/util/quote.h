#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace loom {

/// `text` in double quotes, with quotes, backslashes, control characters (C1
/// controls as \u0080 to \u009f), characters that hide (IsHidingCodePoint,
/// as \u200b) and invalid UTF-8 escaped, as error messages show user input.
std::string QuoteText(std::string_view text);

/// A stored configuration's ID as lines name it: as VisibleText shows it,
/// unless it could pass for another ID, when it is put in double quotes, so
/// that "keep " is told from "keep". Quoted are an empty ID, one with a space
/// at either end, one that begins with a double quote (which would read as
/// quoted) and one holding a character that hides (IsHidingCodePoint); in
/// quotes, a quote or backslash is escaped with a backslash, controls and
/// characters that hide are written \u and four hex digits ("\u200b") and
/// stray bytes \x and two ("\xff").
std::string DisplayId(std::string_view id);

/// One character in single quotes ('x'), escaped like QuoteText.
std::string QuoteChar(char c);

/// The words as a bracketed list, each in back quotes ([`a` `b`]); a word that
/// cannot be shown between back quotes is double-quoted instead.
std::string BackquoteList(const std::vector<std::string>& words);

}  // namespace loom
