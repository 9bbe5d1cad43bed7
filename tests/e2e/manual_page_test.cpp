// The manual pages as installed, rendered by man as a user reads them: each
// command's page has its closing sections.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/process.h"

namespace loom {
namespace {

// The installed page of `command` as man shows it on a terminal 100 columns wide.
test::ProcessResult RenderedPage(const std::string& command) {
  test::ProcessOptions options;
  options.env["MANWIDTH"] = "100";
  options.env["MANPAGER"] = "cat";
  options.env["PAGER"] = "cat";
  std::string page(LOOM_MAN_DIR);
  page.append("/loom-").append(command).append(".1.gz");
  return test::RunProcess({"/usr/bin/man", "-l", page}, options);
}

TEST(ManualPage, ManShowsTheClosingSectionsOfEachPage) {
  if (::access("/usr/bin/man", X_OK) != 0) GTEST_SKIP() << "man is not installed";
  const char* headings[] = {"NAME",        "SYNOPSIS",    "DESCRIPTION", "FLAGS",    "GLOBAL FLAGS",
                            "EXIT STATUS", "ENVIRONMENT", "FILES",       "EXAMPLES", "SEE ALSO"};
  for (const char* command : {"diff", "list", "validate"}) {
    SCOPED_TRACE(command);
    const test::ProcessResult r = RenderedPage(command);
    ASSERT_EQ(r.status, 0) << r.err;
    // Each heading starts a line of its own, unindented, in this order.
    size_t at = 0;
    for (const char* heading : headings) {
      std::string line("\n");
      line.append(heading).append("\n");
      const size_t found = r.out.find(line, at);
      ASSERT_NE(found, std::string::npos) << heading << " in\n" << r.out;
      at = found + 1;
    }
  }
  const test::ProcessResult diff = RenderedPage("diff");
  EXPECT_NE(diff.out.find("\n       1      a document differs from what is stored, or is not stored; with "
                          "--prune, also when a\n              stored configuration would be deleted\n"),
            std::string::npos)
      << diff.out;
}

}  // namespace
}  // namespace loom
