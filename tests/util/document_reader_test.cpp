#include "util/document_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace loom {
namespace {

namespace fs = std::filesystem;

constexpr ReadLimits kTen{10, false};

// The directory open for reading relative to it, closed at the end of the test.
class OpenDirectory {
 public:
  explicit OpenDirectory(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY)) {}
  ~OpenDirectory() { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

TEST(DocumentReader, ReadsWholeFilesOfAnySizeIntoItsBuffer) {
  test::TempDir dir;
  const std::string large(300000, 'x');
  dir.Write("small", "{}");
  dir.Write("large", large);
  dir.Write("empty", "");
  OpenDirectory open(dir.path());
  DocumentReader reader;
  const ReadLimits& limits = kDocumentOrPipe;
  for (const std::string name : {"small", "large", "empty", "small"}) {
    SCOPED_TRACE(name);
    const std::string path = (dir.path() / name).string();
    auto bytes = reader.Read(open.fd(), name.c_str(), true, path, limits);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, dir.Read(name));
  }
}

// Whatever the reader is told of a file, it refuses and fails as ReadWholeFile does.
TEST(DocumentReader, KeepsTheLimitsAndMessagesOfReadWholeFile) {
  test::TempDir dir;
  dir.Write("ten", "0123456789");
  dir.Write("eleven", "0123456789A");
  fs::create_directory(dir.path() / "folder");
  fs::create_symlink("/dev/zero", dir.path() / "zero");
  fs::create_symlink("ten", dir.path() / "link");
  fs::create_symlink("folder", dir.path() / "folder-link");
  ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socket_fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (dir.path() / "socket").string();
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(::bind(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::vector<std::string> names = {"ten",         "eleven", "folder", "zero",   "link",
                                    "folder-link", "fifo",   "socket", "missing"};
  // Devices that read as nothing and as no end of bytes, where the system
  // lets the test make them.
  if (::mknod((dir.path() / "null").c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0 &&
      ::mknod((dir.path() / "zeros").c_str(), S_IFCHR | 0600, ::makedev(1, 5)) == 0) {
    names.insert(names.end(), {"null", "zeros"});
  }
  OpenDirectory open(dir.path());
  DocumentReader reader;
  // Listed as a regular file, a pipe, a socket or a device stands for one put in a
  // listed file's place: it is refused as the listing would have shown it,
  // without waiting for a writer.
  for (const std::string& name : names) {
    for (bool listed_regular : {true, false}) {
      SCOPED_TRACE(name + (listed_regular ? " listed regular" : ""));
      const std::string path = (dir.path() / name).string();
      auto expected = ReadWholeFile(path, kTen);
      auto bytes = reader.Read(open.fd(), name.c_str(), listed_regular, path, kTen);
      ASSERT_EQ(bool(bytes), bool(expected));
      if (expected) {
        EXPECT_EQ(*bytes, *expected);
      } else {
        EXPECT_EQ(bytes.error().message, expected.error().message);
      }
    }
  }
  ::close(socket_fd);
}

}  // namespace
}  // namespace loom
