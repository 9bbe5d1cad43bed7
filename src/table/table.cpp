#include "table/table.h"

#include <algorithm>
#include <string_view>

#include "table/display_width.h"
#include "util/visible_text.h"

namespace loom {
namespace {

constexpr int kMaxCellWidth = 30;

enum class Align { kLeft, kRight, kCentre };

// A whole number or decimal, optionally negative, with or without thousands
// separators: "7", "-1,000", "3.5", "12345.67".
bool IsNumeric(std::string_view text) {
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  if (point != std::string_view::npos) {
    std::string_view fraction = text.substr(point + 1);
    if (fraction.empty() ||
        !std::all_of(fraction.begin(), fraction.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
  }
  if (whole.empty()) return false;
  if (whole.find(',') == std::string_view::npos) {
    return std::all_of(whole.begin(), whole.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  // Grouped: one to three digits, then groups of exactly three.
  size_t first = whole.find(',');
  if (first == 0 || first > 3) return false;
  for (size_t i = 0; i < whole.size(); ++i) {
    bool comma_place = i >= first && (i - first) % 4 == 0;
    if (comma_place ? whole[i] != ',' : (whole[i] < '0' || whole[i] > '9')) return false;
  }
  return (whole.size() - first) % 4 == 0;
}

// Greedy word wrap at spaces. A paragraph that fits is kept exactly as it is;
// one that does not is re-joined from its words with single spaces, and a word
// wider than the limit stands on a line of its own.
void WrapParagraph(std::string_view text, std::vector<std::string>& lines) {
  if (DisplayWidth(text) <= kMaxCellWidth) {
    lines.emplace_back(text);
    return;
  }
  std::string line;
  int line_width = 0;
  while (!text.empty()) {
    size_t space = text.find(' ');
    std::string_view word = text.substr(0, space);
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    if (word.empty()) continue;
    int word_width = DisplayWidth(word);
    if (!line.empty() && line_width + 1 + word_width <= kMaxCellWidth) {
      line += ' ';
      line += word;
      line_width += 1 + word_width;
      continue;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    line = std::string(word);
    line_width = word_width;
  }
  if (!line.empty()) lines.push_back(std::move(line));
}

// A cell's text lines. A line feed inside the text also starts a new line, so
// that a multi-line value cannot break the table's borders; any other control
// character is spelled out, so that it can neither act on the terminal nor
// throw the columns out of line.
std::vector<std::string> CellLines(std::string_view text) {
  std::vector<std::string> lines;
  while (true) {
    size_t feed = text.find('\n');
    WrapParagraph(VisibleText(text.substr(0, feed)), lines);
    if (feed == std::string_view::npos) break;
    text.remove_prefix(feed + 1);
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

struct Cell {
  std::vector<std::string> lines;
  Align align = Align::kLeft;
};

using Row = std::vector<Cell>;

void AppendPadded(std::string& out, const std::string& text, int width, Align align) {
  int gap = std::max(0, width - DisplayWidth(text));
  // An odd gap leaves the extra space on the right of a centred text.
  int left = align == Align::kRight ? gap : align == Align::kCentre ? gap / 2 : 0;
  out.append(static_cast<size_t>(left), ' ');
  out += text;
  out.append(static_cast<size_t>(gap - left), ' ');
}

void AppendBorder(std::string& out, const std::vector<int>& widths) {
  out += '+';
  for (int width : widths) {
    out.append(static_cast<size_t>(width) + 2, '-');
    out += '+';
  }
  out += '\n';
}

// The text lines of one row; cells with fewer lines than the tallest are blank
// on the extra lines.
void AppendRow(std::string& out, const Row& row, const std::vector<int>& widths) {
  size_t height = 0;
  for (const Cell& cell : row) height = std::max(height, cell.lines.size());
  static const std::string kBlank;
  for (size_t line = 0; line < height; ++line) {
    out += '|';
    for (size_t col = 0; col < widths.size(); ++col) {
      const Cell& cell = row[col];
      out += ' ';
      AppendPadded(out, line < cell.lines.size() ? cell.lines[line] : kBlank, widths[col], cell.align);
      out += " |";
    }
    out += '\n';
  }
}

Row MakeRow(const std::vector<std::string>& texts, size_t columns, bool header) {
  Row row(columns);
  for (size_t col = 0; col < columns; ++col) {
    std::string_view text = col < texts.size() ? std::string_view(texts[col]) : std::string_view();
    row[col].lines = CellLines(text);
    row[col].align = header ? Align::kCentre : IsNumeric(text) ? Align::kRight : Align::kLeft;
  }
  return row;
}

}  // namespace

std::string RenderTable(const std::vector<std::string>& header,
                        const std::vector<std::vector<std::string>>& rows) {
  // Rows shorter than the widest row or the header get blank cells.
  size_t columns = header.size();
  for (const auto& row : rows) columns = std::max(columns, row.size());

  Row header_row = MakeRow(header, columns, true);
  std::vector<Row> body;
  body.reserve(rows.size());
  for (const auto& row : rows) body.push_back(MakeRow(row, columns, false));

  std::vector<int> widths(columns, 0);
  auto widen = [&](const Row& row) {
    for (size_t col = 0; col < columns; ++col) {
      for (const std::string& line : row[col].lines) widths[col] = std::max(widths[col], DisplayWidth(line));
    }
  };
  widen(header_row);
  for (const Row& row : body) widen(row);

  std::string out;
  AppendBorder(out, widths);
  AppendRow(out, header_row, widths);
  AppendBorder(out, widths);
  for (const Row& row : body) AppendRow(out, row, widths);
  AppendBorder(out, widths);
  return out;
}

}  // namespace loom
