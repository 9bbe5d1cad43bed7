// `cmake --install` of this build, as the release tarball lays it out under
// a prefix: each completion script lands where its shell looks for that prefix.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/process.h"
#include "support/shell_completion.h"
#include "support/temp_dir.h"

namespace loom::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(Install, EachCompletionScriptLandsWhereItsShellLooksForThePrefix) {
  const struct {
    std::string prefix;
    std::string zsh_dir;  // Debian's zsh looks in vendor-completions under /usr
  } cases[] = {{"/usr/local", "share/zsh/site-functions"}, {"/usr", "share/zsh/vendor-completions"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    TempDir dest;
    ProcessOptions options;
    options.env["DESTDIR"] = dest.path().string();
    const ProcessResult install =
        RunProcess({LOOM_CMAKE, "--install", LOOM_BUILD_DIR, "--prefix", c.prefix}, options);
    ASSERT_EQ(install.status, 0) << install.err;

    const fs::path root = dest.path() / c.prefix.substr(1);
    std::set<std::string> scripts;
    for (const char* dir : {"share/bash-completion", "share/zsh", "share/fish"}) {
      if (!fs::exists(root / dir)) continue;
      for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
        if (entry.is_regular_file()) scripts.insert(fs::relative(entry.path(), root).string());
      }
    }
    EXPECT_EQ(scripts,
              (std::set<std::string>{"share/bash-completion/completions/loom",
                                     "share/fish/vendor_completions.d/loom.fish", c.zsh_dir + "/_loom"}));
    EXPECT_EQ(dest.Read(c.prefix.substr(1) + "/" + c.zsh_dir + "/_loom").rfind("#compdef loom\n", 0), 0u);

    // Where the installed shells look, by their own account.
    if (HaveShell("/usr/bin/zsh")) {
      const ProcessResult fpath = RunProcess({"/usr/bin/zsh", "-f", "-c", "print -l $fpath"});
      EXPECT_TRUE(Contains(Lines(fpath.out), c.prefix + "/" + c.zsh_dir)) << fpath.out;
    }
    if (HaveShell("/usr/bin/fish")) {
      // The data directories as the XDG default names them for the prefix.
      TempDir home;
      ProcessOptions fish;
      fish.env = {{"HOME", home.path().string()}, {"XDG_DATA_DIRS", c.prefix + "/share:/usr/share"}};
      const ProcessResult path =
          RunProcess({"/usr/bin/fish", "-c", "printf '%s\\n' $fish_complete_path"}, fish);
      EXPECT_TRUE(Contains(Lines(path.out), c.prefix + "/share/fish/vendor_completions.d")) << path.out;
    }
  }
}

}  // namespace
}  // namespace loom::test
