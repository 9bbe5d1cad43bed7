// Measures how fast loom-emulator stores applied documents with --data-dir,
// next to the same emulator keeping them in memory: rounds alternate between
// the two, each on a fresh emulator (and a fresh data folder), each applying
// the same documents with a bare loop of ConfigurationApply calls on one
// channel. Prints calls per second of both and their ratio, per store size.
//
//   bench_store [COUNT...]   (default 1000 2000 4000)

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "client/details.h"
#include "client/payloom_client.h"
#include "support/emulator_process.h"
#include "support/median.h"
#include "support/template_corpus.h"

namespace {

using loom::bench::Median;

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRounds = 3;

struct Run {
  double calls_per_second;
  // The rate of the last quarter of the calls, when the store is fullest.
  double last_quarter_per_second;
};

// Applies every document to a fresh emulator started with `extra_args`;
// nothing when an apply fails.
std::optional<Run> ApplyAll(const std::vector<std::string>& documents,
                            const std::vector<std::string>& extra_args) {
  loom::bench::EmulatorProcess emulator(LOOM_EMULATOR_BIN, extra_args);
  loom::Details details{loom::bench::kBenchProject, loom::bench::kBenchToken, emulator.host()};
  auto client = details.Grpc();
  if (!client) return std::nullopt;
  const size_t quarter = documents.size() - documents.size() / 4;
  auto start = Clock::now();
  auto quarter_start = start;
  for (size_t i = 0; i < documents.size(); ++i) {
    if (i == quarter) quarter_start = Clock::now();
    payloom::ConfigurationApplyRequest request;
    request.set_data(documents[i]);
    auto response = (*client)->ConfigurationApply(details.GetContext(), request);
    if (!response || !response->success()) {
      std::fprintf(stderr, "apply failed: %s\n",
                   response ? response->message().c_str() : response.error().message.c_str());
      return std::nullopt;
    }
  }
  auto end = Clock::now();
  double seconds = std::chrono::duration<double>(end - start).count();
  double last = std::chrono::duration<double>(end - quarter_start).count();
  return Run{documents.size() / seconds, (documents.size() - quarter) / last};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {1000, 2000, 4000};
  const fs::path base = fs::temp_directory_path() / ("loom-bench-store-" + std::to_string(::getpid()));

  std::printf("%8s  %12s  %12s  %14s  %7s\n", "documents", "memory/s", "data-dir/s", "data-dir last",
              "ratio");
  for (int count : counts) {
    const std::vector<std::string> documents = loom::bench::TemplateCorpus(count);
    std::vector<double> memory_rates, disk_rates, disk_last, ratios;
    for (int round = 0; round < kRounds; ++round) {
      // Which mode goes first alternates, so that neither always meets a
      // warmer or a busier machine.
      std::optional<Run> memory, disk;
      for (int turn = 0; turn < 2; ++turn) {
        if ((turn + round) % 2 == 0) {
          memory = ApplyAll(documents, {});
          if (!memory) return 1;
        } else {
          fs::remove_all(base);
          disk = ApplyAll(documents, {"--data-dir", base.string()});
          fs::remove_all(base);
          if (!disk) return 1;
        }
      }
      memory_rates.push_back(memory->calls_per_second);
      disk_rates.push_back(disk->calls_per_second);
      disk_last.push_back(disk->last_quarter_per_second);
      ratios.push_back(disk->calls_per_second / memory->calls_per_second);
    }
    std::printf("%8d  %12.0f  %12.0f  %14.0f  %6.0f%%\n", count, Median(memory_rates), Median(disk_rates),
                Median(disk_last), 100 * Median(ratios));
  }
  std::printf(
      "calls/s are medians of %d interleaved rounds; \"data-dir last\" is the rate of the last quarter\n"
      "of the calls; the ratio (data-dir / memory, median of the rounds' ratios) has a target of at\n"
      "least 50%%, durable per call\n",
      kRounds);
  return 0;
}
