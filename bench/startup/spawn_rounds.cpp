// Runs several command lines in interleaved rounds, one run of each per round,
// so that a machine that gets busier or quieter during the run affects them
// all alike. Prints each command's median wall time and minor page faults.
//   bench_spawn_rounds ROUNDS < COMMANDS   (one command line a line, words split at spaces)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/median.h"

extern char** environ;

namespace {

using loom::bench::Median;

struct Command {
  std::string line;
  std::vector<std::string> words;
  std::vector<double> wall_ms;
  std::vector<long> minor_faults;
};

// Runs the command once with its output discarded; false when it could not
// be started or did not exit with status 0.
bool RunOnce(Command& command, const posix_spawn_file_actions_t& quiet) {
  std::vector<char*> argv;
  for (std::string& word : command.words) argv.push_back(word.data());
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  auto end = std::chrono::steady_clock::now();
  command.wall_ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  command.minor_faults.push_back(usage.ru_minflt);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc == 2 ? std::atoi(argv[1]) : 0;
  if (rounds <= 0) {
    std::cerr << "usage: bench_spawn_rounds ROUNDS < COMMANDS\n";
    return 2;
  }
  std::vector<Command> commands;
  for (std::string line; std::getline(std::cin, line);) {
    Command command{line, {}, {}, {}};
    std::istringstream words(line);
    for (std::string word; words >> word;) command.words.push_back(word);
    if (!command.words.empty()) commands.push_back(command);
  }
  if (commands.empty()) {
    std::cerr << "no commands given\n";
    return 2;
  }
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  for (int round = 0; round < rounds; ++round) {
    for (Command& command : commands) {
      if (!RunOnce(command, quiet)) {
        std::cerr << "failed: " << command.line << "\n";
        return 1;
      }
    }
  }
  // One line per command: median milliseconds, median minor faults, the command.
  for (const Command& command : commands) {
    std::printf("%.3f\t%ld\t%s\n", Median(command.wall_ms), Median(command.minor_faults),
                command.line.c_str());
  }
  return 0;
}
