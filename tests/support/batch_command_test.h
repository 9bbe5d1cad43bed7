#pragma once

// A fixture for the batch commands that talk to the service (apply, diff):
// documents written into a private folder, the flag variables reset around
// each test, and a run against a fake service with both streams captured.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/command_run.h"
#include "cli/output.h"
#include "client/config_service.h"
#include "cmd/flags.h"
#include "support/fake_config_service.h"
#include "support/temp_dir.h"

namespace loom::test {

/// The status marks that the batch commands print before a path.
inline const std::string kOk = "\t\u2705  OK\t";
inline const std::string kFail = "\t\u274C  FAIL\t";
inline const std::string kSkipFirst = "\t\U0001F6AB  SKIP PROJECT CONFIG\t";
inline const std::string kSkipSecond = "\t\u274C  SKIP PROJECT CONFIG\t";

/// A project document, which the batch commands skip.
inline const std::string kProject =
    R"({"kind": "Project", "metadata": {"name": "p"}, "specVersion": "v1", "spec": {}})";

/// What a batch command run gave.
struct BatchOutcome {
  Expected<void> result;
  int status;
  std::string out;
  std::string err;
};

/// Runs a batch command over files against a fake service.
class BatchCommandTest : public ::testing::Test {
 protected:
  /// The run operation under test, taking the opener of the fake service.
  using Runner = Expected<void> (*)(CommandRun&, const ConfigServiceOpener&);

  void SetUp() override { ResetFlags(); }
  void TearDown() override { ResetFlags(); }

  /// Every flag a batch command reads, back to its default.
  static void ResetFlags() {
    flags::files.clear();
    flags::dir.clear();
    flags::recursive = false;
    flags::dryRun = false;
    flags::ArgProjectID.clear();
    flags::ArgAccessToken.clear();
    flags::ArgAPIHost.clear();
  }

  /// Writes a document into the private folder and returns its path.
  std::string Write(const std::string& name, const std::string& content) {
    return docs_.Write(name, content).string();
  }

  /// Runs `runner` as command `name` over `files`, capturing both streams.
  BatchOutcome Run(const std::string& name, Runner runner, std::vector<std::string> files) {
    flags::files = std::move(files);
    Command command{.name = name, .use = name};
    CommandRun run(command, {}, "0.0.0-test-0");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Expected<void> result = runner(run, FakeConfigService::Opener(fake_));
    console::Flush();
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    return {std::move(result), run.ExitStatus(), std::move(out), std::move(err)};
  }

  TempDir docs_;
  std::shared_ptr<FakeConfigState> fake_ = std::make_shared<FakeConfigState>();
};

}  // namespace loom::test
