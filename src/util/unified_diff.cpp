#include "util/unified_diff.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "util/utf8.h"

namespace loom {
namespace {

// Beyond this many differing lines the shortest edit is not searched for: the
// search's memory grows with the square of the differences, and a diff that
// large is read as "everything changed" anyway. The rest is then shown as
// removed and added wholesale, which is still a correct diff.
constexpr size_t kMaxEdits = 2048;

// Each line keeps its line feed, so that a last line without one differs from
// the same text with one, as it does in the file.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

enum class Op : char { kEqual = ' ', kRemove = '-', kAdd = '+' };

// One line of the edit script: a line of `before` (kEqual, kRemove) or of
// `after` (kAdd), by index.
struct Edit {
  Op op;
  size_t before;
  size_t after;
};

using Lines = std::vector<std::string_view>;

// The shortest edit script turning before[b0, b1) into after[a0, a1), by the
// greedy search over diagonals of E. Myers' O(ND) algorithm; false when it
// needs more than kMaxEdits.
bool ShortestEdit(const Lines& before, size_t b0, size_t b1, const Lines& after, size_t a0, size_t a1,
                  std::vector<Edit>& out) {
  const long n = static_cast<long>(b1 - b0);
  const long m = static_cast<long>(a1 - a0);
  // trace[d][k + d] is the furthest x reached on diagonal k = x - y with d edits.
  std::vector<std::vector<long>> trace;
  long found = -1;
  for (long d = 0; d <= n + m && found < 0; ++d) {
    if (static_cast<size_t>(d) > kMaxEdits) return false;
    std::vector<long> v(2 * d + 1);
    const std::vector<long>* prev = d > 0 ? &trace.back() : nullptr;
    for (long k = -d; k <= d; k += 2) {
      long x;
      if (d == 0) {
        x = 0;
      } else if (k == -d || (k != d && (*prev)[k - 1 + d - 1] < (*prev)[k + 1 + d - 1])) {
        x = (*prev)[k + 1 + d - 1];  // down: a line added
      } else {
        x = (*prev)[k - 1 + d - 1] + 1;  // right: a line removed
      }
      long y = x - k;
      while (x < n && y < m && before[b0 + x] == after[a0 + y]) ++x, ++y;
      v[k + d] = x;
      if (x >= n && y >= m) found = d;
    }
    trace.push_back(std::move(v));
  }

  // Walk back from the end, collecting the script in reverse.
  std::vector<Edit> reversed;
  long x = n;
  long y = m;
  for (long d = found; d > 0; --d) {
    const std::vector<long>& prev = trace[d - 1];
    long k = x - y;
    bool added = k == -d || (k != d && prev[k - 1 + d - 1] < prev[k + 1 + d - 1]);
    long prev_k = added ? k + 1 : k - 1;
    long prev_x = prev[prev_k + d - 1];
    long prev_y = prev_x - prev_k;
    while (x > prev_x && y > prev_y) {
      --x, --y;
      reversed.push_back({Op::kEqual, b0 + x, a0 + y});
    }
    if (added) {
      reversed.push_back({Op::kAdd, b0 + x, a0 + prev_y});
    } else {
      reversed.push_back({Op::kRemove, b0 + prev_x, a0 + y});
    }
    x = prev_x;
    y = prev_y;
  }
  while (x > 0 && y > 0) {
    --x, --y;
    reversed.push_back({Op::kEqual, b0 + x, a0 + y});
  }
  out.insert(out.end(), reversed.rbegin(), reversed.rend());
  return true;
}

std::vector<Edit> EditScript(const Lines& before, const Lines& after) {
  // Common ends cost the search nothing but time; they are taken off first.
  size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  std::vector<Edit> script;
  for (size_t i = 0; i < prefix; ++i) script.push_back({Op::kEqual, i, i});
  size_t b1 = before.size() - suffix;
  size_t a1 = after.size() - suffix;
  if (!ShortestEdit(before, prefix, b1, after, prefix, a1, script)) {
    for (size_t i = prefix; i < b1; ++i) script.push_back({Op::kRemove, i, prefix});
    for (size_t j = prefix; j < a1; ++j) script.push_back({Op::kAdd, b1, j});
  }
  for (size_t i = 0; i < suffix; ++i) script.push_back({Op::kEqual, b1 + i, a1 + i});
  return script;
}

// "start,count" as a hunk header gives a range of lines: the count is left
// out when it is 1, and an empty range starts at the line before it.
std::string Range(size_t first, size_t count) {
  std::string text = std::to_string(count == 0 ? first : first + 1);
  if (count != 1) text.append(",").append(std::to_string(count));
  return text;
}

class Printer {
 public:
  explicit Printer(const DiffStyle& style) : style_(style) {}

  void Header(std::string_view from, std::string_view to) {
    Colored("\x1b[1m", std::string("--- ").append(from));
    Colored("\x1b[1m", std::string("+++ ").append(to));
  }

  void HunkRange(const std::string& range) { Colored("\x1b[36m", range); }

  void Line(Op op, std::string_view line) {
    bool has_feed = !line.empty() && line.back() == '\n';
    if (has_feed) line.remove_suffix(1);
    std::string text(1, static_cast<char>(op));
    text.append(line);
    if (op == Op::kRemove) {
      Colored("\x1b[31m", text);
    } else if (op == Op::kAdd) {
      Colored("\x1b[32m", text);
    } else {
      out_ += text;
      out_ += '\n';
    }
    if (!has_feed) out_ += "\\ No newline at end of file\n";
  }

  std::string Take() { return std::move(out_); }

 private:
  void Colored(const char* colour, const std::string& text) {
    if (style_.colour) out_ += colour;
    out_ += text;
    if (style_.colour) out_ += "\x1b[m";
    out_ += '\n';
  }

  const DiffStyle& style_;
  std::string out_;
};

}  // namespace

std::string PatchLabel(std::string_view prefix, std::string_view path) {
  std::string label(prefix);
  bool plain = true;
  for (std::string_view rest = path; !rest.empty() && plain;) {
    char32_t code_point = 0;
    size_t length = DecodeUtf8(rest, code_point);
    plain = length != 0 && !IsControlCodePoint(code_point);
    rest.remove_prefix(length == 0 ? 1 : length);
  }
  if (plain) {
    label.append(path);
  } else {
    label.insert(0, 1, '"');
    for (std::string_view rest = path; !rest.empty();) {
      char32_t code_point = 0;
      size_t length = DecodeUtf8(rest, code_point);
      if (length != 0 && !IsControlCodePoint(code_point)) {
        if (code_point == '"' || code_point == '\\') label += '\\';
        label.append(rest.substr(0, length));
        rest.remove_prefix(length);
        continue;
      }
      // Each byte of a control character, or the one stray byte, in the
      // escapes git writes: named where C has a name, octal otherwise.
      for (unsigned char byte : rest.substr(0, length == 0 ? 1 : length)) {
        if (byte >= '\a' && byte <= '\r') {
          label.append("\\").append(1, "abtnvfr"[byte - '\a']);
        } else {
          char octal[8];
          std::snprintf(octal, sizeof octal, "\\%03o", byte);
          label += octal;
        }
      }
      rest.remove_prefix(length == 0 ? 1 : length);
    }
    label += '"';
  }
  if (path.find(' ') != std::string_view::npos) label += '\t';
  return label;
}

std::string UnifiedDiff(std::string_view before, std::string_view after, std::string_view from_label,
                        std::string_view to_label, const DiffStyle& style) {
  if (before == after) return "";
  Lines before_lines = SplitLines(before);
  Lines after_lines = SplitLines(after);
  std::vector<Edit> script = EditScript(before_lines, after_lines);

  Printer printer(style);
  printer.Header(from_label, to_label);
  size_t i = 0;
  while (i < script.size()) {
    while (i < script.size() && script[i].op == Op::kEqual) ++i;
    if (i == script.size()) break;
    // A hunk runs from `context` lines before its first change to `context`
    // lines after its last; changes closer than twice that share one hunk.
    size_t start = i >= style.context ? i - style.context : 0;
    size_t end = i;
    while (end < script.size()) {
      size_t next = end;
      while (next < script.size() && script[next].op != Op::kEqual) ++next;
      size_t equal_run = next;
      while (equal_run < script.size() && script[equal_run].op == Op::kEqual) ++equal_run;
      bool last = equal_run == script.size() || equal_run - next > 2 * style.context;
      end = last ? std::min(script.size(), next + style.context) : equal_run;
      if (last) break;
    }
    size_t before_count = 0;
    size_t after_count = 0;
    for (size_t k = start; k < end; ++k) {
      if (script[k].op != Op::kAdd) ++before_count;
      if (script[k].op != Op::kRemove) ++after_count;
    }
    // An added line carries the place it goes in `before`, a removed one its
    // place in `after`, so the first edit gives both sides' first line.
    std::string range = "@@ -";
    range.append(Range(script[start].before, before_count)).append(" +");
    range.append(Range(script[start].after, after_count)).append(" @@");
    printer.HunkRange(range);
    for (size_t k = start; k < end; ++k) {
      const Edit& edit = script[k];
      printer.Line(edit.op, edit.op == Op::kAdd ? after_lines[edit.after] : before_lines[edit.before]);
    }
    i = end;
  }
  return printer.Take();
}

}  // namespace loom
