#pragma once

// The per-file status lines of the batch commands. Each mark is one emoji (a
// single code point, or one with its emoji presentation selector) followed by
// exactly two spaces.

#include <string>
#include <string_view>

#include "util/visible_text.h"

namespace loom::status {

inline constexpr std::string_view kValidating = "Validating:\n";
inline constexpr std::string_view kCleaning = "Cleaning:\n";
inline constexpr std::string_view kApplying = "Applying configs:\n";
/// Second phase of diff and apply --dry-run, which apply nothing.
inline constexpr std::string_view kComparing = "Comparing with stored configs:\n";
/// Before "%v\n": a project document skipped by validate, clean or apply's first phase.
inline constexpr std::string_view kSkipProject = "\t\U0001F6AB  SKIP PROJECT CONFIG\t";
/// A project document skipped by apply's second phase.
inline constexpr std::string_view kSkipProjectApply = "\t\u274C  SKIP PROJECT CONFIG\t";
inline constexpr std::string_view kOk = "\t\u2705  OK\t";
inline constexpr std::string_view kFail = "\t\u274C  FAIL\t";
inline constexpr std::string_view kApplied = "\t\u2705  Applied\t";
/// The document configures nothing stored yet: applying it would create it.
inline constexpr std::string_view kWouldCreate = "\t\u2795  would create\t";
/// The document differs from what is stored under its kind and name.
inline constexpr std::string_view kWouldUpdate = "\t\U0001F504  would update\t";
/// The document means what is stored already.
inline constexpr std::string_view kUnchanged = "\t\u2705  unchanged\t";
/// Before the kinds that --prune looks at, on the line before the prune lines.
inline constexpr std::string_view kPruneScope = "\t   Pruning within ";
/// Before "KIND/ID\n": a stored configuration that --prune would delete.
inline constexpr std::string_view kWouldDelete = "\t\u2796  would delete\t";
/// Before "KIND/ID\n": a stored configuration that --prune deleted.
inline constexpr std::string_view kDeleted = "\t\U0001F5D1\uFE0F  Deleted\t";
inline constexpr std::string_view kModified = "\t\u274C  MODIFIED\t";
inline constexpr std::string_view kNoChange = "\t\u2705  NO CHANGE\t";
/// Before "'%v'\n".
inline constexpr std::string_view kSavedBackup = "\t   Saved backup file ";
inline constexpr std::string_view kSavedConfig = "\t   Saved config file ";

/// The line of one file: `mark`, the path as VisibleText shows it and a line
/// feed. A file name may hold any byte but "/" and NUL; a line feed in it
/// would forge a line of its own, an escape would act on the terminal.
inline std::string Line(std::string_view mark, std::string_view path) {
  std::string line(mark);
  return line.append(VisibleText(path)).append("\n");
}

/// `mark` and the path in single quotes, for the Saved lines of clean.
inline std::string QuotedLine(std::string_view mark, std::string_view path) {
  std::string line(mark);
  return line.append("'").append(VisibleText(path)).append("'\n");
}

}  // namespace loom::status
