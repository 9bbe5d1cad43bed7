#include "batch/worker_group.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>

namespace loom {
namespace {

// Work that waits until it is stopped, as a worker waits for more files.
class StoppableWork {
 public:
  void Wait() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    stopped_signal_.wait(lock, [&] { return stopped_; });
    ++ended_;
  }
  void Stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    stopped_signal_.notify_all();
  }
  int ended() {
    std::lock_guard lock(mutex_);
    return ended_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable stopped_signal_;
  bool stopped_ = false;
  int waiting_ = 0;
  int ended_ = 0;
};

TEST(WorkerGroup, RunsTheWorkOnEveryThreadAndJoinsThem) {
  std::atomic<int> runs = 0;
  std::atomic<int> stops = 0;
  {
    WorkerGroup group(
        4, [&] { ++runs; }, [&] { ++stops; });
    EXPECT_EQ(group.Size(), 4u);
    group.Join();
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(stops, 1);
  }
  // Joined once: the group's end stops nothing more.
  EXPECT_EQ(stops, 1);
}

// The work a thread lets out does not end the process: the others are
// stopped, and Join throws it again once every thread has ended.
TEST(WorkerGroup, JoinThrowsWhatAWorkerLetOutOnceAllHaveEnded) {
  const struct {
    const char* what;
    void (*fail)();
  } cases[] = {
      {"failed allocation", [] { throw std::bad_alloc(); }},
      {"any exception", [] { throw std::runtime_error("worker text"); }},
      {"not an exception", [] { throw 7; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StoppableWork waiting;
    std::atomic<int> started = 0;
    WorkerGroup group(
        3,
        [&] {
          // The first thread fails; the others would wait for ever unless stopped.
          if (started++ == 0) c.fail();
          waiting.Wait();
        },
        [&] { waiting.Stop(); });
    ASSERT_EQ(group.Size(), 3u);
    std::exception_ptr thrown;
    try {
      group.Join();
    } catch (...) {
      thrown = std::current_exception();
    }
    ASSERT_TRUE(thrown);
    EXPECT_EQ(waiting.ended(), 2);
    try {
      std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
      EXPECT_STREQ(c.what, "failed allocation");
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "worker text");
    } catch (int value) {
      EXPECT_EQ(value, 7);
    }
  }
}

// When the thread that waits for the workers fails, leaving the group's
// scope stops and joins them: none is left running, and nothing throws twice.
TEST(WorkerGroup, EndOfScopeStopsAndJoinsTheWorkers) {
  StoppableWork waiting;
  EXPECT_THROW(
      {
        WorkerGroup group(
            2, [&] { waiting.Wait(); }, [&] { waiting.Stop(); });
        ASSERT_EQ(group.Size(), 2u);
        throw std::runtime_error("printer failed");
      },
      std::runtime_error);
  EXPECT_EQ(waiting.ended(), 2);
}

}  // namespace
}  // namespace loom
