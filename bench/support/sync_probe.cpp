/*
 * Times rounds of one pwrite plus fdatasync on a scratch file, then unlinks it and reduces the
 * timings to their median. A failed open or a short write ends the process with status 1.
 */
#include "support/sync_probe.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/median.h"

namespace loom::bench {

double SyncMicroseconds(const std::string& dir, bool overwrite, int count) {
  const std::string path = dir + "/sync-probe";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::vector<char> block(16 * 1024, 'x');
  // Widened to off_t before multiplying, so large files do not overflow int: round 3 starts at
  // byte 49152.
  const auto offset = [&](int i) { return static_cast<off_t>(i) * static_cast<off_t>(block.size()); };
  auto write_at = [&](int i) {
    if (::pwrite(fd, block.data(), block.size(), offset(i)) != static_cast<ssize_t>(block.size())) {
      std::perror(path.c_str());
      std::exit(1);
    }
  };
  if (overwrite) {
    // Written and synced once beforehand, as a log that is reused is.
    for (int i = 0; i < count; ++i) write_at(i);
    ::fsync(fd);
  }
  std::vector<double> micros;
  for (int i = 0; i < count; ++i) {
    auto start = std::chrono::steady_clock::now();
    write_at(i);
    ::fdatasync(fd);
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  ::close(fd);
  ::unlink(path.c_str());
  // `count` must be at least 1, since Median indexes into the list.
  return Median(micros);
}

}  // namespace loom::bench
