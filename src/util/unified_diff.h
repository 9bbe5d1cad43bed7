#pragma once

// Unified diffs of two texts, line by line, as `diff -u` and `git diff` print
// them: a "---"/"+++" header naming both sides, then hunks of changed lines
// with three lines of context. Shared by every command that shows what a
// change would do, so that all of them print the same form.

#include <string>
#include <string_view>

namespace loom {

/// How a diff is printed.
struct DiffStyle {
  /// Terminal colours (bold header, cyan hunk ranges, red removals, green additions).
  bool colour = false;
  /// Lines of unchanged text shown around each change.
  size_t context = 3;
};

/// `prefix` and `path` as git writes them on a "---" or "+++" line, which
/// both `git apply` and GNU `patch` read back: as they are, unless the path
/// holds a control character or a byte that is not UTF-8, which would act on
/// a terminal or end the line; then in double quotes, with those bytes (and
/// any quote or backslash) as C escapes ("a/x\ny.json"). A tab follows a path
/// holding a space, so that `patch` reads the whole name.
std::string PatchLabel(std::string_view prefix, std::string_view path);

/// The unified diff that turns `before` into `after`, with `from_label` and
/// `to_label` on the "---" and "+++" lines; "" when the texts are equal. A
/// last line without a line feed is marked "\ No newline at end of file".
std::string UnifiedDiff(std::string_view before, std::string_view after, std::string_view from_label,
                        std::string_view to_label, const DiffStyle& style = {});

}  // namespace loom
