#pragma once

// The help loom prints for each of its commands, kept as files under
// tests/fixtures/help/: root.txt for loom itself, apply.txt for `loom apply`,
// completion_bash.txt for `loom completion bash`.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/fixtures.h"

namespace loom::test {

/// The help of the command whose fixture is `name`: the words of its path
/// after "loom" joined by "_", or "root" for loom itself.
inline std::string HelpOf(std::string_view name) {
  return ReadFixture(std::string("help/").append(name).append(".txt"));
}

/// The usage part of HelpOf(`name`), which follows the description and a
/// blank line: what an error report shows of a command that does not
/// silence its usage.
inline std::string UsageOf(std::string_view name) {
  const std::string help = HelpOf(name);
  const size_t blank = help.find("\n\nUsage:\n");
  EXPECT_NE(blank, std::string::npos) << "no usage in the help fixture " << name;
  return blank == std::string::npos ? help : help.substr(blank + 2);
}

}  // namespace loom::test
