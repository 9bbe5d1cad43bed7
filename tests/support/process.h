#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace loom::test {

/// What a finished process printed and how it ended.
struct ProcessResult {
  std::string out;  ///< everything written to standard output
  std::string err;  ///< everything written to standard error
  int status = -1;  ///< exit status, or 128 + signal number when killed
};

/// How to start a process.
struct ProcessOptions {
  std::string cwd;                                        ///< working directory, empty for the current one
  std::map<std::string, std::optional<std::string>> env;  ///< variables to set (a value) or unset (nullopt)
  bool clear_env = false;                                 ///< start from an empty environment
  std::string input;                                      ///< written to standard input
  int umask = -1;                                         ///< umask for the child, -1 to inherit
  int timeout_seconds = 60;                               ///< killed after this long
  std::string stdout_path;  ///< when set, standard output goes to this file (e.g. /dev/full), not captured
  std::string stderr_path;  ///< when set, standard error goes to this file, not captured
  /// Runs the child as this user, with the group of the same number and no
  /// supplementary groups; -1 keeps the caller's. Only root may switch.
  int run_as = -1;
};

/// Runs `argv` to completion and captures its output.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

/// A background process, stopped with SIGTERM when destroyed.
class BackgroundProcess {
 public:
  BackgroundProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  /// Reads standard output up to and including the next line feed.
  std::optional<std::string> ReadLine(int timeout_ms = 10000);
  /// Sends SIGTERM and waits; returns the exit status.
  int Stop();
  int pid() const { return pid_; }

 private:
  int pid_ = -1;
  int out_fd_ = -1;
  std::string buffer_;
  int status_ = -1;
};

}  // namespace loom::test
