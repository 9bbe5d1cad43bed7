#include "batch/calls_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace loom {
namespace {

// Calls that take longer the earlier their number, so that answers arrive in
// the reverse of their order, and that count how many run at once.
class SlowCalls {
 public:
  explicit SlowCalls(size_t count) : count_(count) {}

  std::string operator()(size_t number) {
    const int now = ++running_;
    int seen = most_;
    while (now > seen && !most_.compare_exchange_weak(seen, now)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * (count_ - number) % 13));
    ++made_;
    --running_;
    return "answer " + std::to_string(number);
  }

  int most() const { return most_; }
  int made() const { return made_; }

 private:
  const size_t count_;
  std::atomic<int> running_ = 0;
  std::atomic<int> most_ = 0;
  std::atomic<int> made_ = 0;
};

TEST(CallsAhead, AnswersComeInNumberOrderWithNoMoreThanTheParallelismInFlight) {
  for (int parallelism : {1, 2, 16, 256}) {
    SCOPED_TRACE(parallelism);
    SlowCalls calls(40);
    bool cancelled = false;
    {
      CallsAhead<std::string> ahead(
          40, parallelism, [&calls](size_t n) { return calls(n); }, [&cancelled] { cancelled = true; });
      for (int n = 0; n < 40; ++n) EXPECT_EQ(ahead.Next(), "answer " + std::to_string(n));
    }
    EXPECT_EQ(calls.made(), 40);
    EXPECT_LE(calls.most(), parallelism);
    EXPECT_FALSE(cancelled);
  }
}

TEST(CallsAhead, OneAtATimeMakesEachCallWhenItsAnswerIsAskedFor) {
  std::vector<size_t> made;
  CallsAhead<size_t> ahead(
      5, 1,
      [&made](size_t n) {
        made.push_back(n);
        return n;
      },
      [] { FAIL() << "nothing to cancel"; });
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(ahead.Next(), 0u);
  EXPECT_EQ(ahead.Next(), 1u);
  EXPECT_EQ(made, (std::vector<size_t>{0, 1}));
}

// A pass that stops early cancels what is in flight, and no call starts
// after: here the calls wait until they are cancelled.
TEST(CallsAhead, StoppingEarlyCancelsTheCallsInFlightAndStartsNoMore) {
  std::mutex mutex;
  std::condition_variable changed;
  bool cancelled = false;
  std::atomic<int> started = 0;
  {
    CallsAhead<int> ahead(
        1000, 8,
        [&](size_t n) {
          ++started;
          if (n == 0) return 0;
          std::unique_lock lock(mutex);
          changed.wait(lock, [&] { return cancelled; });
          return -1;
        },
        [&] {
          std::lock_guard lock(mutex);
          cancelled = true;
          changed.notify_all();
        });
    EXPECT_EQ(ahead.Next(), 0);
  }
  EXPECT_TRUE(cancelled);
  // The first call, and one for each slot of the window after it at most.
  EXPECT_LE(started.load(), 9);
}

TEST(CallsAhead, ACallThatThrowsIsThrownAgainByNext) {
  CallsAhead<int> ahead(
      10, 4,
      [](size_t n) -> int {
        if (n == 0) throw std::runtime_error("call 0");
        return static_cast<int>(n);
      },
      [] {});
  EXPECT_THROW(ahead.Next(), std::runtime_error);
}

}  // namespace
}  // namespace loom
