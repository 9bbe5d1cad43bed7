/*
 * Tests that an Fd owns its descriptor: it closes it once on destruction, reset or move
 * assignment, and gives it up on release. The tests use real descriptors on /dev/null and ask the
 * system whether a number is still open. An empty Fd holds -1.
 */
#include "util/fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

namespace loom {
namespace {

// A new descriptor of its own.
int OpenNull() {
  int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  return fd;
}

// F_GETFD changes nothing and fails when the number is not open.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// A number that no descriptor has: one just opened and closed again.
int ClosedNumber() {
  Fd fd(OpenNull());
  const int number = fd.Get();
  EXPECT_TRUE(fd.Close("/dev/null"));
  return number;
}

TEST(Fd, ClosesWhatItHoldsWhenDestroyedOrReset) {
  const int destroyed = OpenNull();
  { const Fd fd(destroyed); }
  EXPECT_FALSE(IsOpen(destroyed));

  const int replaced = OpenNull();
  const int taken = OpenNull();
  Fd fd(replaced);
  fd.Reset(taken);
  EXPECT_FALSE(IsOpen(replaced));
  EXPECT_TRUE(IsOpen(taken));
  EXPECT_EQ(fd.Get(), taken);
  fd.Reset();
  EXPECT_FALSE(IsOpen(taken));
  EXPECT_EQ(fd.Get(), -1);
  EXPECT_FALSE(fd);
}

TEST(Fd, MovingLeavesTheSourceEmpty) {
  const int first = OpenNull();
  Fd source(first);
  Fd moved(std::move(source));
  EXPECT_EQ(source.Get(), -1);
  EXPECT_EQ(moved.Get(), first);
  EXPECT_TRUE(IsOpen(first));

  // Assigned over, the target's own descriptor is closed.
  const int second = OpenNull();
  Fd target(second);
  // The descriptor has now passed through three owners and must still be open, while the one the
  // target held before is closed.
  target = std::move(moved);
  EXPECT_EQ(moved.Get(), -1);
  EXPECT_EQ(target.Get(), first);
  EXPECT_FALSE(IsOpen(second));
  EXPECT_TRUE(IsOpen(first));
}

TEST(Fd, ReleaseHandsTheDescriptorOver) {
  const int opened = OpenNull();
  int released = -1;
  {
    Fd fd(opened);
    released = fd.Release();
    EXPECT_EQ(fd.Get(), -1);
  }
  EXPECT_EQ(released, opened);
  EXPECT_TRUE(IsOpen(released));
  // Takes the released descriptor back so that it is closed at the end of the test.
  const Fd again(released);
}

TEST(Fd, CloseReportsWhetherTheDescriptorClosed) {
  const int opened = OpenNull();
  Fd fd(opened);
  EXPECT_TRUE(fd.Close("/dev/null"));
  EXPECT_FALSE(IsOpen(opened));
  EXPECT_EQ(fd.Get(), -1);

  // Nothing may be opened after the number is obtained, since the system could hand it out again
  // and the close would then succeed.
  Fd stale(ClosedNumber());
  Expected<void> closed = stale.Close("stale");
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error().message, "close stale: bad file descriptor");
  // Even a failed close empties the object, so its destructor does not try the same number again.
  EXPECT_EQ(stale.Get(), -1);
}

// A close nobody asked about leaves errno to the failure being reported.
TEST(Fd, KeepsErrnoWhenClosingUnasked) {
  const int stale = ClosedNumber();
  {
    const Fd fd(stale);
    // Set inside the block so that the destructor runs afterwards; its close fails and would
    // otherwise replace ENOSPC.
    errno = ENOSPC;
  }
  EXPECT_EQ(errno, ENOSPC);
  Fd reset(stale);
  errno = ENOSPC;
  reset.Reset();
  EXPECT_EQ(errno, ENOSPC);
}

}  // namespace
}  // namespace loom
