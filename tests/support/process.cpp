/*
 * Starts child processes for tests in two ways, both through Spawn. RunProcess feeds the input,
 * collects both output streams in one poll loop until they end, then reaps the child.
 * BackgroundProcess leaves the child running, hands out its standard output line by line and ends
 * it in Stop. Both report the status as a shell would.
 */
#include "support/process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace loom::test {
namespace {

// Starts from the caller's variables unless clear_env is set, then applies options.env on top: a
// value sets or replaces a variable, an empty optional removes it.
std::vector<std::string> BuildEnvironment(const ProcessOptions& options) {
  std::map<std::string, std::string> vars;
  if (!options.clear_env) {
    for (char** e = environ; *e != nullptr; ++e) {
      std::string entry(*e);
      auto eq = entry.find('=');
      if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
  }
  for (const auto& [key, value] : options.env) {
    if (value) {
      vars[key] = *value;
    } else {
      vars.erase(key);
    }
  }
  std::vector<std::string> out;
  for (const auto& [key, value] : vars) out.push_back(key + "=" + value);
  return out;
}

// Forks and execs; the child's descriptors 0, 1 and 2 become the given ones.
int Spawn(const std::vector<std::string>& argv, const ProcessOptions& options, int in_fd, int out_fd,
          int err_fd) {
  // All strings and pointer arrays are built before the fork, because the child of a threaded
  // process may not be able to allocate. The arrays point into argv and env, which must stay
  // unchanged until execve.
  std::vector<std::string> env = BuildEnvironment(options);
  std::vector<char*> cargv;
  for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);
  std::vector<char*> cenv;
  for (const auto& e : env) cenv.push_back(const_cast<char*>(e.c_str()));
  cenv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // dup2 clears close-on-exec on the copies, so just these three streams survive execve.
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    if (options.umask >= 0) ::umask(static_cast<mode_t>(options.umask));
    // The switch comes before chdir, so that the user must be able to reach
    // its working directory, as it would on its own.
    if (options.run_as >= 0) {
      const auto id = static_cast<uid_t>(options.run_as);
      // Groups go first: after setuid the process no longer has the right to change them.
      if (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(id)) != 0 || setuid(id) != 0) _exit(125);
    }
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    execve(cargv[0], cargv.data(), cenv.data());
    // _exit skips the exit handlers and stream buffers copied from the parent. 127 means execve
    // failed, 126 chdir and 125 the user switch.
    _exit(127);
  }
  return pid;
}

// A child killed by SIGKILL, signal 9, gives 128 + 9 = 137.
int DecodeStatus(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

// The monotonic clock keeps deadlines unaffected by changes to the system time.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // A stream sent to a file is not captured: its pipe is closed at once.
  auto open_target = [](const std::string& path, int pipe_end) {
    if (path.empty()) return pipe_end;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    return fd;
  };
  const int out_fd = open_target(options.stdout_path, out_pipe[1]);
  const int err_fd = open_target(options.stderr_path, err_pipe[1]);
  pid_t pid = Spawn(argv, options, in_pipe[0], out_fd, err_fd);
  // The parent must drop its copies of the child's ends; while it held a write end, the reads
  // below would never see the end of the stream.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (out_fd != out_pipe[1]) close(out_fd);
  if (err_fd != err_pipe[1]) close(err_fd);

  ProcessResult result;
  size_t written = 0;
  int in_fd = in_pipe[1];
  if (options.input.empty()) {
    close(in_fd);
    in_fd = -1;
  } else {
    // A blocking write of a large input could wait on a child that is itself waiting for its
    // output to be read.
    fcntl(in_fd, F_SETFL, O_NONBLOCK);
  }
  // Without this, a child that exits before reading its input would kill the test process on
  // write.
  signal(SIGPIPE, SIG_IGN);
  int open_fds = 2;
  bool out_open = true, err_open = true;
  double deadline = Now() + options.timeout_seconds;
  bool killed = false;
  // Ends when both outputs are closed, not when the child exits, so output still in the pipes is
  // not lost.
  while (open_fds > 0) {
    pollfd fds[3];
    int n = 0;
    if (out_open) fds[n++] = {out_pipe[0], POLLIN, 0};
    if (err_open) fds[n++] = {err_pipe[0], POLLIN, 0};
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    // The 200 ms limit makes the deadline get checked even when the child is silent.
    int ready = poll(fds, static_cast<nfds_t>(n), 200);
    if (Now() > deadline && !killed) {
      kill(pid, SIGKILL);
      killed = true;
    }
    if (ready <= 0) continue;
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in_fd) {
        ssize_t w = write(in_fd, options.input.data() + written, options.input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        if (w < 0 || written == options.input.size()) {
          close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buf[65536];
      ssize_t r = read(fds[i].fd, buf, sizeof buf);
      if (r > 0) {
        (fds[i].fd == out_pipe[0] ? result.out : result.err).append(buf, static_cast<size_t>(r));
      } else if (r == 0 || (r < 0 && errno != EINTR && errno != EAGAIN)) {
        if (fds[i].fd == out_pipe[0])
          out_open = false;
        else
          err_open = false;
        --open_fds;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  close(out_pipe[0]);
  close(err_pipe[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  result.status = DecodeStatus(raw);
  return result;
}

// The child reads from /dev/null and shares the caller's standard error, so only its standard
// output passes through ReadLine.
BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  int out_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  pid_ = Spawn(argv, options, null_fd, out_pipe[1], 2);
  close(null_fd);
  close(out_pipe[1]);
  out_fd_ = out_pipe[0];
}

BackgroundProcess::~BackgroundProcess() { Stop(); }

std::optional<std::string> BackgroundProcess::ReadLine(int timeout_ms) {
  double deadline = Now() + timeout_ms / 1000.0;
  while (true) {
    // The buffer is searched before the clock is checked, so a line already read is returned even
    // with a timeout of 0. After "a\nb" arrives, the call returns "a\n" and keeps "b" for the next
    // one.
    auto nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl + 1);
      buffer_.erase(0, nl + 1);
      return line;
    }
    double left = deadline - Now();
    if (left <= 0 || out_fd_ < 0) return std::nullopt;
    pollfd fd{out_fd_, POLLIN, 0};
    // The cast drops fractions, so 0.4 ms left would poll with 0 and spin; adding 1 makes it wait.
    if (poll(&fd, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
    char buf[4096];
    ssize_t r = read(out_fd_, buf, sizeof buf);
    if (r <= 0) return std::nullopt;
    buffer_.append(buf, static_cast<size_t>(r));
  }
}

// Waits without a time limit for the child to end after SIGTERM. Resetting pid_ keeps a second
// call, such as the destructor's, from signalling a reused process ID; it returns the saved status
// instead.
int BackgroundProcess::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int raw = 0;
    waitpid(pid_, &raw, 0);
    status_ = DecodeStatus(raw);
    pid_ = -1;
  }
  if (out_fd_ >= 0) {
    close(out_fd_);
    out_fd_ = -1;
  }
  return status_;
}

}  // namespace loom::test
