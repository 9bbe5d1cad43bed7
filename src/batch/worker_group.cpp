#include "batch/worker_group.h"

#include <utility>

namespace loom {

WorkerGroup::WorkerGroup(unsigned count, std::function<void()> work, std::function<void()> stop)
    : work_(std::move(work)), stop_(std::move(stop)) {
  threads_.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    // The system refuses a thread when the process or its user is at a limit
    // of threads or of memory; the threads already running do the work.
    try {
      threads_.emplace_back(&WorkerGroup::Run, this);
    } catch (const std::exception&) {
      break;
    }
  }
}

WorkerGroup::~WorkerGroup() { StopAndJoin(); }

void WorkerGroup::Run() {
  try {
    work_();
  } catch (...) {
    {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
    // The others, and whoever waits for their results, would otherwise wait
    // for what this thread will not deliver.
    stop_();
  }
}

void WorkerGroup::StopAndJoin() {
  if (threads_.empty()) return;
  stop_();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void WorkerGroup::Join() {
  StopAndJoin();
  // Every thread has ended: nothing writes the failure any more.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

}  // namespace loom
