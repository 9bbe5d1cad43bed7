// validate with several threads prints what it prints with one: the same
// standard output, standard error and exit status, in selection order, for
// every output format, on a directory mixing valid, invalid, skipped and
// unreadable files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "offline_run.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

namespace fs = std::filesystem;
using test::ProcessResult;
using test::TempDir;

constexpr char kGood[] = R"({"kind":"ConnectorPool","metadata":{"name":"pool"},"specVersion":"v1",)"
                         R"("spec":{"restriction":"priority","connectors":[{"connectorId":"c"}]}})";
constexpr char kBad[] =
    R"({"kind":"ConnectorPool","metadata":{"name":"Bad"},"specVersion":"v1",)"
    R"("spec":{"restriction":"priority","connectors":[{"connectorId":"c","weighting":1001}]}})";
constexpr char kProject[] = R"({"kind":"Project","metadata":{"name":"p"},"specVersion":"v1","spec":{}})";

ProcessResult Loom(const TempDir& dir, std::vector<std::string> args) {
  return test::LoomIn(dir, std::move(args));
}

class ValidateJobs : public ::testing::Test {
 protected:
  // More files than the reorder window holds, so that its slots are reused;
  // a file that cannot be read comes after the first hundred.
  void SetUp() override {
    for (int n = 0; n < 150; ++n) {
      std::string name =
          "configs/part-" + std::to_string(n % 3) + "/doc-" + std::to_string(1000 + n) + ".json";
      dir_.Write(name, n % 7 == 3 ? kBad : n % 11 == 5 ? kProject : kGood);
    }
    fs::create_symlink("missing.json", dir_.path() / "configs" / "part-2" / "doc-1120.json.link.json");
    fs::create_directory(dir_.path() / "configs" / "part-1" / "doc-1200.json");
    dir_.Write("configs/part-1/doc-1300.json", "not json");
    fs::create_symlink("/tmp", dir_.path() / "configs" / "part-0" / "folder.json");
  }
  TempDir dir_;
};

TEST_F(ValidateJobs, PrintTheSameBytesWhateverTheNumberOfThreads) {
  for (const std::vector<std::string>& format : std::vector<std::vector<std::string>>{
           {}, {"--output", "json"}, {"--output", "junit"}, {"--output", "github"}, {"--output", "sarif"}}) {
    std::vector<std::string> args = {"validate", "-d", "configs", "-R"};
    args.insert(args.end(), format.begin(), format.end());
    SCOPED_TRACE(format.empty() ? "text" : format[1]);
    std::vector<std::string> one = args;
    one.insert(one.end(), {"--jobs", "1"});
    ProcessResult expected = Loom(dir_, one);
    EXPECT_EQ(expected.status, 255);
    for (const std::vector<std::string>& jobs :
         std::vector<std::vector<std::string>>{{"--jobs", "4"}, {"--jobs", "2"}, {}}) {
      SCOPED_TRACE(jobs.empty() ? "default jobs" : jobs[1]);
      std::vector<std::string> many = args;
      many.insert(many.end(), jobs.begin(), jobs.end());
      ProcessResult result = Loom(dir_, many);
      EXPECT_EQ(result.out, expected.out);
      EXPECT_EQ(result.err, expected.err);
      EXPECT_EQ(result.status, expected.status);
    }
  }
}

TEST_F(ValidateJobs, TextStopsAtTheFirstFileThatCannotBeRead) {
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    ProcessResult result = Loom(dir_, {"validate", "-d", "configs", "-R", "--jobs", jobs});
    const std::string root = fs::canonical(dir_.path()).string() + "/configs/";
    // part-0 comes first; its last entry is the link to a folder.
    const std::string folder = root + "part-0/folder.json";
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "");
    ASSERT_GE(result.err.size(), 200u);
    EXPECT_EQ(result.err.substr(0, 12), "Validating:\n");
    EXPECT_NE(result.err.find("\t\u2705  OK\t" + root + "part-0/doc-1147.json\n"), std::string::npos);
    EXPECT_EQ(result.err.find("part-1/"), std::string::npos);
    EXPECT_TRUE(result.err.ends_with("Error: failed to read file: " + folder + " error: read " + folder +
                                     ": is a directory\n"));
  }
}

// Where the system starts fewer threads than asked for, or none at all,
// validate prints what it prints with one. The limit on processes counts
// every thread of the user; it does not bind root, so as root loom runs as an
// unprivileged user.
TEST_F(ValidateJobs, ALimitOnThreadsChangesNothingPrinted) {
  if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "prlimit is not installed";
  const int run_as = test::UnprivilegedUserFor(dir_);
  auto run = [&](const std::vector<std::string>& limit, const std::vector<std::string>& args) {
    std::vector<std::string> argv = limit;
    argv.push_back(LOOM_BIN);
    argv.insert(argv.end(), args.begin(), args.end());
    test::ProcessOptions options;
    options.cwd = dir_.path().string();
    options.env["HOME"] = dir_.path().string();
    options.env["NO_COLOR"] = "1";
    // The leak check of the sanitizer build needs a thread of its own at exit,
    // which the limit refuses; other builds ignore the variable.
    options.env["ASAN_OPTIONS"] = "detect_leaks=0";
    options.run_as = run_as;
    return test::RunProcess(argv, options);
  };
  for (const std::vector<std::string>& format :
       std::vector<std::vector<std::string>>{{}, {"--output", "json"}}) {
    SCOPED_TRACE(format.empty() ? "text" : format[1]);
    std::vector<std::string> args = {"validate", "-d", "configs", "-R"};
    args.insert(args.end(), format.begin(), format.end());
    std::vector<std::string> one = args;
    one.insert(one.end(), {"--jobs", "1"});
    ProcessResult expected = run({}, one);
    EXPECT_EQ(expected.status, 255);
    std::vector<std::string> many = args;
    many.insert(many.end(), {"--jobs", "8"});
    // No thread starts at all; one or two start and the rest do not.
    for (const char* limit : {"--nproc=1", "--nproc=3"}) {
      SCOPED_TRACE(limit);
      ProcessResult result = run({"/usr/bin/prlimit", limit, "--"}, many);
      EXPECT_EQ(result.out, expected.out);
      EXPECT_EQ(result.err, expected.err);
      EXPECT_EQ(result.status, expected.status);
    }
  }
}

TEST(ValidateJobsFlag, RefusesAnythingButAWholeNumberFromOne) {
  TempDir dir;
  dir.Write("good.json", kGood);
  for (const char* jobs : {"0", "-3", "many"}) {
    SCOPED_TRACE(jobs);
    ProcessResult result = Loom(dir, {"validate", "-f", "good.json", "--jobs", jobs});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("Error: invalid argument \"") + jobs +
                              "\" for \"--jobs\" flag: must be a whole number from 1 to 1024\n");
  }
}

}  // namespace
}  // namespace loom
