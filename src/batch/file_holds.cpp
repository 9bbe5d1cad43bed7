#include "batch/file_holds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "util/fd.h"

namespace loom {

bool FileHolds(const std::string& path, std::string_view bytes) {
  // Only a regular file of the right size is opened: opening a device can
  // have effects of its own.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<unsigned long long>(st.st_size) != bytes.size()) {
    return false;
  }
  // Without waiting, should a pipe have been swapped in since the look.
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) return false;
  // One byte more than expected: a file that grew since the look shows it,
  // and a short read of a regular file is its end.
  const size_t want = bytes.size() + 1;
  char small[8192];
  std::unique_ptr<char[]> large;
  char* buffer = small;
  if (want > sizeof small) {
    large = std::make_unique_for_overwrite<char[]>(want);
    buffer = large.get();
  }
  ssize_t got = ::read(fd.Get(), buffer, want);
  return got == static_cast<ssize_t>(bytes.size()) && std::memcmp(buffer, bytes.data(), bytes.size()) == 0;
}

}  // namespace loom
