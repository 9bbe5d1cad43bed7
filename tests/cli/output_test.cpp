#include "cli/output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace loom {
namespace {

// Runs `child` in a forked child, handing it the write end of a pipe, and
// returns what the pipe received once the child has ended.
std::string RunInChild(const std::function<void(int)>& child) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    child(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string received;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return received;
}

// Runs `body` in a child whose standard output and error are one pipe, as
// when both go to the same terminal, and returns what the pipe received.
std::string RunWithSharedOutput(const std::function<void()>& body) {
  return RunInChild([&](int out) {
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::close(out);
    body();
    console::Flush();
  });
}

TEST(Console, KeepsTheOrderOfBothStreamsAndOfCStdio) {
  const std::string received = RunWithSharedOutput([] {
    console::Stdout() << "out 1\n";
    console::Stderr() << "err 1\n" << 42 << '\n';
    console::Stdout() << "out 2\n";
    // Text printed through C stdio after a flush stays in its place.
    console::Flush();
    std::fputs("stdio\n", stdout);
    console::Stdout() << "out 3\n";
    console::Stderr() << "err 2\n";
  });
  EXPECT_EQ(received, "out 1\nerr 1\n42\nout 2\nstdio\nout 3\nerr 2\n");
}

TEST(Console, LargeOutputArrivesWhole) {
  const std::string received = RunWithSharedOutput([] {
    for (int i = 0; i < 20000; ++i) console::Stderr() << "OK: configs/file-" << i << ".json\n";
  });
  EXPECT_EQ(received.size(), 20000 * std::string("OK: configs/file-.json\n").size() + 88890);
  EXPECT_TRUE(received.ends_with("OK: configs/file-19999.json\n"));
}

// Runs `body` in a child whose descriptor `full_fd` (1 or 2) writes to
// /dev/full and the other to /dev/null, and returns what FlushAndCheck then
// says: "ok" or its error.
std::string CheckWithFullDevice(int full_fd, const std::function<void()>& body) {
  return RunInChild([&](int out) {
    const int full = ::open("/dev/full", O_WRONLY);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(full, full_fd);
    ::dup2(null, 3 - full_fd);
    body();
    const Expected<void> written = console::FlushAndCheck();
    const std::string said = written ? "ok" : written.error().message;
    (void)!::write(out, said.data(), said.size());
  });
}

TEST(Console, TextThatCannotBeWrittenIsReported) {
  const std::string no_space = ": no space left on device";
  EXPECT_EQ(CheckWithFullDevice(1, [] { console::Stdout() << "table\n"; }),
            "write error on standard output" + no_space);
  EXPECT_EQ(CheckWithFullDevice(1, [] { std::fputs("settings line\n", stdout); }),
            "write error on standard output" + no_space);
  EXPECT_EQ(CheckWithFullDevice(2, [] { console::Stderr() << "OK: a.json\n"; }),
            "write error on standard error" + no_space);
  // Nothing written, nothing lost.
  EXPECT_EQ(CheckWithFullDevice(1, [] { console::Stderr() << "status\n"; }), "ok");
}

TEST(Console, ColourOnlyOnATerminalAndNeverWithNoColor) {
  int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  int follower = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(follower, 0);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);

  const char* saved = std::getenv("NO_COLOR");
  std::string saved_value = saved != nullptr ? saved : "";
  ::unsetenv("NO_COLOR");
  EXPECT_TRUE(console::UseColour(follower));
  EXPECT_FALSE(console::UseColour(pipe_fds[1]));
  ::setenv("NO_COLOR", "", 1);  // set but empty: no opinion
  EXPECT_TRUE(console::UseColour(follower));
  ::setenv("NO_COLOR", "1", 1);
  EXPECT_FALSE(console::UseColour(follower));
  if (saved != nullptr) {
    ::setenv("NO_COLOR", saved_value.c_str(), 1);
  } else {
    ::unsetenv("NO_COLOR");
  }
  for (int fd : {terminal, follower, pipe_fds[0], pipe_fds[1]}) ::close(fd);
}

}  // namespace
}  // namespace loom
