#pragma once

// Hands numbered work to a pool and gives the results back in number order:
// workers claim numbers in order, finish in any order, and the one reader
// takes the results in order. At most `capacity` numbers are claimed and not
// yet taken, which bounds the results held and how far the workers run ahead.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace loom {

/// Results of numbered work, taken in number order through a bounded window.
template <class T>
class ReorderWindow {
 public:
  /// A window of `capacity` (at least one) results.
  explicit ReorderWindow(size_t capacity) : slots_(capacity) {}

  /// The next number for a worker; waits while the window is full. None once
  /// the work has ended or been stopped.
  std::optional<size_t> Claim() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return stopped_ || end_ || claimed_ < taken_ + slots_.size(); });
    if (stopped_ || end_) return std::nullopt;
    return claimed_++;
  }

  /// Notes that `count` numbers are all the work there is; the claim of
  /// number `count` found nothing more to do.
  void End(size_t count) {
    std::lock_guard lock(mutex_);
    end_ = count;
    ready_.notify_all();
    room_.notify_all();
  }

  /// Stores the result of claimed number `index`.
  void Put(size_t index, T value) {
    std::lock_guard lock(mutex_);
    slots_[index % slots_.size()] = std::move(value);
    if (index == taken_) ready_.notify_all();
  }

  /// Waits for the result of the next number in order and returns it; none
  /// once every result of the work has been taken, or when the window has
  /// been stopped and that result is not there.
  std::optional<T> TakeNext() {
    std::unique_lock lock(mutex_);
    auto& slot = slots_[taken_ % slots_.size()];
    ready_.wait(lock, [&] { return slot.has_value() || (end_ && taken_ == *end_) || stopped_; });
    if (!slot) return std::nullopt;
    std::optional<T> value = std::exchange(slot, std::nullopt);
    ++taken_;
    room_.notify_all();
    return value;
  }

  /// Makes every later claim find nothing, so that the workers finish, and
  /// the reader's wait for a result that is not there end: a worker that
  /// failed will not deliver the number it claimed.
  void Stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    room_.notify_all();
    ready_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::vector<std::optional<T>> slots_;
  size_t claimed_ = 0;
  size_t taken_ = 0;
  std::optional<size_t> end_;
  bool stopped_ = false;
};

}  // namespace loom
