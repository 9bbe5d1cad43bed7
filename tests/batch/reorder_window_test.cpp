#include "batch/reorder_window.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace loom {
namespace {

TEST(ReorderWindow, GivesResultsInNumberOrderWhateverOrderTheyArrive) {
  ReorderWindow<int> window(4);
  for (size_t expected = 0; expected < 4; ++expected) EXPECT_EQ(window.Claim(), expected);
  window.Put(2, 20);
  window.Put(0, 0);
  window.Put(3, 30);
  window.Put(1, 10);
  window.End(4);
  EXPECT_EQ(window.TakeNext(), 0);
  EXPECT_EQ(window.TakeNext(), 10);
  EXPECT_EQ(window.TakeNext(), 20);
  EXPECT_EQ(window.TakeNext(), 30);
  EXPECT_EQ(window.TakeNext(), std::nullopt);
}

TEST(ReorderWindow, ReusesASlotOnlyOnceItsResultIsTaken) {
  ReorderWindow<int> window(2);
  EXPECT_EQ(window.Claim(), 0u);
  EXPECT_EQ(window.Claim(), 1u);
  window.Put(1, 1);
  window.Put(0, 0);
  EXPECT_EQ(window.TakeNext(), 0);
  // Number 2 shares number 0's slot, free now; number 1's result is kept.
  EXPECT_EQ(window.Claim(), 2u);
  window.Put(2, 2);
  EXPECT_EQ(window.TakeNext(), 1);
  EXPECT_EQ(window.TakeNext(), 2);
}

TEST(ReorderWindow, EndsClaimsOnceStoppedOrEnded) {
  ReorderWindow<int> stopped(1);
  EXPECT_EQ(stopped.Claim(), 0u);
  // The window is full: without Stop the next claim would wait for ever.
  std::thread waiting([&] { EXPECT_EQ(stopped.Claim(), std::nullopt); });
  stopped.Stop();
  waiting.join();

  ReorderWindow<int> ended(3);
  EXPECT_EQ(ended.Claim(), 0u);
  ended.End(1);
  EXPECT_EQ(ended.Claim(), std::nullopt);
  ended.Put(0, 7);
  EXPECT_EQ(ended.TakeNext(), 7);
  EXPECT_EQ(ended.TakeNext(), std::nullopt);
}

// A worker that failed never delivers the number it claimed: stopping the
// window ends the reader's wait for it, after the results that are there.
TEST(ReorderWindow, StopEndsTheWaitForAResultThatWillNotCome) {
  ReorderWindow<int> window(4);
  EXPECT_EQ(window.Claim(), 0u);
  EXPECT_EQ(window.Claim(), 1u);
  window.Put(0, 5);
  EXPECT_EQ(window.TakeNext(), 5);
  std::thread reader([&] { EXPECT_EQ(window.TakeNext(), std::nullopt); });
  window.Stop();
  reader.join();
}

TEST(ReorderWindow, WorkersFinishingInAnyOrderYieldEveryResultOnceInOrder) {
  constexpr size_t kItems = 5000;
  ReorderWindow<size_t> window(8);
  std::mutex source;
  size_t produced = 0;
  auto work = [&] {
    while (true) {
      size_t index;
      {
        std::lock_guard lock(source);
        std::optional<size_t> claimed = window.Claim();
        if (!claimed) return;
        index = *claimed;
        if (produced == kItems) {
          window.End(index);
          return;
        }
        ++produced;
      }
      window.Put(index, index * 3);
    }
  };
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) workers.emplace_back(work);
  size_t taken = 0;
  while (std::optional<size_t> value = window.TakeNext()) {
    ASSERT_EQ(*value, taken * 3);
    ++taken;
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(taken, kItems);
}

}  // namespace
}  // namespace loom
