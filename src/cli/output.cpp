#include "cli/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <streambuf>
#include <string>

#include "util/file_io.h"

namespace loom::console {
namespace {

// Pending text is written out once it reaches this size.
constexpr size_t kBufferLimit = size_t{32} * 1024;

class FdBuffer final : public std::streambuf {
 public:
  explicit FdBuffer(int fd) : fd_(fd) {}

  void set_peer(FdBuffer* peer) { peer_ = peer; }

  int error() const { return error_; }

  // Writes out what was printed through the C stream of the same descriptor.
  void FlushCStream() {
    errno = 0;
    if (std::fflush(c_stream()) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
  }

  // True when the C stream lost text at a time when its cause was not seen:
  // a write made while printing, not while flushing.
  bool CStreamFailed() { return std::ferror(c_stream()) != 0; }

  void WritePending() {
    if (pending_.empty()) return;
    // Text printed through the C streams comes first, as it was printed before.
    FlushCStream();
    const char* data = pending_.data();
    size_t left = pending_.size();
    while (left > 0) {
      const ssize_t written = ::write(fd_, data, left);
      if (written < 0) {
        if (errno == EINTR) continue;
        // The text is lost; the first failure is kept for the exit status.
        if (error_ == 0) error_ = errno;
        break;
      }
      data += written;
      left -= static_cast<size_t>(written);
    }
    pending_.clear();
  }

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    Append(text, static_cast<size_t>(count));
    return count;
  }

  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      const char ch = traits_type::to_char_type(c);
      Append(&ch, 1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override {
    WritePending();
    return 0;
  }

 private:
  void Append(const char* text, size_t count) {
    if (peer_ != nullptr) peer_->WritePending();
    pending_.append(text, count);
    if (pending_.size() >= kBufferLimit || (IsTerminal() && std::memchr(text, '\n', count) != nullptr)) {
      WritePending();
    }
  }

  std::FILE* c_stream() const { return fd_ == 1 ? stdout : stderr; }

  bool IsTerminal() {
    if (terminal_ < 0) terminal_ = ::isatty(fd_) ? 1 : 0;
    return terminal_ == 1;
  }

  int fd_;
  int error_ = 0;  // errno of the first failed write, 0 while none failed
  int terminal_ = -1;
  FdBuffer* peer_ = nullptr;
  std::string pending_;
};

struct Streams {
  FdBuffer out_buffer{1};
  FdBuffer err_buffer{2};
  std::ostream out{&out_buffer};
  std::ostream err{&err_buffer};

  Streams() {
    out_buffer.set_peer(&err_buffer);
    err_buffer.set_peer(&out_buffer);
    std::atexit(&console::Flush);
  }
};

// Never destroyed, so that text printed during static destruction still has
// somewhere to go.
Streams& Instance() {
  static Streams* streams = new Streams();
  return *streams;
}

// The first write failure on one stream, through loom's buffer or C stdio,
// as an error naming the stream.
Expected<void> CheckStream(FdBuffer& buffer, std::string_view name) {
  if (buffer.error() != 0) return Unexpected(OsErrorText("write error on", name, buffer.error()));
  if (buffer.CStreamFailed()) return Unexpected("write error on " + std::string(name));
  return Ok();
}

}  // namespace

std::ostream& Stdout() { return Instance().out; }

std::ostream& Stderr() { return Instance().err; }

void Flush() {
  Streams& streams = Instance();
  streams.out_buffer.WritePending();
  streams.err_buffer.WritePending();
  streams.out_buffer.FlushCStream();
  streams.err_buffer.FlushCStream();
}

Expected<void> FlushAndCheck() {
  Flush();
  Streams& streams = Instance();
  TRY(CheckStream(streams.out_buffer, "standard output"));
  return CheckStream(streams.err_buffer, "standard error");
}

bool UseColour(int fd) {
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour != nullptr && *no_colour != '\0') return false;
  return ::isatty(fd) == 1;
}

}  // namespace loom::console
