#include "update/package_owner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace loom {
namespace {

namespace fs = std::filesystem;

// A package database beside an installed executable, reached by its own path,
// through a linked folder (as /bin reaches /usr/bin), and through a hard link.
class PackageOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = dir_.Write("usr/bin/loom",
                      "\x7f"
                      "ELF");
    fs::create_directory_symlink(dir_.path() / "usr/bin", dir_.path() / "bin");
    fs::create_hard_link(exe_, dir_.path() / "copy-of-loom");
    dir_.Write("other/loom", "another file of the same name");
  }

  std::string Path(const std::string& relative) const { return (dir_.path() / relative).string(); }

  test::TempDir dir_;
  fs::path exe_;
};

TEST_F(PackageOwnerTest, NamesThePackageListingTheSameFile) {
  struct Case {
    const char* name;
    std::string list_name;
    std::string listed;
    std::string executable;
    std::optional<std::string> owner;
  };
  const Case cases[] = {
      {"listed as it runs", "loom.list", Path("usr/bin/loom"), Path("usr/bin/loom"), "loom"},
      {"architecture qualified list", "loom:amd64.list", Path("usr/bin/loom"), Path("usr/bin/loom"), "loom"},
      {"listed through a linked folder", "loom.list", Path("bin/loom"), Path("usr/bin/loom"), "loom"},
      {"run through a linked folder", "loom.list", Path("usr/bin/loom"), Path("bin/loom"), "loom"},
      {"another file of the same name", "loom.list", Path("other/loom"), Path("usr/bin/loom"), std::nullopt},
      {"a hard link under another name", "loom.list", Path("usr/bin/loom"), Path("copy-of-loom"),
       std::nullopt},
      {"a file that is not a list", "loom.md5sums", Path("usr/bin/loom"), Path("usr/bin/loom"), std::nullopt},
  };
  for (const Case& c : cases) {
    test::TempDir database;
    database.Write("zlib1g.list", "/.\n/usr\n/usr/lib/x86_64-linux-gnu/libz.so.1\n");
    database.Write(c.list_name, "/.\n/usr/share/doc/loom\n" + c.listed + "\n");
    EXPECT_EQ(OwningPackage(c.executable, database.path().string()), c.owner) << c.name;
  }
}

TEST_F(PackageOwnerTest, NoDatabaseOrNoExecutableMeansNoOwner) {
  test::TempDir database;
  database.Write("loom.list", Path("usr/bin/loom") + "\n");
  EXPECT_EQ(OwningPackage(Path("usr/bin/loom"), Path("no-such-database")), std::nullopt);
  EXPECT_EQ(OwningPackage(Path("usr/bin/missing"), database.path().string()), std::nullopt);
}

}  // namespace
}  // namespace loom
