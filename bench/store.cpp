// Measures how fast loom-emulator stores applied documents with --data-dir,
// next to the same emulator keeping them in memory: rounds alternate between
// the two, each on a fresh emulator (and a fresh data folder), each applying
// the same documents with a bare loop of ConfigurationApply calls on one
// channel. Prints calls per second of both and their ratio, per store size.
// With --other, a second emulator binary (an earlier build) runs with
// --data-dir in the same rounds, so that before and after come from one run.
// Each round also times a bare write and fdatasync of a call's worth of log
// on the same disk: the floor under a store that is durable per call.
//
//   bench_store [--other EMULATOR] [COUNT...]   (default 1000 2000 4000)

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
#include "support/sync_probe.h"
#include "support/template_corpus.h"

namespace {

using loom::bench::Median;

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRounds = 3;
// Syncs timed per round and kind of write.
constexpr int kSyncs = 200;

struct Run {
  double calls_per_second;
  // The rate of the last quarter of the calls, when the store is fullest.
  double last_quarter_per_second;
};

// Applies every document to a fresh emulator started with `extra_args`;
// nothing when an apply fails.
std::optional<Run> ApplyAll(const std::string& binary, const std::vector<std::string>& documents,
                            const std::vector<std::string>& extra_args) {
  loom::bench::EmulatorProcess emulator(binary, extra_args);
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

// One round of every mode, in the order that `round` picks.
struct Round {
  Run memory;
  Run disk;
  std::optional<Run> other;
  double overwrite_sync_us = 0;
  double append_sync_us = 0;
};

std::optional<Round> RunRound(int round, const std::vector<std::string>& documents, const std::string& other,
                              const fs::path& base) {
  Round result;
  const int modes = other.empty() ? 3 : 4;
  for (int turn = 0; turn < modes; ++turn) {
    // Which mode goes first rotates, so that none always meets a warmer or a
    // busier machine.
    const int mode = (turn + round) % modes;
    std::optional<Run> run;
    fs::remove_all(base);
    if (mode == 0) {
      run = ApplyAll(LOOM_EMULATOR_BIN, documents, {});
      if (run) result.memory = *run;
    } else if (mode == 1) {
      run = ApplyAll(LOOM_EMULATOR_BIN, documents, {"--data-dir", base.string()});
      if (run) result.disk = *run;
    } else if (mode == 2) {
      fs::create_directories(base);
      result.overwrite_sync_us = loom::bench::SyncMicroseconds(base.string(), true, kSyncs);
      result.append_sync_us = loom::bench::SyncMicroseconds(base.string(), false, kSyncs);
      run = Run{};
    } else {
      run = ApplyAll(other, documents, {"--data-dir", base.string()});
      result.other = run;
    }
    fs::remove_all(base);
    if (!run) return std::nullopt;
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  std::string other;
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--other" && i + 1 < argc) {
      other = argv[++i];
    } else {
      counts.push_back(std::atoi(argv[i]));
    }
  }
  if (counts.empty()) counts = {1000, 2000, 4000};
  const fs::path base = fs::temp_directory_path() / ("loom-bench-store-" + std::to_string(::getpid()));

  std::printf("%8s  %9s  %10s  %13s  %6s", "documents", "memory/s", "data-dir/s", "data-dir last", "ratio");
  if (!other.empty()) std::printf("  %8s  %11s", "other/s", "other ratio");
  std::printf("  %13s  %12s  %9s  %7s\n", "sync rewrite", "sync append", "memory us", "ceiling");
  for (int count : counts) {
    const std::vector<std::string> documents = loom::bench::TemplateCorpus(count);
    std::vector<double> memory_rates, disk_rates, disk_last, ratios, other_rates, other_ratios, overwrite_us,
        append_us, memory_us, ceilings;
    for (int round = 0; round < kRounds; ++round) {
      std::optional<Round> result = RunRound(round, documents, other, base);
      if (!result) return 1;
      memory_rates.push_back(result->memory.calls_per_second);
      disk_rates.push_back(result->disk.calls_per_second);
      disk_last.push_back(result->disk.last_quarter_per_second);
      ratios.push_back(result->disk.calls_per_second / result->memory.calls_per_second);
      if (result->other) {
        other_rates.push_back(result->other->calls_per_second);
        other_ratios.push_back(result->other->calls_per_second / result->memory.calls_per_second);
      }
      overwrite_us.push_back(result->overwrite_sync_us);
      append_us.push_back(result->append_sync_us);
      // A call in memory, plus the one sync that durability adds to it.
      const double call_us = 1e6 / result->memory.calls_per_second;
      memory_us.push_back(call_us);
      ceilings.push_back(call_us / (call_us + result->overwrite_sync_us));
    }
    std::printf("%8d  %9.0f  %10.0f  %13.0f  %5.0f%%", count, Median(memory_rates), Median(disk_rates),
                Median(disk_last), 100 * Median(ratios));
    if (!other.empty()) std::printf("  %8.0f  %10.0f%%", Median(other_rates), 100 * Median(other_ratios));
    std::printf("  %10.0f us  %9.0f us  %9.0f  %6.0f%%\n", Median(overwrite_us), Median(append_us),
                Median(memory_us), 100 * Median(ceilings));
  }
  std::printf(
      "calls/s are medians of %d interleaved rounds; \"data-dir last\" is the rate of the last quarter\n"
      "of the calls; the ratio (data-dir / memory, median of the rounds' ratios) has a target of at\n"
      "least 50%%, durable per call. \"sync rewrite\" and \"sync append\" time a bare 16 KiB write and\n"
      "fdatasync over existing blocks and at the end of a file, on the same disk; \"ceiling\" is the\n"
      "ratio that a store would reach whose only cost is one such rewrite sync per in-memory call.\n",
      kRounds);
  return 0;
}
