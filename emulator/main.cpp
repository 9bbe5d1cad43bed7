// loom-emulator: a local PayLoom API server for trying and testing loom.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "emulator_options.h"
#include "emulator_server.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto options = loom::emulator::ParseEmulatorOptions(args);
  if (!options) {
    std::fprintf(stderr, "loom-emulator: %s\n\n%s", options.error().message.c_str(),
                 loom::emulator::EmulatorUsage().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(loom::emulator::EmulatorUsage().c_str(), stdout);
    return 0;
  }

  // Blocked before any thread starts, so that only sigwait below sees them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  auto server = loom::emulator::EmulatorServer::Start(*options);
  if (!server) {
    std::fprintf(stderr, "loom-emulator: %s\n", server.error().message.c_str());
    return 1;
  }
  std::printf("listening on 127.0.0.1:%d\n", (*server)->port());
  std::fflush(stdout);

  int signal_number = 0;
  sigwait(&stop_signals, &signal_number);
  (*server)->Shutdown();
  return 0;
}
