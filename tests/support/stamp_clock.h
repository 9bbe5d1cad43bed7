#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "util/file_stamp.h"

namespace loom::test {

/// Waits until a write would be stamped later than `file`'s last one, so
/// that a change made next moves its times.
inline void WaitForTheNextTick(const std::string& file) {
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  auto after = [&](const timespec& now) {
    return now.tv_sec > st.st_ctim.tv_sec ||
           (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec);
  };
  while (!after(StampClock())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace loom::test
