#include "update/package_owner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace loom {
namespace {

namespace fs = std::filesystem;

// An executable reached by its own path and through a link, and a stand-in
// for dpkg-query that answers as the case says.
class PackageOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = fs::canonical(dir_.Write("usr/bin/lo[o]m",
                                    "\x7f"
                                    "ELF"))
               .string();
    fs::create_directory_symlink(dir_.path() / "usr/bin", dir_.path() / "bin");
  }

  // A dpkg-query whose shell body is `body`; its first argument is
  // "--search", the paths follow.
  std::string Query(const std::string& body) const {
    const fs::path program = dir_.Write("dpkg/dpkg-query", "#!/bin/sh\n" + body + "\n");
    fs::permissions(program, fs::perms::owner_all);
    return program.string();
  }

  test::TempDir dir_;
  std::string exe_;
};

TEST_F(PackageOwnerTest, NamesThePackageDpkgSaysOwnsTheResolvedFile) {
  struct Case {
    const char* name;
    std::string body;
    std::optional<std::string> owner;
  };
  std::string escaped = exe_;
  escaped.replace(escaped.rfind("[o]"), 3, "\\[o\\]");
  const Case cases[] = {
      // dpkg reads a bracket as a pattern: it is escaped.
      {"owned", "[ \"$1\" = --search ] && [ \"$2\" = '" + escaped + "' ] && echo 'loom: " + exe_ + "'",
       "loom"},
      {"architecture qualified, shared, after a diversion",
       "echo 'diversion by other from: " + exe_ + "'\necho 'loom:amd64, loom-extra: " + exe_ + "'", "loom"},
      {"not found", "echo \"dpkg-query: no path found matching pattern $2\" >&2; exit 1", std::nullopt},
      {"an answer for another file", "echo 'loom: /usr/bin/loom'", std::nullopt},
      {"a database that cannot be read", "echo 'dpkg-query: error: cannot open' >&2; exit 2", std::nullopt},
      {"no answer in time", "exec sleep 30", std::nullopt},
  };
  for (const Case& c : cases) {
    // Long enough for a loaded machine, but for the dpkg that never answers.
    const bool stalls = c.body.starts_with("exec sleep");
    const PackageQuery query{Query(c.body), std::chrono::milliseconds(stalls ? 300 : 20000)};
    EXPECT_EQ(OwningPackage(exe_, query), c.owner) << c.name;
    EXPECT_EQ(OwningPackage((dir_.path() / "bin/lo[o]m").string(), query), c.owner)
        << c.name << " via a link";
  }
}

TEST_F(PackageOwnerTest, NoDpkgOrNoExecutableMeansNoOwner) {
  EXPECT_EQ(OwningPackage(exe_, {(dir_.path() / "no-such-program").string()}), std::nullopt);
  EXPECT_EQ(OwningPackage((dir_.path() / "usr/bin/missing").string(), {Query("echo 'loom: /x'")}),
            std::nullopt);
}

// The system's own dpkg, asked about files it installed: a package's file by
// its path, through a link, and (with /usr merged) by the /usr path of a
// file that its package lists outside /usr.
TEST(PackageOwner, AsksTheSystemsDpkg) {
  if (!fs::exists("/usr/bin/dpkg-query")) GTEST_SKIP() << "dpkg is not installed";
  test::TempDir dir;
  fs::create_symlink("/usr/bin/dpkg-query", dir.path() / "query");
  EXPECT_EQ(OwningPackage("/usr/bin/dpkg-query"), "dpkg");
  EXPECT_EQ(OwningPackage((dir.path() / "query").string()), "dpkg");
  if (fs::is_symlink("/bin") && fs::exists("/usr/bin/dash")) {
    EXPECT_EQ(OwningPackage("/usr/bin/dash"), "dash");
  }
  EXPECT_EQ(OwningPackage(dir.Write("loom", "not a package's").string()), std::nullopt);
}

}  // namespace
}  // namespace loom
