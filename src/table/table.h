#pragma once

#include <string>
#include <vector>

namespace loom {

/// Renders a console table: a border, the header row, a border, the rows and a
/// closing border, every line ending in a line feed. Cells wider than 30
/// columns are word-wrapped; header cells are centred, numeric cells
/// right-aligned and other cells left-aligned. A line feed in a cell starts a
/// new line; other control characters and bytes that are not UTF-8 are shown
/// as VisibleText spells them. With no rows only the header and its borders
/// are drawn.
std::string RenderTable(const std::vector<std::string>& header,
                        const std::vector<std::vector<std::string>>& rows);

}  // namespace loom
