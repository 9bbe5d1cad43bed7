/*
 * Gives a test its own directory, which is removed with the object, and free functions that list a
 * folder, read a mode or hand the directory to another user. Call UnprivilegedUserFor after
 * writing the files, since it changes the owner of what exists by then. Its result fits
 * ProcessOptions::run_as, with -1 when the caller is not root.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace loom::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "loom-test-XXXXXX").string();
  // mkdtemp replaces the Xs in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only folders behind; make them writable before removing.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // The walk enters a folder when it advances, so the permissions added here come in time for
    // that.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(std::string_view name, std::string_view content) const {
  std::filesystem::path p = path_ / std::filesystem::path(name);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return p;
}

std::string TempDir::Read(std::string_view name) const {
  // A file that cannot be opened reads as empty text.
  std::ifstream in(path_ / std::filesystem::path(name), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int UnprivilegedUserFor(const TempDir& dir) {
  if (::geteuid() != 0) return -1;
  constexpr int kNobody = 65534;
  auto hand_over = [](const std::filesystem::path& path) {
    // lchown changes a symbolic link itself and leaves its target alone.
    EXPECT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
  };
  hand_over(dir.path());
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) hand_over(entry.path());
  return kNobody;
}

std::set<std::string> Listing(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  // Drops the file type bits: 0100644 becomes 0644.
  return st.st_mode & 07777;
}

}  // namespace loom::test
