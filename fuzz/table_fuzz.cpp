// The listing table of `list` and `match`. The input is the header row
// followed by the body rows, rows separated by byte 0x1E and cells by 0x1F
// (the ASCII record and unit separators). Every line of the table must take
// the same number of terminal columns, so no control character may reach the
// terminal: it would move the cursor or change the display.

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "table/display_width.h"
#include "table/table.h"
#include "util/split.h"

using loom::fuzz::Check;

namespace {

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (std::string_view part : loom::SplitText(text, separator)) parts.emplace_back(part);
  return parts;
}

// C0 controls other than the line feed, DEL, and the C1 controls U+0080 to U+009F.
bool HasControlCharacter(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& row : Split(loom::fuzz::AsText(data, size), '\x1e'))
    rows.push_back(Split(row, '\x1f'));
  const std::vector<std::string> header = rows.front();
  rows.erase(rows.begin());

  const std::string table = loom::RenderTable(header, rows);
  Check(!table.empty() && table.back() == '\n', "the table ends with a line feed");
  Check(!HasControlCharacter(table), "the table holds no terminal control characters");
  const std::vector<std::string> lines = Split(std::string_view(table).substr(0, table.size() - 1), '\n');
  const int width = loom::DisplayWidth(lines.front());
  for (const std::string& line : lines) {
    Check(loom::DisplayWidth(line) == width, "every line of the table is equally wide");
  }
  return 0;
}
