/*
 * Exercises WriteFreshFile, which takes a path, a producer that pushes bytes into a sink, and a
 * mode. Its result has three outcomes: an error, true when the file was created, and false when
 * the name was already taken. Pieces supplies the content for most cases, while the failure cases
 * pass producers that stop part-way. The umask and the file size limit belong to the whole
 * process, so a test that changes one puts it back before it asserts on the result.
 */
#include "util/fresh_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <new>
#include <string>

#include "support/temp_dir.h"

namespace loom {
namespace {

namespace fs = std::filesystem;

// Produces `text` in two pieces.
std::function<Expected<void>(const FileSink&)> Pieces(std::string text) {
  // The lambda keeps its own copy of the text, because the parameter is gone by the time the
  // producer runs. An 8-byte text goes out as 4 and 4 bytes; a single byte as an empty piece and
  // then the byte.
  return [text](const FileSink& sink) -> Expected<void> {
    TRY(sink(std::string_view(text).substr(0, text.size() / 2)));
    return sink(std::string_view(text).substr(text.size() / 2));
  };
}

// lstat reports on a link itself rather than its target. The mask drops the file type and keeps
// the set-ID and sticky bits, so a stray one would fail the comparison.
mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(WriteFreshFile, WritesANewFileWithExactlyTheModeAskedFor) {
  // The mask 0277 would cut a requested 0600 down to 0400, so the mode cannot be left to the
  // creating call alone.
  for (int umask : {0, 022, 0277}) {
    test::TempDir temp;
    const fs::path path = temp.path() / "a.json";
    mode_t previous = ::umask(static_cast<mode_t>(umask));
    auto written = WriteFreshFile(path, Pieces("{\"a\": 1}"), 0600);
    ::umask(previous);
    ASSERT_TRUE(written) << written.error().message;
    EXPECT_TRUE(*written);
    EXPECT_EQ(temp.Read("a.json"), "{\"a\": 1}");
    EXPECT_EQ(ModeOf(path), 0600u) << "umask " << umask;
  }
}

// Whatever has the name already, a file or a link (dangling or not), is left
// as it is and nothing is written through it.
TEST(WriteFreshFile, NeverWritesOverOrThroughWhatIsThere) {
  test::TempDir temp;
  const fs::path target = temp.Write("target", "target");
  temp.Write("file.json", "earlier");
  fs::create_symlink(target, temp.path() / "link.json");
  fs::create_symlink(temp.path() / "missing", temp.path() / "dangling.json");
  for (const char* name : {"file.json", "link.json", "dangling.json"}) {
    auto written = WriteFreshFile(temp.path() / name, Pieces("new"), 0600);
    ASSERT_TRUE(written) << name << ": " << written.error().message;
    EXPECT_FALSE(*written) << name;
  }
  EXPECT_EQ(temp.Read("file.json"), "earlier");
  EXPECT_EQ(temp.Read("target"), "target");
  // exists follows links, so this looks for a file created through the dangling link.
  EXPECT_FALSE(fs::exists(temp.path() / "missing"));
}

// A file that cannot be written whole is removed, whether the content or the
// disk failed.
TEST(WriteFreshFile, RemovesAFileItCouldNotWriteWhole) {
  test::TempDir temp;
  const fs::path path = temp.path() / "a.json";
  auto refused = WriteFreshFile(
      path,
      [](const FileSink& sink) -> Expected<void> {
        TRY(sink("{\"partial\":"));
        return Unexpected(std::string("the document ended early"));
      },
      0600);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "the document ended early");
  EXPECT_FALSE(fs::exists(path));

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again without privilege. Each 500-byte
  // piece is beyond the 100 bytes allowed, and the signal sent for that would by default end the
  // test process.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto too_large = WriteFreshFile(path, Pieces(std::string(1000, 'x')), 0600);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ASSERT_FALSE(too_large);
  EXPECT_EQ(too_large.error().message, "write " + path.string() + ": file too large");
  EXPECT_FALSE(fs::exists(path));

  // A producer that throws after writing part of the file.
  EXPECT_THROW(WriteFreshFile(
                   path,
                   [](const FileSink& sink) -> Expected<void> {
                     // The exception must reach the caller unchanged, with the file removed on the
                     // way out.
                     TRY(sink("{\"partial\":"));
                     throw std::bad_alloc();
                   },
                   0600),
               std::bad_alloc);
  EXPECT_FALSE(fs::exists(path));
}

TEST(WriteFreshFile, NamesThePathWhenTheFolderIsMissing) {
  test::TempDir temp;
  const fs::path path = temp.path() / "missing" / "a.json";
  auto written = WriteFreshFile(path, Pieces("x"), 0600);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, "open " + path.string() + ": no such file or directory");
}

}  // namespace
}  // namespace loom
