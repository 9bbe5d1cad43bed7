#pragma once

// Text from the platform (kinds, IDs, descriptions, messages) reaches the
// terminal through the lines loom prints. A control character in it would be
// acted on instead of shown: an escape sequence can retitle or clear the
// terminal, a carriage return can overwrite what came before. Such text is
// shown with its controls spelled out, and ordinary text stays as it is.

#include <string>
#include <string_view>

namespace loom {

/// `text` with every control character (C0, DEL, C1) written as \u followed
/// by four hex digits ("\u001b") and every byte that is not part of valid
/// UTF-8 as \x and two hex digits ("\xff"); all other text is unchanged.
std::string VisibleText(std::string_view text);

/// Appends VisibleText(text) to `out`, for lines built in a buffer kept from one to the next.
void AppendVisibleText(std::string& out, std::string_view text);

/// Whether VisibleText leaves `text` as it is: it holds no control character
/// (C0, DEL, C1) and no byte that is not part of valid UTF-8.
bool ShowsAsIs(std::string_view text);

/// VisibleText for text shown over several lines, such as an error report:
/// line feeds are kept as they are.
std::string VisibleLines(std::string_view text);

}  // namespace loom
