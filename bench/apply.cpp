// Measures `loom apply -d` of a folder of documents (every template in turn,
// connectors included) on loom-emulator, next to a bare loop that sends the
// same bytes with ConfigurationApply through the generated stub on one
// channel, against the same emulator. Rounds alternate between the two, and
// which goes first changes every round, so that the machine getting busier or
// quieter affects both alike. Both sides open their channel inside the timed
// part: loom cannot send without one either. Prints, per corpus size, the
// median times and how close loom comes to the bare loop (bare time / loom
// time; the target is at least 85%). With --against, another loom binary (an
// earlier build, say) takes its turn in the same rounds and gets its own ratio.
//
//   bench_apply [--against OTHER_LOOM] [ROUNDS [COUNT...]]
//   (default 7 rounds of 1000 and of 10000 documents)
//
// Two more forms serve a profile of each side alone, whose instruction
// counts the load of the machine does not sway (see the comment at main):
//
//   bench_apply --write-corpus DIR COUNT   writes the corpus that loom reads
//   bench_apply --bare-loop HOST COUNT     runs the bare loop once against HOST

#include <fcntl.h>
#include <grpcpp/grpcpp.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "api.grpc.pb.h"
#include "client/api_schema.h"
#include "support/emulator_process.h"
#include "support/median.h"
#include "support/template_corpus.h"

extern char** environ;

namespace {

using loom::bench::Median;

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double kTarget = 0.85;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double CpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One timed run: wall and CPU seconds, or a negative wall time on failure.
struct Timing {
  double wall = -1;
  double cpu = 0;
};

// Runs `loom apply -d dir` with its status lines discarded.
Timing LoomApply(const std::string& loom, const std::string& host, const fs::path& dir) {
  std::vector<std::string> args = {loom,
                                   "apply",
                                   "-d",
                                   dir.string(),
                                   "--api-host",
                                   host,
                                   "--project-id",
                                   loom::bench::kBenchProject,
                                   "--access-token",
                                   loom::bench::kBenchToken};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  Timing timing;
  auto start = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return timing;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  double wall = Seconds(Clock::now() - start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "loom apply failed with status %d\n", status);
    return timing;
  }
  timing.wall = wall;
  timing.cpu = CpuSeconds(usage);
  return timing;
}

// Sends every document once, in order, on a channel of its own.
Timing BareLoop(const std::string& host, const std::vector<std::string>& documents) {
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  Timing timing;
  auto start = Clock::now();
  auto stub = payloom::PayLoom::NewStub(grpc::CreateChannel(host, grpc::InsecureChannelCredentials()));
  for (const std::string& document : documents) {
    grpc::ClientContext context;
    context.AddMetadata("loom-project-id", loom::bench::kBenchProject);
    context.AddMetadata("loom-access-token", loom::bench::kBenchToken);
    payloom::ConfigurationApplyRequest request;
    request.set_data(document);
    payloom::ConfigurationApplyResponse response;
    grpc::Status status = stub->ConfigurationApply(&context, request, &response);
    if (!status.ok() || !response.success()) {
      std::fprintf(stderr, "bare apply failed: %s\n",
                   status.ok() ? response.message().c_str() : status.error_message().c_str());
      return timing;
    }
  }
  timing.wall = Seconds(Clock::now() - start);
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  timing.cpu = CpuSeconds(after) - CpuSeconds(before);
  return timing;
}

// Writes the corpus as the files loom reads, in the order loom lists them.
std::vector<std::string> WriteCorpus(const fs::path& dir, int count) {
  std::vector<std::string> documents = loom::bench::TemplateCorpus(count);
  fs::create_directories(dir);
  for (size_t n = 0; n < documents.size(); ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "doc-%06zu.json", n);
    std::ofstream(dir / name, std::ios::binary) << documents[n];
  }
  return documents;
}

// What one side of the comparison ran, and how long each of its rounds took.
struct Side {
  std::string name;
  std::vector<double> wall, cpu;
};

void PrintSide(const Side& side, int count) {
  double wall = Median(side.wall);
  std::printf("  %-26s median %.3f s (%.0f documents/s), client CPU %.3f s\n", (side.name + ":").c_str(),
              wall, count / wall, Median(side.cpu));
}

void PrintRatio(const Side& side, const Side& bare) {
  std::vector<double> ratios;
  for (size_t i = 0; i < side.wall.size(); ++i) ratios.push_back(bare.wall[i] / side.wall[i]);
  double ratio = Median(bare.wall) / Median(side.wall);
  std::printf(
      "  bare time / %s time: %.0f%% of medians, %.0f%% median of rounds (target at least %.0f%%: %s)\n",
      side.name.c_str(), 100 * ratio, 100 * Median(ratios), 100 * kTarget,
      ratio >= kTarget ? "ok" : "under target");
}

// Runs the interleaved rounds for one corpus size and prints its figures;
// `looms` are the loom binaries to time. Returns false when a run failed.
bool MeasureSize(const std::vector<std::string>& looms, const std::string& host, const fs::path& base,
                 int count, int rounds) {
  const fs::path dir = base / std::to_string(count);
  const std::vector<std::string> documents = WriteCorpus(dir, count);
  // A file written within two seconds of its validation is compared byte by
  // byte before it is sent, where an older one is known unchanged by a stat;
  // a project's files are older than that by the time it is applied, so the
  // corpus is too.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  // The loom sides first, the bare loop last.
  std::vector<Side> sides;
  for (size_t i = 0; i < looms.size(); ++i)
    sides.push_back({i == 0 ? "loom apply -d" : "other loom apply -d", {}, {}});
  sides.push_back({"bare stub loop", {}, {}});
  for (int round = 0; round < rounds; ++round) {
    // Each round starts with the next side, so that none always runs first.
    for (size_t turn = 0; turn < sides.size(); ++turn) {
      size_t side = (turn + static_cast<size_t>(round)) % sides.size();
      Timing timing = side < looms.size() ? LoomApply(looms[side], host, dir) : BareLoop(host, documents);
      if (timing.wall < 0) return false;
      sides[side].wall.push_back(timing.wall);
      sides[side].cpu.push_back(timing.cpu);
    }
  }
  std::printf("%d documents, %d interleaved rounds:\n", count, rounds);
  for (const Side& side : sides) PrintSide(side, count);
  for (size_t i = 0; i < looms.size(); ++i) PrintRatio(sides[i], sides.back());
  return true;
}

}  // namespace

// Under a profiler, the two sides of one comparison, against an emulator
// started by hand with the benchmark's credentials:
//   bench_apply --write-corpus DIR 1000
//   valgrind --tool=callgrind loom apply -d DIR --api-host HOST --project-id bench --access-token tok
//   valgrind --tool=callgrind bench_apply --bare-loop HOST 1000
// Each stores the same documents, so the emulator answers both alike.
int main(int argc, char** argv) {
  std::vector<std::string> looms = {LOOM_BIN};
  int arg = 1;
  if (argc == 4 && std::string(argv[1]) == "--write-corpus") {
    WriteCorpus(argv[2], std::atoi(argv[3]));
    return 0;
  }
  if (argc == 4 && std::string(argv[1]) == "--bare-loop") {
    loom::RegisterApiSchema();
    return BareLoop(argv[2], loom::bench::TemplateCorpus(std::atoi(argv[3]))).wall < 0 ? 1 : 0;
  }
  if (argc > 2 && std::string(argv[1]) == "--against") {
    looms.emplace_back(argv[2]);
    arg = 3;
  }
  const int rounds = argc > arg ? std::atoi(argv[arg]) : 7;
  std::vector<int> counts;
  for (int i = arg + 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {1000, 10000};
  if (rounds < 1) {
    std::fprintf(stderr, "usage: bench_apply [--against OTHER_LOOM] [ROUNDS [COUNT...]]\n");
    return 2;
  }
  // The generated messages are found by name only once their schema is registered.
  loom::RegisterApiSchema();
  const fs::path base = fs::temp_directory_path() / ("loom-bench-apply-" + std::to_string(::getpid()));
  bool ok = true;
  {
    loom::bench::EmulatorProcess emulator(LOOM_EMULATOR_BIN, {});
    for (int count : counts) {
      ok = MeasureSize(looms, emulator.host(), base, count, rounds);
      if (!ok) break;
    }
  }
  fs::remove_all(base);
  return ok ? 0 : 1;
}
