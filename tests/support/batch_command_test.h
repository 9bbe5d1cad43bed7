#pragma once

// A fixture for the batch commands that talk to the service (apply, diff):
// documents written into a private folder, and a run with the options and
// context a test sets against a fake service, both streams captured.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/command_run.h"
#include "client/config_service.h"
#include "cmd/options.h"
#include "support/fake_config_service.h"
#include "support/status_marks.h"
#include "support/temp_dir.h"

namespace loom::test {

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
  template <typename Options>
  using Runner = Expected<void> (*)(CommandRun&, const RunContext&, const Options&,
                                    const ConfigServiceOpener&);

  /// Writes a document into the private folder and returns its path.
  std::string Write(const std::string& name, const std::string& content) {
    return docs_.Write(name, content).string();
  }

  /// Runs `runner` as command `name` with `options` over `files` in the
  /// fixture's context, capturing both streams.
  template <typename Options>
  BatchOutcome Run(const std::string& name, Runner<Options> runner, Options options,
                   std::vector<std::string> files) {
    options.selection.files = std::move(files);
    Command command{.name = name, .use = name};
    std::ostringstream out;
    std::ostringstream err;
    CommandRun run(command, {}, "0.0.0-test-0", {.out = out, .err = err});
    Expected<void> result = runner(run, context_, options, FakeConfigService::Opener(fake_));
    return {std::move(result), run.ExitStatus(), out.str(), err.str()};
  }

  TempDir docs_;
  /// The global flags and settings of the runs.
  RunContext context_;
  std::shared_ptr<FakeConfigState> fake_ = std::make_shared<FakeConfigState>();
};

}  // namespace loom::test
