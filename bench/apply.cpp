// Measures `loom apply -d` over generated documents against loom-emulator on
// loopback, next to a bare loop of ConfigurationApply calls on one channel
// sending the same bytes, and prints both rates and their ratio.
//
//   bench_apply [COUNT]   (default 1000)

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/details.h"
#include "client/payloom_client.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string Document(int n) {
  return "{\n  \"kind\": \"PolicyChargeExpiry\",\n  \"metadata\": {\n    \"projectId\": \"bench\",\n"
         "    \"name\": \"expiry-" +
         std::to_string(n) +
         "\",\n    \"displayName\": \"Benchmark policy\",\n"
         "    \"description\": \"A generated document used to measure how fast documents are applied\",\n"
         "    \"annotations\": {\"team\": \"payments\"},\n    \"labels\": {\"env\": \"test\"},\n"
         "    \"disabled\": false\n  },\n  \"specVersion\": \"v1\",\n  \"selector\": {\n    \"priority\": "
         "50,\n"
         "    \"expressions\": [\n      {\"key\": \"charge.amount.currency\", \"operator\": \"In\", "
         "\"conversion\": \"\", "
         "\"values\": [\"GBP\", \"EUR\"]}\n    ]\n  },\n"
         "  \"spec\": {\"timeout\": 86400000000000, \"attempts\": 5}\n}\n";
}

struct Emulator {
  pid_t pid = -1;
  std::string host;
};

Emulator StartEmulator() {
  int out[2];
  if (pipe(out) != 0) std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args = {LOOM_EMULATOR_BIN, "--port",         "0",  "--project-id",
                                   "bench",           "--access-token", "tok"};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  Emulator emulator;
  if (posix_spawn(&emulator.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const std::string prefix = "listening on ";
  if (line.rfind(prefix, 0) != 0) {
    std::fprintf(stderr, "the emulator did not start: %s\n", line.c_str());
    std::exit(1);
  }
  emulator.host = line.substr(prefix.size());
  return emulator;
}

double CpuSeconds(const rusage& usage) {
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs loom with standard error discarded; returns the exit status and adds
// the CPU time it used to `cpu_seconds`.
int RunLoom(const std::vector<std::string>& loom_args, double& cpu_seconds) {
  std::vector<std::string> args = loom_args;
  args.insert(args.begin(), LOOM_BIN);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  cpu_seconds = CpuSeconds(usage);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int rounds = 3;
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("loom-bench-apply-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::string> documents;
  for (int n = 0; n < count; ++n) {
    documents.push_back(Document(n));
    char name[32];
    std::snprintf(name, sizeof name, "doc-%05d.json", n);
    std::ofstream(dir / name, std::ios::binary) << documents.back();
  }

  Emulator emulator = StartEmulator();
  loom::Details details{"bench", "tok", emulator.host};

  // Best of a few rounds for each, so that a busy moment of the machine does
  // not decide the figure.
  double loom_best = 1e9;
  double loom_cpu = 1e9;
  for (int round = 0; round < rounds; ++round) {
    auto start = Clock::now();
    double cpu = 0;
    int status = RunLoom({"apply", "-d", dir.string(), "--api-host", emulator.host, "--project-id", "bench",
                          "--access-token", "tok"},
                         cpu);
    double elapsed = Seconds(Clock::now() - start);
    if (status != 0) {
      std::fprintf(stderr, "loom apply failed with status %d\n", status);
      return 1;
    }
    loom_best = std::min(loom_best, elapsed);
    loom_cpu = std::min(loom_cpu, cpu);
  }

  auto client = details.Grpc();
  if (!client) return 1;
  double bare_best = 1e9;
  double bare_cpu = 1e9;
  for (int round = 0; round < rounds; ++round) {
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    auto start = Clock::now();
    for (const std::string& document : documents) {
      payloom::ConfigurationApplyRequest request;
      request.set_data(document);
      auto response = (*client)->ConfigurationApply(details.GetContext(), request);
      if (!response || !response->success()) {
        std::fprintf(stderr, "bare apply failed: %s\n",
                     response ? response->message().c_str() : response.error().message.c_str());
        return 1;
      }
    }
    bare_best = std::min(bare_best, Seconds(Clock::now() - start));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    bare_cpu = std::min(bare_cpu, CpuSeconds(after) - CpuSeconds(before));
  }

  kill(emulator.pid, SIGTERM);
  waitpid(emulator.pid, nullptr, 0);
  std::filesystem::remove_all(dir);

  double loom_rate = count / loom_best;
  double bare_rate = count / bare_best;
  std::printf(
      "loom apply -d (%d documents, validation included): %.3f s, %.0f documents/s, client CPU %.3f s\n",
      count, loom_best, loom_rate, loom_cpu);
  std::printf("bare ConfigurationApply loop on one channel:       %.3f s, %.0f calls/s, client CPU %.3f s\n",
              bare_best, bare_rate, bare_cpu);
  std::printf("loom rate / bare rate: %.0f%% (target at least 60%%)\n", 100.0 * loom_rate / bare_rate);
  return 0;
}
