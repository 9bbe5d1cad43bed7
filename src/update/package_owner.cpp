#include "update/package_owner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "util/fd.h"

extern char** environ;

namespace loom {
namespace {

// More than dpkg says of a handful of paths; a longer answer is not read.
constexpr size_t kMaxAnswer = size_t{64} * 1024;

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// dpkg reads a path holding a wildcard as a pattern: each such character is
// escaped, so that the path matches only itself.
std::string ExactPattern(std::string_view path) {
  std::string pattern;
  for (char c : path) {
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// The paths a package may list the file under: its resolved path and, where
// /usr is merged into /, the same file without /usr (Debian 12 still lists
// /bin/... for much of what lies in /usr/bin).
std::vector<std::string> ListedPaths(const std::string& executable) {
  std::error_code error;
  const std::string resolved = std::filesystem::canonical(executable, error).string();
  if (error || resolved.empty()) return {};
  std::vector<std::string> paths{resolved};
  constexpr std::string_view kUsr = "/usr/";
  if (resolved.starts_with(kUsr)) {
    std::string root_path = resolved.substr(kUsr.size() - 1);
    if (SameFile(resolved, root_path)) paths.push_back(std::move(root_path));
  }
  return paths;
}

// Waits for `pid`, stopping it first when `stop` is set.
void Reap(pid_t pid, bool stop) {
  if (stop) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// What `program --search PATHS...` prints on standard output within
// `timeout`; nothing when it cannot be started or does not finish in time.
std::optional<std::string> Ask(const PackageQuery& query, const std::vector<std::string>& paths) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  Fd read_end(ends[0]), write_end(ends[1]);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, write_end.Get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> patterns;
  for (const std::string& path : paths) patterns.push_back(ExactPattern(path));
  std::vector<char*> argv{const_cast<char*>(query.program.c_str()), const_cast<char*>("--search")};
  for (std::string& pattern : patterns) argv.push_back(pattern.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, query.program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  write_end.Reset(-1);

  const auto deadline = std::chrono::steady_clock::now() + query.timeout;
  std::string answer;
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{read_end.Get(), POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) break;
    char buffer[4096];
    const ssize_t n = ::read(read_end.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {
      Reap(pid, false);
      return answer;
    }
    if (n < 0 || answer.size() + static_cast<size_t>(n) > kMaxAnswer) break;
    answer.append(buffer, static_cast<size_t>(n));
  }
  // Too slow, too long or unreadable: the file is taken as owned by none.
  Reap(pid, true);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> OwningPackage(const std::string& executable, const PackageQuery& query) {
  const std::vector<std::string> paths = ListedPaths(executable);
  if (paths.empty()) return std::nullopt;
  // "PACKAGE[:ARCH][, PACKAGE...]: PATH" for each path found; a path no
  // package owns is named on standard error only, as is a dpkg that cannot
  // read its database. Diversions have lines of their own.
  const std::optional<std::string> answer = Ask(query, paths);
  if (!answer) return std::nullopt;
  std::string_view rest = *answer;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.starts_with("diversion by ")) continue;
    const size_t colon = line.find(": ");
    if (colon == std::string_view::npos) continue;
    const std::string_view path = line.substr(colon + 2);
    bool asked = false;
    for (const std::string& candidate : paths) asked = asked || path == candidate;
    if (!asked) continue;
    std::string_view package = line.substr(0, colon);
    package = package.substr(0, package.find(", "));
    package = package.substr(0, package.find(':'));
    if (!package.empty()) return std::string(package);
  }
  return std::nullopt;
}

}  // namespace loom
