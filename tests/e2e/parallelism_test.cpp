// Many calls in flight print what one at a time prints: diff, diff --prune,
// apply --dry-run and backup against loom-emulator holding every answer for a
// random time, so that answers arrive out of order, at --parallelism 1, 2, 16
// and 256; a get that fails or never ends decides the run at every number as
// at one; and a bad number is refused before any call.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "online_fixture.h"
#include "support/secure_documents.h"

namespace loom::test {
namespace {

namespace fs = std::filesystem;

std::string Policy(const std::string& name, int attempts) {
  return R"({"kind": "PolicyChargeExpiry", "metadata": {"name": ")" + name +
         R"("}, "specVersion": "v1", "spec": {"timeout": 86400000000000, "attempts": )" +
         std::to_string(attempts) + "}}\n";
}

const std::string kProjectDocument =
    R"({"kind": "Project", "metadata": {"name": "my-project"}, "specVersion": "v1", "spec": {}})";

StoredConfiguration Stored(const std::string& kind, const std::string& id, const std::string& document) {
  return {.Kind = kind, .ID = id, .Description = "", .Disabled = false, .Document = document};
}

// Every answer held for up to 8 ms, drawn afresh for each call.
const std::vector<std::string> kJitter = {"--answer-delay-jitter", "8ms"};

const char* const kParallelisms[] = {"2", "16", "256"};

// The files under `dir`, by path from it, with their content.
std::map<std::string, std::string> FilesUnder(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    Expected<std::string> content = ReadWholeFile(entry.path().string(), ReadLimits{size_t{1} << 20, false});
    EXPECT_TRUE(content);
    files[fs::relative(entry.path(), dir).string()] = content ? *content : "";
  }
  return files;
}

class ParallelismTest : public OnlineTest {
 protected:
  // A folder of 48 policies (a third unchanged, a third changed, a third
  // new), a project document, and one document with secrets for each
  // library or kind that has them, every other one changed; the project also
  // stores 40 policies and connectors that no document names.
  void SetUpCorpus(const std::vector<std::string>& flags) {
    std::vector<StoredConfiguration> stored = {Stored("Project", "my-project", kProjectDocument)};
    for (int n = 0; n < 48; ++n) {
      const std::string name = "policy-" + std::to_string(100 + n);
      docs_.Write(name + ".json", Policy(name, 3));
      if (n % 3 != 2) stored.push_back(Stored("PolicyChargeExpiry", name, Policy(name, n % 3 == 0 ? 3 : 4)));
    }
    docs_.Write("project.json", kProjectDocument);
    const std::vector<std::string_view> owners = SecureFieldOwners();
    for (size_t k = 0; k < owners.size(); ++k) {
      const std::string name = "secrets-" + std::to_string(k);
      const std::string kind = IsKindOwner(owners[k]) ? std::string(owners[k]) : "Connector";
      stored.push_back(Stored(kind, name, SecureDocument(owners[k], name, SecretsAsText(0))));
      docs_.Write(name + ".json", SecureDocument(owners[k], name, SecretsAsText(k % 2)));
    }
    for (int n = 0; n < 20; ++n) {
      const std::string name = "gone-" + std::to_string(n);
      stored.push_back(Stored("PolicyChargeExpiry", name, Policy(name, 5)));
      stored.push_back(Stored("Connector", name, ConnectorDocument(name, n % 2 == 0)));
    }
    StartEmulator(stored, flags);
  }

  ProcessResult Run(std::vector<std::string> args, const char* parallelism) const {
    args.insert(args.end(), {"--parallelism", parallelism});
    return Loom(std::move(args));
  }

  // Runs `args` at --parallelism 1, then at each other number, and expects
  // the same standard output, standard error and status; returns the first.
  ProcessResult ExpectSameAtEveryParallelism(const std::vector<std::string>& args) const {
    ProcessResult one = Run(args, "1");
    for (const char* parallelism : kParallelisms) {
      SCOPED_TRACE(parallelism);
      ProcessResult many = Run(args, parallelism);
      EXPECT_EQ(many.out, one.out);
      EXPECT_EQ(many.err, one.err);
      EXPECT_EQ(many.status, one.status);
    }
    return one;
  }

  // Runs backup at `parallelism` and returns its result and the files of the
  // one folder it left, which is removed.
  std::pair<ProcessResult, std::map<std::string, std::string>> Backup(const char* parallelism) const {
    ProcessResult result = Run({"backup"}, parallelism);
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(work_.path())) folders.push_back(entry.path());
    EXPECT_EQ(folders.size(), 1u);
    if (folders.size() != 1) return {result, {}};
    std::map<std::string, std::string> files = FilesUnder(folders[0]);
    // The folder's name holds the time, which two runs need not share; a
    // finished backup and a partial one are told apart by it.
    files["(folder is partial)"] =
        folders[0].filename().string().find(".partial-") != std::string::npos ? "yes" : "no";
    fs::remove_all(folders[0]);
    return {result, files};
  }

  // The path of a document of the folder.
  std::string Doc(const std::string& name) const { return (docs_.path() / name).string(); }

  TempDir docs_;
};

TEST_F(ParallelismTest, ComparisonsPrintTheSameBytesAtEveryParallelism) {
  SetUpCorpus(kJitter);
  const std::string dir = docs_.path().string();
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"diff", "-d", dir}, 1},
      {{"diff", "--prune", "--prune-limit", "100", "-d", dir}, 1},
      {{"apply", "--dry-run", "-d", dir}, 0},
      {{"apply", "--dry-run", "--prune", "--prune-limit", "100", "-d", dir}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    ProcessResult one = ExpectSameAtEveryParallelism(c.args);
    EXPECT_EQ(one.status, c.status) << one.err;
    ExpectNoMarker(one.out, "standard output");
    ExpectNoMarker(one.err, "standard error");
    // Every document compared; with --prune, the 40 configurations beyond them.
    EXPECT_NE(one.err.find("unchanged\t" + Doc("policy-100.json") + "\n"), std::string::npos) << one.err;
    EXPECT_NE(one.err.find("would update\t" + Doc("policy-101.json") + "\n"), std::string::npos);
    EXPECT_NE(one.err.find("would create\t" + Doc("policy-147.json") + "\n"), std::string::npos);
    const bool prune = std::find(c.args.begin(), c.args.end(), "--prune") != c.args.end();
    EXPECT_EQ(one.err.find("would delete\tConnector/gone-19\n") != std::string::npos, prune);
  }
}

TEST_F(ParallelismTest, BackupWritesTheSameFilesAtEveryParallelism) {
  SetUpCorpus(kJitter);
  auto [one, expected] = Backup("1");
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, "");
  EXPECT_EQ(one.err, "");
  // The policies stored, the secrets' configurations and the pruned ones,
  // the project's left out; and the folder's state.
  EXPECT_EQ(expected.size(), 32u + SecureFieldOwners().size() + 40u + 1u);
  EXPECT_EQ(expected["(folder is partial)"], "no");
  EXPECT_NE(expected["PolicyChargeExpiry/policy-101.json"].find("\"attempts\": 4"), std::string::npos);
  for (const char* parallelism : kParallelisms) {
    SCOPED_TRACE(parallelism);
    auto [many, files] = Backup(parallelism);
    EXPECT_EQ(many.status, 0) << many.err;
    EXPECT_EQ(many.err, "");
    EXPECT_EQ(files, expected);
  }
}

// The get of "policy-121" (or of the pruned "Connector/gone-7") fails, or is
// never answered: the run stops there at every number, with the lines before
// it printed and none after.
TEST_F(ParallelismTest, AGetThatFailsDecidesTheRunAtEveryParallelism) {
  const std::string dir = docs_.path().string();
  const std::string failed = "rpc error: code = Internal desc = failure scripted by --fail-get";
  const std::string deadline = "rpc error: code = DeadlineExceeded desc = context deadline exceeded";
  const std::string compare_file = "compare file: " + Doc("policy-121.json") + " error: ";
  struct Case {
    std::vector<std::string> emulator_flags;
    std::vector<std::string> args;
    std::string error;
    std::string last_line;
    std::string not_shown;
  };
  const Case cases[] = {
      {{"--fail-get", "policy-121"},
       {"diff", "-d", dir},
       compare_file + failed,
       "would create\t" + Doc("policy-120.json"),
       Doc("policy-122.json")},
      {{"--fail-get", "policy-121"},
       {"apply", "--dry-run", "-d", dir},
       compare_file + failed,
       "would create\t" + Doc("policy-120.json"),
       Doc("policy-122.json")},
      {{"--fail-get", "gone-7"},
       {"diff", "--prune", "--prune-limit", "100", "-d", dir},
       "compare config: Connector/gone-7 error: " + failed,
       "would delete\tConnector/gone-7",
       "Connector/gone-8"},
      {{"--stall-get", "policy-121"},
       {"diff", "-d", dir, "--request-timeout", "1s"},
       compare_file + deadline,
       "would create\t" + Doc("policy-120.json"),
       Doc("policy-122.json")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.emulator_flags[0] + " " + c.args[0] + " " + c.args[1]);
    std::vector<std::string> flags = kJitter;
    flags.insert(flags.end(), c.emulator_flags.begin(), c.emulator_flags.end());
    SetUpCorpus(flags);
    ProcessResult one = ExpectSameAtEveryParallelism(c.args);
    EXPECT_EQ(one.status, 255);
    EXPECT_TRUE(one.err.ends_with(c.last_line + "\nError: failed to " + c.error + "\n")) << one.err;
    EXPECT_EQ(one.err.find(c.not_shown, one.err.find("Comparing")), std::string::npos) << one.err;
  }
}

// After the first failure the calls still in flight are cancelled: a get
// that is never answered, made ahead of the one that failed, does not hold
// the run until its deadline.
TEST_F(ParallelismTest, CallsInFlightAfterAFailureAreCancelled) {
  SetUpCorpus({"--fail-get", "policy-110", "--stall-get", "policy-112"});
  const auto started = std::chrono::steady_clock::now();
  ProcessResult result = Run({"diff", "-d", docs_.path().string(), "--request-timeout", "10m"}, "16");
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(result.status, 255);
  EXPECT_TRUE(
      result.err.ends_with("Error: failed to compare file: " + Doc("policy-110.json") +
                           " error: rpc error: code = Internal desc = failure scripted by --fail-get\n"))
      << result.err;
  // Far below the ten minutes the unanswered get may wait.
  EXPECT_LT(took, std::chrono::minutes(2));
}

// A backup whose get fails keeps its partial folder, holding the files
// written before the failed one, the same at every number.
TEST_F(ParallelismTest, ABackupWhoseGetFailsKeepsTheSamePartialFolderAtEveryParallelism) {
  std::vector<std::string> flags = kJitter;
  flags.insert(flags.end(), {"--fail-get", "policy-121"});
  SetUpCorpus(flags);
  auto [one, expected] = Backup("1");
  EXPECT_EQ(one.status, 255);
  EXPECT_EQ(one.err, "Error: rpc error: code = Internal desc = failure scripted by --fail-get\n");
  EXPECT_EQ(expected["(folder is partial)"], "yes");
  EXPECT_EQ(expected.count("PolicyChargeExpiry/policy-119.json"), 1u);
  EXPECT_EQ(expected.count("PolicyChargeExpiry/policy-121.json"), 0u);
  EXPECT_EQ(expected.count("PolicyChargeExpiry/policy-122.json"), 0u);
  for (const char* parallelism : kParallelisms) {
    SCOPED_TRACE(parallelism);
    auto [many, files] = Backup(parallelism);
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(many.err, one.err);
    EXPECT_EQ(files, expected);
  }
}

// A bad number is refused before any call: nothing listens at the host, so
// a call would fail with Unavailable instead.
TEST_F(ParallelismTest, ABadNumberIsRefusedBeforeAnyCall) {
  const std::string host = ClosedHost();
  for (const char* value : {"0", "abc", "257", "-1", ""}) {
    SCOPED_TRACE(value);
    ProcessResult flag = LoomAs({"list", "--api-host", host, "--parallelism", value});
    EXPECT_EQ(flag.status, 255);
    EXPECT_EQ(flag.out, "");
    EXPECT_EQ(flag.err, std::string("Error: invalid argument \"") + value +
                            "\" for \"--parallelism\" flag: must be a whole number from 1 to 256\n");
  }
  const std::string setting_error =
      "Error: invalid argument \"257\" for \"parallelism\" setting: must be a whole number from 1 to 256\n";
  env_["PARALLELISM"] = "257";
  ProcessResult environment = LoomAs({"backup", "--api-host", host});
  EXPECT_EQ(environment.status, 255);
  EXPECT_EQ(environment.err, setting_error);
  EXPECT_TRUE(fs::is_empty(work_.path()));
  env_.erase("PARALLELISM");
  work_.Write(".loom.yaml", "parallelism: 257\n");
  ProcessResult settings = LoomAs({"list", "--api-host", host});
  EXPECT_EQ(settings.status, 255);
  EXPECT_EQ(settings.out, "Using config file: " + (work_.path() / ".loom.yaml").string() + "\n");
  EXPECT_EQ(settings.err, setting_error);
  // A flag wins over the setting, which is then not read.
  ProcessResult flag_wins = LoomAs({"list", "--api-host", host, "--parallelism", "4"});
  EXPECT_EQ(flag_wins.status, 255);
  EXPECT_NE(flag_wins.err.find("code = Unavailable"), std::string::npos) << flag_wins.err;
}

}  // namespace
}  // namespace loom::test
