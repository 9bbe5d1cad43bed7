#pragma once

// The reader of a batch pass over many files: each file of a directory
// listing is opened relative to its directory's descriptor and read with one
// call into a buffer kept from file to file, so that a pass over a million
// small documents costs no path walk, no size query and no allocation per
// file. Files the listing did not show as regular, and entries found to be no
// regular file once opened, go through ReadWholeFile, whose limits and
// messages this reader keeps.

#include <optional>
#include <string>
#include <string_view>

#include "util/expected.h"
#include "util/file_io.h"

namespace loom {

/// Reads whole files into one buffer reused from call to call.
class DocumentReader {
 public:
  /// Reads `name` in the directory open as `dir_fd`, known from the listing as
  /// a regular file when `listed_regular`; `path` names it in messages and is
  /// read through ReadWholeFile otherwise. The bytes stay valid until the next
  /// call. With `stamp`, the file's stamp as ReadWholeFile takes it goes there.
  Expected<std::string_view> Read(int dir_fd, const char* name, bool listed_regular, const std::string& path,
                                  const ReadLimits& limits, std::optional<FileStamp>* stamp = nullptr);

 private:
  // Reads the open file `fd` into the buffer; none when it is a pipe, which
  // is then left unread.
  std::optional<Expected<std::string_view>> ReadOpened(int fd, const std::string& path,
                                                       const ReadLimits& limits);

  std::string buffer_;
};

}  // namespace loom
