#pragma once

// The threads of a pass that works on every core, joined on every way out of
// it: a thread the system will not start is left out, and what a thread lets
// out is handed to the thread that waits for them, so that neither ends the
// process.

#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace loom {

/// Threads running one piece of work together.
class WorkerGroup {
 public:
  /// Starts `count` threads running `work`, or as many as the system allows:
  /// Size() tells how many run, none when not one would start. `stop` must
  /// make every running `work` return soon, and any wait for their results
  /// end; it is called on a thread whose `work` throws, and before the
  /// threads are joined.
  WorkerGroup(unsigned count, std::function<void()> work, std::function<void()> stop);
  /// Stops the work and joins the threads.
  ~WorkerGroup();
  WorkerGroup(const WorkerGroup&) = delete;
  WorkerGroup& operator=(const WorkerGroup&) = delete;

  /// The number of threads that started.
  size_t Size() const { return threads_.size(); }

  /// Stops the work, waits for every thread to end, then throws again the
  /// first exception that a thread's `work` let out, if any did.
  void Join();

 private:
  // Runs on each thread.
  void Run();
  // Stops the threads and waits for them.
  void StopAndJoin();

  std::function<void()> work_;
  std::function<void()> stop_;
  std::mutex mutex_;
  std::exception_ptr failure_;
  std::vector<std::thread> threads_;
};

}  // namespace loom
