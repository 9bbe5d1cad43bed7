#include "util/file_stamp.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>

#include "support/stamp_clock.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

// A status of a file of `mode` with the given modification and change times.
struct stat Status(mode_t mode, timespec modified, timespec changed) {
  struct stat st {};
  st.st_mode = mode;
  st.st_dev = 7;
  st.st_ino = 42;
  st.st_size = 300;
  st.st_mtim = modified;
  st.st_ctim = changed;
  return st;
}

// A file gets a stamp only when both its times are at least two seconds
// before the clock read ahead of its status: a write in a later tick of the
// coarsest file system clock then moves them.
TEST(FileStamp, OnlyAFileWrittenWellBeforeItWasReadGetsOne) {
  const timespec clock{1000, 500};
  const struct {
    const char* name;
    mode_t mode;
    timespec modified;
    timespec changed;
    bool stamped;
  } cases[] = {
      {"written long before", S_IFREG | 0644, {900, 0}, {990, 999999999}, true},
      {"two seconds before, to the nanosecond", S_IFREG | 0644, {998, 500}, {998, 500}, true},
      {"changed a nanosecond later", S_IFREG | 0644, {998, 500}, {998, 501}, false},
      {"modified a nanosecond later", S_IFREG | 0644, {998, 501}, {998, 500}, false},
      {"modified within the second", S_IFREG | 0644, {1000, 0}, {900, 0}, false},
      {"times after the clock", S_IFREG | 0644, {2000, 0}, {2000, 0}, false},
      {"a folder", S_IFDIR | 0755, {900, 0}, {900, 0}, false},
      {"a pipe", S_IFIFO | 0600, {900, 0}, {900, 0}, false},
  };
  for (const auto& c : cases) {
    std::optional<FileStamp> stamp = StampOf(Status(c.mode, c.modified, c.changed), clock);
    ASSERT_EQ(stamp.has_value(), c.stamped) << c.name;
    if (!stamp) continue;
    EXPECT_EQ(stamp->device, 7u);
    EXPECT_EQ(stamp->inode, 42u);
    EXPECT_EQ(stamp->size, 300);
    EXPECT_EQ(stamp->changed.tv_sec, c.changed.tv_sec);
    EXPECT_EQ(stamp->changed.tv_nsec, c.changed.tv_nsec);
  }
}

// Any write, rename or removal since the stamp was taken shows, also one that
// puts the modification time back; only the untouched file holds it.
TEST(FileStamp, HoldsOnlyForTheFileUnwrittenSince) {
  const std::string text = "{\"kind\": \"PolicySCA\"}\n";
  const struct {
    const char* name;
    void (*change)(const test::TempDir& dir, const std::filesystem::path& file);
    bool holds;
  } cases[] = {
      {"untouched", [](const test::TempDir&, const std::filesystem::path&) {}, true},
      {"read", [](const test::TempDir& dir, const std::filesystem::path&) { dir.Read("doc.json"); }, true},
      {"written with the same bytes",
       [](const test::TempDir& dir, const std::filesystem::path&) {
         dir.Write("doc.json", "{\"kind\": \"PolicySCA\"}\n");
       },
       false},
      {"same size, modification time put back",
       [](const test::TempDir& dir, const std::filesystem::path& file) {
         struct stat before {};
         ::stat(file.c_str(), &before);
         dir.Write("doc.json", "{\"kind\": \"PolicyXYZ\"}\n");
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ::utimensat(AT_FDCWD, file.c_str(), times, 0);
       },
       false},
      {"replaced by a copy",
       [](const test::TempDir& dir, const std::filesystem::path& file) {
         std::filesystem::rename(dir.Write("copy.json", "{\"kind\": \"PolicySCA\"}\n"), file);
       },
       false},
      {"removed",
       [](const test::TempDir&, const std::filesystem::path& file) { std::filesystem::remove(file); }, false},
      {"made a folder",
       [](const test::TempDir&, const std::filesystem::path& file) {
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
       },
       false},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const std::filesystem::path file = dir.Write("doc.json", text);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // As if the file had been written long before it was read.
    timespec clock = StampClock();
    clock.tv_sec += 10;
    std::optional<FileStamp> stamp = StampOf(st, clock);
    ASSERT_TRUE(stamp) << c.name;
    test::WaitForTheNextTick(file);
    c.change(dir, file);
    EXPECT_EQ(StampHolds(file.string(), *stamp), c.holds) << c.name;
  }
}

}  // namespace
}  // namespace loom
