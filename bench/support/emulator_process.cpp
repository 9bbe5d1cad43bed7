/*
 * Runs an emulator as a child process whose standard output feeds a pipe, reads the first line
 * from it to learn the address to connect to, and ends the child when the object is destroyed.
 */
#include "support/emulator_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace loom::bench {

EmulatorProcess::EmulatorProcess(const std::string& binary, const std::vector<std::string>& extra_args) {
  int out[2];
  if (::pipe(out) != 0) std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Port 0 lets the system pick a free port, so the real one has to be read back.
  std::vector<std::string> args = {binary,        "--port",         "0",        "--project-id",
                                   kBenchProject, "--access-token", kBenchToken};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // The parent's write end is closed by now, so a child that exits without printing ends the loop
  // with an empty line, which the prefix check rejects.
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  const std::string prefix = "listening on ";
  if (line.rfind(prefix, 0) != 0) {
    std::fprintf(stderr, "the emulator did not start: %s\n", line.c_str());
    std::exit(1);
  }
  // "listening on HOST:4000" leaves "HOST:4000".
  host_ = line.substr(prefix.size());
}

EmulatorProcess::~EmulatorProcess() {
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

}  // namespace loom::bench
