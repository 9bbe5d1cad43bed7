#include "util/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace loom {
namespace {

namespace fs = std::filesystem;

constexpr ReadLimits kTen{10, false};
constexpr ReadLimits kTenOrPipe{10, true};

TEST(ReadWholeFile, ReadsRegularFilesUpToTheLimit) {
  test::TempDir dir;
  const std::string exact = dir.Write("exact", std::string("0123\0\n789", 10)).string();
  const std::string empty = dir.Write("empty", "").string();
  fs::create_symlink("exact", dir.path() / "link");

  EXPECT_EQ(*ReadWholeFile(exact, kTen), std::string("0123\0\n789", 10));
  EXPECT_EQ(*ReadWholeFile(empty, kTen), "");
  EXPECT_EQ(*ReadWholeFile((dir.path() / "link").string(), kTen), std::string("0123\0\n789", 10));
}

TEST(ReadWholeFile, RefusesWhatItCannotBoundOrShouldNotRead) {
  test::TempDir dir;
  const std::string eleven = dir.Write("eleven", "0123456789A").string();
  const std::string zero_link = (dir.path() / "zero.json").string();
  fs::create_symlink("/dev/zero", zero_link);
  const std::string fifo = (dir.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string missing = (dir.path() / "missing").string();
  const std::string directory = dir.path().string();

  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {eleven, "read " + eleven + ": file exceeds the limit of 10 bytes"},
      // The size shown for a file of the kernel's own says nothing; what is read counts.
      {"/proc/self/status", "read /proc/self/status: file exceeds the limit of 10 bytes"},
      {"/dev/zero", "read /dev/zero: not a regular file"},
      {zero_link, "read " + zero_link + ": not a regular file"},
      // Refused before it is opened, so no writer is waited for.
      {fifo, "read " + fifo + ": not a regular file"},
      {missing, "open " + missing + ": no such file or directory"},
      {directory, "read " + directory + ": is a directory"},
      // A name may hold any byte but "/" and NUL; the message shows it with
      // its controls and stray bytes spelled out.
      {"a\n\x1b[2J\xFF", "open a\\u000a\\u001b[2J\\xff: no such file or directory"},
  };
  for (const auto& c : cases) {
    auto read = ReadWholeFile(c.path, kTen);
    ASSERT_FALSE(read) << c.path;
    EXPECT_EQ(read.error().message, c.error);
  }
}

// A pipe is read where the caller allows it, and bounded all the same.
TEST(ReadWholeFile, ReadsAPipeOnlyWhenAllowed) {
  const struct {
    std::string content;
    ReadLimits limits;
    std::string expected;  // the bytes read, or the error
    bool ok;
  } cases[] = {
      {"{\"a\": 1}", kTenOrPipe, "{\"a\": 1}", true},
      {"0123456789A", kTenOrPipe, "file exceeds the limit of 10 bytes", false},
      {"{\"a\": 1}", kTen, "not a regular file", false},
  };
  for (const auto& c : cases) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], c.content.data(), c.content.size()), static_cast<ssize_t>(c.content.size()));
    ::close(ends[1]);
    const std::string path = "/proc/self/fd/" + std::to_string(ends[0]);
    auto read = ReadWholeFile(path, c.limits);
    ::close(ends[0]);
    if (c.ok) {
      ASSERT_TRUE(read) << read.error().message;
      EXPECT_EQ(*read, c.expected);
    } else {
      ASSERT_FALSE(read) << c.content;
      EXPECT_EQ(read.error().message, "read " + path + ": " + c.expected);
    }
  }
}

// A pipe is opened without waiting for a writer and read only while it
// delivers within its wait: one without a writer, or whose writer stalls,
// is refused once the wait is over; one that delivers in time is read.
TEST(ReadWholeFile, GivesAPipeItsWaitAndNoMore) {
  test::TempDir dir;
  const std::string fifo = (dir.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const ReadLimits limits{10, true, std::chrono::milliseconds(300)};
  const auto started = std::chrono::steady_clock::now();
  auto read = ReadWholeFile(fifo, limits);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message, "read " + fifo + ": the pipe did not deliver all it holds within 300ms");
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));

  // A writer that has written a part and holds the pipe open.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "part", 4), 4);
  const std::string path = "/proc/self/fd/" + std::to_string(ends[0]);
  read = ReadWholeFile(path, limits);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message, "read " + path + ": the pipe did not deliver all it holds within 300ms");
  ::close(ends[1]);
  ::close(ends[0]);

  // A writer that comes late, within the wait.
  std::thread writer([&fifo] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    (void)::write(fd, "late", 4);
    ::close(fd);
  });
  read = ReadWholeFile(fifo, limits);
  writer.join();
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(*read, "late");
}

TEST(WaitText, WritesAWaitAsTheRequestTimeoutIsWritten) {
  using namespace std::chrono_literals;
  EXPECT_EQ(WaitText(30s), "30s");
  EXPECT_EQ(WaitText(90s), "1m30s");
  EXPECT_EQ(WaitText(2min), "2m");
  EXPECT_EQ(WaitText(3723s), "1h2m3s");
  EXPECT_EQ(WaitText(1500ms), "1500ms");
  EXPECT_EQ(WaitText(0s), "0s");
}

TEST(SizeText, NamesTheLargestWholeUnit) {
  EXPECT_EQ(SizeText(kMaxDocumentBytes), "64 MiB");
  EXPECT_EQ(SizeText(kSettingsFile.max_bytes), "1 MiB");
  EXPECT_EQ(SizeText(1536 * 1024), "1536 KiB");
  EXPECT_EQ(SizeText(1024), "1 KiB");
  EXPECT_EQ(SizeText(1536), "1536 bytes");
  EXPECT_EQ(SizeText(1), "1 byte");
}

}  // namespace
}  // namespace loom
