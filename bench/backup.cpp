// Measures `loom backup` of a project holding 10,000 configurations (every
// template in turn, connectors included) on loom-emulator, next to a bare
// loop through the generated stub that lists them, gets each and writes it to
// a file of its own without syncing. Rounds alternate between the two, each
// in a fresh folder; what earlier rounds left unwritten is flushed before
// each, so that neither pays for the other's data. Prints both times and
// their ratio.
//
//   bench_backup [COUNT]   (default 10000)

#include <fcntl.h>
#include <grpcpp/grpcpp.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "api.grpc.pb.h"
#include "client/details.h"
#include "client/payloom_client.h"
#include "support/emulator_process.h"
#include "support/median.h"
#include "support/template_corpus.h"

extern char** environ;

namespace {

using loom::bench::Median;

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRounds = 3;

bool Fill(const std::string& host, const std::vector<std::string>& documents) {
  loom::Details details{loom::bench::kBenchProject, loom::bench::kBenchToken, host};
  auto client = details.Grpc();
  if (!client) return false;
  for (const std::string& document : documents) {
    payloom::ConfigurationApplyRequest request;
    request.set_data(document);
    auto response = (*client)->ConfigurationApply(details.GetContext(), request);
    if (!response || !response->success()) {
      std::fprintf(stderr, "apply failed: %s\n",
                   response ? response->message().c_str() : response.error().message.c_str());
      return false;
    }
  }
  return true;
}

// Runs `loom backup` in `dir`; returns the seconds it took, or -1 when it failed.
double LoomBackup(const std::string& host, const fs::path& dir) {
  std::vector<std::string> args = {LOOM_BIN,       "backup", "--api-host",     host,
                                   "--project-id", "bench",  "--access-token", "tok"};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  auto start = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "loom backup failed\n");
    return -1;
  }
  return seconds;
}

void AddCredentials(grpc::ClientContext& context) {
  context.AddMetadata("loom-project-id", loom::bench::kBenchProject);
  context.AddMetadata("loom-access-token", loom::bench::kBenchToken);
}

// Lists, gets and writes every configuration under `dir`, as the documents
// come, without syncing; returns the seconds it took, or -1 when it failed.
double BareLoop(const std::string& host, const fs::path& dir) {
  auto start = Clock::now();
  auto stub = payloom::PayLoom::NewStub(grpc::CreateChannel(host, grpc::InsecureChannelCredentials()));
  grpc::ClientContext list_context;
  AddCredentials(list_context);
  payloom::ConfigurationListRequest list_request;
  payloom::ConfigurationListResponse listed;
  if (!stub->ConfigurationList(&list_context, list_request, &listed).ok()) return -1;
  const std::string root = (dir / "bare").string();
  ::mkdir(root.c_str(), 0700);
  std::set<std::string> kinds;
  for (const payloom::ConfigurationListItem& item : listed.items()) {
    grpc::ClientContext context;
    AddCredentials(context);
    payloom::ConfigurationGetRequest request;
    request.set_kind(item.kind());
    request.set_id(item.id());
    payloom::ConfigurationGetResponse response;
    if (!stub->ConfigurationGet(&context, request, &response).ok()) return -1;
    const std::string kind_dir = root + "/" + item.kind();
    if (kinds.insert(item.kind()).second) ::mkdir(kind_dir.c_str(), 0700);
    const std::string path = kind_dir + "/" + item.id() + ".json";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const std::string& document = response.configurationitem();
    if (fd < 0 || ::write(fd, document.data(), document.size()) != static_cast<ssize_t>(document.size())) {
      return -1;
    }
    ::close(fd);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A fresh, empty folder for one round, with nothing left unwritten on disk.
fs::path FreshRound(const fs::path& base) {
  fs::remove_all(base);
  fs::create_directories(base);
  ::sync();
  return base;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  const fs::path base = fs::temp_directory_path() / ("loom-bench-backup-" + std::to_string(::getpid()));
  loom::bench::EmulatorProcess emulator(LOOM_EMULATOR_BIN, {});
  if (!Fill(emulator.host(), loom::bench::TemplateCorpus(count))) return 1;

  std::vector<double> loom_times, bare_times, ratios;
  for (int round = 0; round < kRounds; ++round) {
    double loom = 0, bare = 0;
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn + round) % 2 == 0) {
        loom = LoomBackup(emulator.host(), FreshRound(base));
      } else {
        bare = BareLoop(emulator.host(), FreshRound(base));
      }
      if (loom < 0 || bare < 0) return 1;
    }
    loom_times.push_back(loom);
    bare_times.push_back(bare);
    ratios.push_back(loom / bare);
  }
  fs::remove_all(base);

  std::printf("loom backup (%d configurations, durable):        %.3f s, %.0f items/s\n", count,
              Median(loom_times), count / Median(loom_times));
  std::printf("bare list + get + write loop (no syncing):        %.3f s, %.0f items/s\n", Median(bare_times),
              count / Median(bare_times));
  std::printf("loom time / bare time: %.2fx (medians of %d interleaved rounds; target at most 3x)\n",
              Median(ratios), kRounds);
  return 0;
}
