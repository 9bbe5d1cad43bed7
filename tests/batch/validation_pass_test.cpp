#include "batch/validation_pass.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli/command.h"
#include "cli/command_run.h"
#include "configuration/object/kind_registry.h"
#include "report/report_text.h"
#include "support/stamp_clock.h"
#include "support/temp_dir.h"
#include "util/file_stamp.h"

namespace loom {
namespace {

void Overwrite(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::string Policy(const std::string& name) {
  return "{\"kind\": \"PolicyChargeExpiry\", \"metadata\": {\"name\": \"" + name +
         "\"}, \"specVersion\": \"v1\",\n \"spec\": {\"attempts\": 2, \"timeout\": 60000000000}}\n";
}

// A file read again after validation gives the validated bytes or is
// refused, whether the pass kept a copy of it or, past its copy budget, only
// its digest, and whether the copy's file was written just before the pass
// (no stamp: its bytes are compared) or long before (its stamp is looked at).
TEST(ReadValidatedFile, CopiesAndDigestsRefuseWhatChanged) {
  const struct {
    const char* what;
    // What happens to both files between the passes.
    void (*change)(const std::filesystem::path& file);
    // The error, with @ for the file's path; empty for the validated bytes.
    std::string error;
  } cases[] = {
      {"untouched", [](const std::filesystem::path&) {}, ""},
      {"same size, other bytes",
       [](const std::filesystem::path& file) {
         std::string text = Policy("alpha");
         text[text.find("alpha")] = 'A';
         Overwrite(file, text);
       },
       "failed to apply file: @ error: file changed after it was validated"},
      {"grown", [](const std::filesystem::path& file) { Overwrite(file, Policy("alpha") + " "); },
       "failed to apply file: @ error: file changed after it was validated"},
      {"removed", [](const std::filesystem::path& file) { std::filesystem::remove(file); },
       "failed to read file: @ error: open @: no such file or directory"},
      {"made a folder",
       [](const std::filesystem::path& file) {
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
       },
       "failed to read file: @ error: read @: is a directory"},
  };
  for (const bool written_long_before : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(written_long_before ? "written long before" : "written just before");
      test::TempDir dir;
      const std::vector<std::string> paths = {dir.Write("copied.json", Policy("alpha")).string(),
                                              dir.Write("digested.json", Policy("alpha")).string()};
      Command command{.name = "apply", .use = "apply"};
      std::ostringstream out;
      std::ostringstream err;
      CommandRun run(command, {}, "0.0.0-test-0", {.out = out, .err = err});
      ValidatedFiles validated;
      // Room for the first file only.
      validated.copy_budget = Policy("alpha").size() + 1;
      Expected<bool> valid = ValidateSelectedFiles(run.Out(), paths, "v1", 2, validated);
      ASSERT_TRUE(valid && *valid);
      ASSERT_EQ(validated.digested, (std::vector<bool>{false, true}));
      // A file written a moment ago has no stamp to go by.
      ASSERT_FALSE(validated.stamps[0]);
      ASSERT_FALSE(validated.stamps[1]);
      if (written_long_before) {
        // The stamp the pass would have taken, had the file been written long before.
        struct stat st {};
        ASSERT_EQ(::stat(paths[0].c_str(), &st), 0);
        timespec clock = StampClock();
        clock.tv_sec += 10;
        validated.stamps[0] = StampOf(st, clock);
        ASSERT_TRUE(validated.stamps[0]);
        test::WaitForTheNextTick(paths[0]);
      }

      for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        c.change(paths[i]);
        Expected<std::optional<std::string>> bytes = ReadValidatedFile(run, paths, i, validated, "apply");
        if (c.error.empty()) {
          ASSERT_TRUE(bytes) << bytes.error().message;
          EXPECT_EQ(*bytes, Policy("alpha"));
          continue;
        }
        std::string error = c.error;
        for (size_t at = error.find('@'); at != std::string::npos;
             at = error.find('@', at + paths[i].size())) {
          error.replace(at, 1, paths[i]);
        }
        ASSERT_FALSE(bytes);
        EXPECT_EQ(bytes.error().message, error);
      }
    }
}

// Body factories that fail as a check might: registered under kinds of
// their own, they make the validation of a document of that kind throw.
std::unique_ptr<Specification> ThrowText() { throw std::runtime_error("internal detail"); }
std::unique_ptr<Specification> ThrowNoMemory() { throw std::bad_alloc(); }

std::string Document(const std::string& kind, const std::string& name) {
  return "{\"kind\": \"" + kind + "\", \"metadata\": {\"name\": \"" + name + "\"}, \"specVersion\": \"v1\"}";
}

// Keeps what a report is given, and fails on the file it is told to.
class RecordingReport final : public ReportWriter {
 public:
  explicit RecordingReport(size_t fail_at = SIZE_MAX) : fail_at_(fail_at) {}
  void Start() override {}
  void Add(const FileReport& file) override {
    if (entries.size() == fail_at_) throw std::runtime_error("report failed");
    entries.push_back(file.path + " " + std::to_string(static_cast<int>(file.outcome)) + " " + file.error);
  }
  void Finish() override {}
  std::vector<std::string> entries;

 private:
  size_t fail_at_;
};

// The pass of validate, run over `paths` by `jobs` threads, with the status
// lines on standard error when no report is given.
Expected<bool> ValidatePaths(const std::vector<std::string>& paths, ReportWriter* report, int jobs,
                             std::string* err, const KindRegistry& registry = ProcessKindRegistry()) {
  std::ostringstream status_lines;
  TextReportWriter lines(status_lines);
  FileStream files(paths);
  Expected<bool> valid = Expected<bool>(Unexpected("not run"));
  try {
    valid = ValidateFiles(
        files, {.version = "v1", .jobs = jobs, .report = report ? *report : lines, .registry = registry});
  } catch (...) {
    *err = status_lines.str();
    throw;
  }
  *err = status_lines.str();
  return valid;
}

// A check that throws becomes the error of its file, with a fixed text
// instead of the exception's, on one thread as on several; with a report the
// pass goes on to the files after it.
TEST(ValidateFiles, ACheckThatThrowsBecomesItsFilesError) {
  // loom's kinds, and two of the test's own.
  KindRegistry registry = ProcessKindRegistry();
  AddKindHandler(NewKindHandler("TestThrowsText", "v1", &ThrowText), registry);
  AddKindHandler(NewKindHandler("TestThrowsNoMemory", "v1", &ThrowNoMemory), registry);
  const struct {
    const char* kind;
    const char* reason;
  } cases[] = {{"TestThrowsText", "unexpected failure"}, {"TestThrowsNoMemory", "out of memory"}};
  for (const auto& c : cases) {
    test::TempDir dir;
    std::vector<std::string> paths;
    for (int n = 0; n < 40; ++n) {
      const std::string name = "doc-" + std::to_string(10 + n) + ".json";
      paths.push_back(dir.Write(name, n == 25 ? Document(c.kind, "x") : Policy("p")).string());
    }
    const std::string error = "failed to validate file: " + paths[25] + " error: " + c.reason;
    for (int jobs : {1, 4}) {
      SCOPED_TRACE(std::string(c.kind) + " with " + std::to_string(jobs) + " threads");
      std::string err;
      Expected<bool> valid = ValidatePaths(paths, nullptr, jobs, &err, registry);
      ASSERT_FALSE(valid);
      EXPECT_EQ(valid.error().message, error);
      std::string expected_err = "Validating:\n";
      for (int n = 0; n < 25; ++n) expected_err += "\t\u2705  OK\t" + paths[n] + "\n";
      EXPECT_EQ(err, expected_err);

      RecordingReport report;
      valid = ValidatePaths(paths, &report, jobs, &err, registry);
      ASSERT_FALSE(valid);
      EXPECT_EQ(valid.error().message, error);
      EXPECT_EQ(err, "");
      ASSERT_EQ(report.entries.size(), 40u);
      EXPECT_EQ(report.entries[24], paths[24] + " 0 ");
      EXPECT_EQ(report.entries[25], paths[25] + " 3 " + error);
      EXPECT_EQ(report.entries[39], paths[39] + " 0 ");
    }
  }
}

// What the printing throws leaves the pass once every worker has been
// joined, for the one place that reports exceptions to catch.
TEST(ValidateFiles, WhatThePrintingThrowsLeavesThePassAfterTheWorkersEnd) {
  test::TempDir dir;
  std::vector<std::string> paths;
  for (int n = 0; n < 300; ++n)
    paths.push_back(dir.Write("doc-" + std::to_string(n) + ".json", Policy("p")).string());
  for (int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    RecordingReport report(/*fail_at=*/3);
    std::string err;
    EXPECT_THROW((void)ValidatePaths(paths, &report, jobs, &err), std::runtime_error);
    EXPECT_EQ(report.entries.size(), 3u);
  }
}

}  // namespace
}  // namespace loom
