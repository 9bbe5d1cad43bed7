#pragma once

// File reading with the system's error texts in the form loom prints them:
// "open /x/a.json: no such file or directory". Every whole file loom reads
// comes through ReadWholeFile, which bounds what it will take: a device such
// as /dev/zero, or a file of gigabytes, is refused instead of read until
// memory runs out.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "util/expected.h"
#include "util/file_stamp.h"

namespace loom {

/// What a reader accepts as a whole file.
struct ReadLimits {
  /// Files longer than this many bytes are refused.
  size_t max_bytes;
  /// Whether a pipe may stand in for a regular file; only for callers that
  /// read the file once, since a pipe's content is gone after one read.
  bool accept_pipe = false;
  /// How long an accepted pipe may take, from its open, to deliver all it
  /// holds up to its end; zero waits without limit.
  std::chrono::nanoseconds pipe_wait{0};
};

/// The largest configuration document loom reads.
inline constexpr size_t kMaxDocumentBytes = size_t{64} << 20;

/// A configuration document read by a command that reads each file once.
inline constexpr ReadLimits kDocumentOrPipe{kMaxDocumentBytes, true};

/// A configuration document read more than once, or rewritten in place.
inline constexpr ReadLimits kDocumentFile{kMaxDocumentBytes, false};

/// A settings file; it holds a few short values, so anything larger is a
/// mistake. One given as a pipe must deliver within 30 seconds: the request
/// timeout is among the settings it holds.
inline constexpr ReadLimits kSettingsFile{size_t{1} << 20, true, std::chrono::seconds(30)};

/// A settings file that loom finds by itself, which must be a regular file.
inline constexpr ReadLimits kFoundSettingsFile{size_t{1} << 20, false};

/// "<op> <path>: <reason>", the path as VisibleText shows it: a file name may
/// hold any byte but "/" and NUL, and a line feed or escape in it must not
/// act on the terminal that shows the message.
std::string PathErrorText(std::string_view op, std::string_view path, std::string_view reason);

/// PathErrorText with the system's text for `errno_value` in lower case as the reason.
std::string OsErrorText(std::string_view op, std::string_view path, int errno_value);

/// "64 MiB", "1 KiB" or "10 bytes": a size limit as messages show it.
std::string SizeText(size_t bytes);

/// "30s", "1m30s", "500ms": a wait as messages show it, in the form the
/// request timeout is written.
std::string WaitText(std::chrono::nanoseconds wait);

/// Makes sure that descriptors 0, 1 and 2 are open, opening /dev/null (for
/// reading only, so that writing to a closed output still fails) on any that
/// is closed, so that no file loom opens later takes their numbers and is
/// read or written as standard input, output or error. Called once at start,
/// before anything else is opened; remembers whether standard input was
/// closed.
void KeepStandardDescriptorsOpen();

/// The name that stands for standard input where a command reads documents
/// (`-f -`); status lines and reports show it as it is typed.
inline constexpr std::string_view kStandardInputName = "-";

/// Reads standard input to its end from where it stands, whatever it is (a
/// pipe, a terminal, a redirected file), refusing more than `max_bytes` with
/// "read -: file exceeds the limit of <size>", and standard input found
/// closed at start with "read -: standard input is closed".
Expected<std::string> ReadStandardInput(size_t max_bytes);

/// ReadWholeFile, except that kStandardInputName reads standard input, within
/// the same bound.
Expected<std::string> ReadFileOrStandardInput(const std::string& path, const ReadLimits& limits);

/// Reads the whole file at `path`. Anything but a regular file (or a pipe,
/// when `limits` allow one) is refused with "read <path>: not a regular file",
/// a directory with "read <path>: is a directory", a file longer than the
/// limit with "read <path>: file exceeds the limit of <size>", and a pipe
/// that has not reached its end within `limits.pipe_wait` with "read <path>:
/// the pipe did not deliver all it holds within <wait>". Nothing is opened
/// so as to wait: a pipe without a writer holds the reader up only for the
/// pipe's wait. With `stamp`, a regular file's stamp as it was opened, taken
/// before it was read (StampOf), goes there.
Expected<std::string> ReadWholeFile(const std::string& path, const ReadLimits& limits = kDocumentFile,
                                    std::optional<FileStamp>* stamp = nullptr);

}  // namespace loom
