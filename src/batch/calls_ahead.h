#pragma once

// Read-only calls made ahead of the pass that uses their answers: up to
// `parallelism` calls are in flight at once, each on a worker thread over the
// one shared connection, while the pass takes the answers one by one in call
// order, as if it had made each call itself when it came to it. The window
// of a ReorderWindow bounds the answers held, so memory grows with
// `parallelism`, not with the number of calls. With a parallelism of one,
// each call is made when its answer is asked for, as a plain loop would.
//
// A pass that stops before taking every answer (the first failure in order
// decides a run) leaves the calls still in flight to `cancel`, and no call
// is started after that.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "batch/reorder_window.h"
#include "batch/worker_group.h"

namespace loom {

/// The answers of `count` numbered calls, in number order.
template <class Answer>
class CallsAhead {
 public:
  /// Calls `call(n)` for every n below `count`, up to `parallelism` at once;
  /// `cancel` must end the calls in flight soon (it is called only when the
  /// pass stops early). `call` must be safe to run on several threads.
  CallsAhead(size_t count, int parallelism, std::function<Answer(size_t)> call, std::function<void()> cancel)
      : count_(count), call_(std::move(call)), cancel_(std::move(cancel)) {
    const size_t width = std::min(count, static_cast<size_t>(std::max(parallelism, 1)));
    if (width <= 1) return;
    window_ = std::make_unique<ReorderWindow<Answer>>(width);
    workers_ = std::make_unique<WorkerGroup>(
        static_cast<unsigned>(width), [this] { Work(); }, [this] { window_->Stop(); });
    // Not one thread would start: each call is made in turn instead.
    if (workers_->Size() == 0) {
      workers_.reset();
      window_.reset();
    }
  }

  /// Cancels the calls still in flight when not every answer was taken, and
  /// waits for the workers.
  ~CallsAhead() {
    if (workers_ == nullptr) return;
    if (taken_ < count_) {
      window_->Stop();
      cancel_();
    }
    workers_.reset();
  }

  CallsAhead(const CallsAhead&) = delete;
  CallsAhead& operator=(const CallsAhead&) = delete;

  /// The answer of the next call in number order, waiting for it. Throws
  /// again what a worker's call threw.
  Answer Next() {
    const size_t number = taken_++;
    if (workers_ == nullptr) return call_(number);
    std::optional<Answer> answer = window_->TakeNext();
    if (answer) return std::move(*answer);
    // The window stops only when a worker's call threw: Join throws it
    // again here.
    workers_->Join();
    workers_.reset();
    return call_(number);
  }

 private:
  // Runs on each worker: claims the next number, makes its call and leaves
  // the answer in the window, until every call is made or the pass stops.
  void Work() {
    while (std::optional<size_t> number = window_->Claim()) {
      if (*number >= count_) {
        window_->End(count_);
        return;
      }
      window_->Put(*number, call_(*number));
    }
  }

  const size_t count_;
  std::function<Answer(size_t)> call_;
  std::function<void()> cancel_;
  size_t taken_ = 0;
  // Both absent when the calls are made one at a time by Next.
  std::unique_ptr<ReorderWindow<Answer>> window_;
  std::unique_ptr<WorkerGroup> workers_;
};

}  // namespace loom
