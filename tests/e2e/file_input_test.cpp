// What validate, clean and apply read, run as a user would: a device, a
// link to one or an outsized file is refused with the reason on the file's
// error line, instead of being read until memory runs out; a pipe is read
// where the command reads its files once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

namespace fs = std::filesystem;

constexpr char kPolicy[] = R"({"kind":"PolicyChargeExpiry","metadata":{"name":"expiry"},"specVersion":"v1",)"
                           R"("selector":{"priority":1},"spec":{"timeout":5,"attempts":2}})";

constexpr char kCleanedPolicy[] =
    R"({"kind":"PolicyChargeExpiry","metadata":{"projectId":"","name":"expiry","displayName":"",)"
    R"("description":"","annotations":null,"labels":null,"disabled":false},"specVersion":"v1",)"
    R"("selector":{"priority":1,"expressions":null},"spec":{"timeout":5,"attempts":2}})";

// Runs loom in `dir` (also its home, so that no settings file is found) with
// `input` on its standard input, which is a pipe. Memory is bounded, so that
// a reader that does not stop fails instead of taking the machine's memory,
// and so is time, so that a reader waiting for a pipe's writer fails instead
// of holding the tests up.
test::ProcessResult Loom(const test::TempDir& dir, const std::vector<std::string>& args,
                         const std::string& input = "") {
  test::ProcessOptions options;
  options.timeout_seconds = 30;
  options.cwd = dir.path().string();
  options.clear_env = true;
  options.env["HOME"] = dir.path().string();
  options.input = input;
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer reserves more address space than any bound on it allows;
  // its own limit on resident memory serves instead.
  options.env["ASAN_OPTIONS"] = "hard_rss_limit_mb=2048";
  std::vector<std::string> argv = {LOOM_BIN};
#else
  std::vector<std::string> argv = {"/usr/bin/prlimit", "--as=2147483648", "--", LOOM_BIN};
#endif
  argv.insert(argv.end(), args.begin(), args.end());
  return test::RunProcess(argv, options);
}

struct InputCase {
  std::vector<std::string> args;
  std::string input;
  std::string out;
  std::string err;
  int status;
};

TEST(FileInput, DevicesLinksAndOutsizedFilesAreRefusedPipesReadWhereReadOnce) {
#if !defined(__SANITIZE_ADDRESS__)
  if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "prlimit is not installed";
#endif
  test::TempDir dir;
  fs::create_symlink("/dev/zero", dir.path() / "zero.json");
  fs::create_symlink("/dev/zero", dir.path() / "zero.yaml");
  fs::create_symlink("/dev/stdin", dir.path() / "piped.json");
  dir.Write("policy.json", kPolicy);
  // One byte over the limit, without taking the disk space.
  fs::resize_file(dir.Write("big.json", ""), (std::uintmax_t{64} << 20) + 1);
  const std::string ok = "\t\u2705  OK\t";
  const std::string read_error = "Error: failed to read file: ";

  const std::vector<InputCase> cases = {
      {{"validate", "-f", "/dev/zero"},
       "",
       "",
       "Validating:\n" + read_error + "/dev/zero error: read /dev/zero: not a regular file\n",
       255},
      {{"validate", "-f", "policy.json,zero.json"},
       "",
       "",
       "Validating:\n" + ok + "policy.json\n" + read_error +
           "zero.json error: read zero.json: not a regular file\n",
       255},
      {{"validate", "-f", "big.json"},
       "",
       "",
       "Validating:\n" + read_error + "big.json error: read big.json: file exceeds the limit of 64 MiB\n",
       255},
      {{"clean", "-f", "zero.json"},
       "",
       "",
       "Cleaning:\n" + read_error + "zero.json error: read zero.json: not a regular file\n",
       255},
      {{"apply", "-f", "zero.json"},
       "",
       "",
       "Validating:\n" + read_error + "zero.json error: read zero.json: not a regular file\n",
       255},
      // A pipe is read by the commands that read each file once...
      {{"validate", "-f", "/dev/stdin"}, kPolicy, "", "Validating:\n" + ok + "/dev/stdin\n", 0},
      {{"clean", "--pretty=false", "-f", "/dev/stdin"},
       kPolicy,
       "",
       "Cleaning:\n\t\u274C  MODIFIED\t/dev/stdin\n" + std::string(kCleanedPolicy) + "\n\n",
       0},
      // ...but not where it would be read again or written back.
      // (An endpoint where nothing listens, so that nothing leaves the machine if a pipe were sent.)
      {{"apply", "--api-host", "127.0.0.1:1", "-f", "/dev/stdin"},
       kPolicy,
       "",
       "Validating:\n" + read_error + "/dev/stdin error: read /dev/stdin: not a regular file\n",
       255},
      // (Through a link of the test's own, so that a rewrite would stay in its folder.)
      {{"clean", "-o", "-f", "piped.json"},
       kPolicy,
       "",
       "Cleaning:\n" + read_error + "piped.json error: read piped.json: not a regular file\n",
       255},
      // The settings file is bounded too; the command goes on without it.
      {{"validate", "--config-file", "zero.yaml", "-f", "policy.json"},
       "",
       "Error using config file: read " + (dir.path() / "zero.yaml").string() + ": not a regular file\n",
       "Validating:\n" + ok + "policy.json\n",
       0},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const test::ProcessResult r = Loom(dir, c.args, c.input);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

// Writes `text` into the pipe at `path` once a reader has opened it, giving
// up after half a minute so that a test whose reader never comes ends.
std::thread FeedPipe(const fs::path& path, std::string text) {
  return std::thread([path, text = std::move(text)] {
    for (int attempt = 0; attempt < 3000; ++attempt) {
      // Without a reader, a write end opened without waiting is refused.
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "nothing opened " << path;
  });
}

// A pipe found in a directory has no writer: every command refuses it as a
// file that is not regular, at its place in the order and with the same
// message, instead of waiting for ever. Named on the command line, a pipe is
// still read by the commands that read their files once.
TEST(FileInput, APipeInADirectoryIsRefusedWithoutWaiting) {
  test::TempDir dir;
  dir.Write("d/a.json", kCleanedPolicy);
  ASSERT_EQ(::mkfifo((dir.path() / "d" / "x.json").c_str(), 0600), 0);
  dir.Write("d/z.json", kCleanedPolicy);
  const std::string d = dir.path().string() + "/d/";
  const std::string refused =
      "Error: failed to read file: " + d + "x.json error: read " + d + "x.json: not a regular file\n";
  const std::string ok = "\t\u2705  OK\t";
  // The JSON report shows the paths as selected; GitHub's annotations name
  // them from the working directory.
  const std::string json_entries =
      "{\n"
      "  \"files\": [\n"
      "    {\n"
      "      \"path\": \"" +
      d +
      "a.json\",\n"
      "      \"status\": \"ok\",\n"
      "      \"kind\": \"PolicyChargeExpiry\",\n"
      "      \"name\": \"expiry\",\n"
      "      \"findings\": []\n"
      "    },\n"
      "    {\n"
      "      \"path\": \"" +
      d +
      "x.json\",\n"
      "      \"status\": \"error\",\n"
      "      \"kind\": null,\n"
      "      \"name\": null,\n"
      "      \"error\": \"failed to read file: " +
      d + "x.json error: read " + d +
      "x.json: not a regular file\",\n"
      "      \"findings\": []\n"
      "    },\n"
      "    {\n"
      "      \"path\": \"" +
      d +
      "z.json\",\n"
      "      \"status\": \"ok\",\n"
      "      \"kind\": \"PolicyChargeExpiry\",\n"
      "      \"name\": \"expiry\",\n"
      "      \"findings\": []\n"
      "    }\n"
      "  ],\n"
      "  \"summary\": {\n"
      "    \"files\": 3,\n"
      "    \"ok\": 2,\n"
      "    \"fail\": 0,\n"
      "    \"skipped\": 0,\n"
      "    \"error\": 1,\n"
      "    \"findings\": 0\n"
      "  }\n"
      "}\n";
  const std::vector<InputCase> cases = {
      {{"validate", "-d", "d"}, "", "", "Validating:\n" + ok + d + "a.json\n" + refused, 255},
      {{"validate", "-d", "d", "--jobs", "4"}, "", "", "Validating:\n" + ok + d + "a.json\n" + refused, 255},
      {{"validate", "-d", "d", "--output", "json"}, "", json_entries, refused, 255},
      {{"validate", "-d", "d", "--output", "github"},
       "",
       "::error file=d/x.json,title=loom validate::failed to read file: " + d + "x.json error: read " + d +
           "x.json: not a regular file\n",
       refused,
       255},
      {{"clean", "--pretty=false", "-d", "d"},
       "",
       "",
       "Cleaning:\n\t\u2705  NO CHANGE\t" + d + "a.json\n" + refused,
       255},
      {{"clean", "--check", "-d", "d"}, "", "", refused, 255},
      {{"clean", "--diff", "-d", "d"}, "", "", refused, 255},
      {{"apply", "--api-host", "127.0.0.1:1", "-d", "d"},
       "",
       "",
       "Validating:\n" + ok + d + "a.json\n" + refused,
       255},
      {{"diff", "--api-host", "127.0.0.1:1", "-d", "d"},
       "",
       "",
       "Validating:\n" + ok + d + "a.json\n" + refused,
       255},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const test::ProcessResult r = Loom(dir, c.args, c.input);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
  for (const std::string format : {"junit", "sarif"}) {
    SCOPED_TRACE(format);
    const test::ProcessResult r = Loom(dir, {"validate", "-d", "d", "--output", format});
    EXPECT_NE(
        r.out.find("failed to read file: " + d + "x.json error: read " + d + "x.json: not a regular file"),
        std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, refused);
    EXPECT_EQ(r.status, 255);
  }

  // Named with --file, the same pipe is read once a writer comes.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"validate", "-f", "d/x.json"}, {"clean", "--pretty=false", "-f", "d/x.json"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    std::thread writer = FeedPipe(dir.path() / "d" / "x.json", kCleanedPolicy);
    const test::ProcessResult r = Loom(dir, args);
    writer.join();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, args[0] == "validate" ? "Validating:\n" + ok + "d/x.json\n"
                                           : "Cleaning:\n\t\u2705  NO CHANGE\td/x.json\n");
    EXPECT_EQ(r.status, 0);
  }
}

}  // namespace
}  // namespace loom
