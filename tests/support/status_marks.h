#pragma once

// The status marks that the batch commands print before a path, written out
// as a user sees them, for the tests that compare whole outputs.

#include <string>

namespace loom::test {

inline const std::string kOk = "\t\u2705  OK\t";
inline const std::string kFail = "\t\u274C  FAIL\t";
inline const std::string kSkipFirst = "\t\U0001F6AB  SKIP PROJECT CONFIG\t";
inline const std::string kSkipSecond = "\t\u274C  SKIP PROJECT CONFIG\t";
inline const std::string kApplied = "\t\u2705  Applied\t";
inline const std::string kModified = "\t\u274C  MODIFIED\t";
inline const std::string kCreate = "\t\u2795  would create\t";
inline const std::string kUpdate = "\t\U0001F504  would update\t";
inline const std::string kUnchanged = "\t\u2705  unchanged\t";
// The line before the prune lines, naming the kinds in scope.
inline const std::string kDocumentKinds = " (the documents' kinds; --prune-kind chooses others)\n";
inline const std::string kGivenKinds = " (chosen with --prune-kind)\n";
inline const std::string kPruneScope = "\t   Pruning within ";
inline const std::string kWouldDelete = "\t\u2796  would delete\t";
inline const std::string kDeleted = "\t\U0001F5D1\uFE0F  Deleted\t";

}  // namespace loom::test
