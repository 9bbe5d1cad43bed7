#pragma once

// How the end-to-end tests of the offline commands run loom: in a folder of
// their own, which is also its home (so no settings file is found unless a
// test writes one), without colour.

#include <string>
#include <utility>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace loom::test {

/// Runs loom with `args` in `dir`, with `dir` as its home and `input` on its
/// standard input.
inline ProcessResult LoomIn(const TempDir& dir, std::vector<std::string> args, std::string input = "") {
  args.insert(args.begin(), LOOM_BIN);
  ProcessOptions options;
  options.input = std::move(input);
  options.cwd = dir.path().string();
  options.env["HOME"] = dir.path().string();
  options.env["NO_COLOR"] = std::string("1");
  return RunProcess(args, options);
}

}  // namespace loom::test
