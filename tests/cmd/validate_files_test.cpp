/*
 * Checks the second read of a file that was validated before. Each case validates two files with
 * the same content under a copy budget that has room for one, so the first is kept as a copy and
 * the second as a digest. Each file is then changed and read again, and both ways of keeping it
 * must give the same answer.
 */
#include "cmd/validate_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/command_run.h"
#include "cli/output.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

void Overwrite(const std::filesystem::path& file, const std::string& text) {
  // The unnamed stream is destroyed at the end of this statement, which writes and closes the file
  // before anyone reads it.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::string Policy(const std::string& name) {
  return "{\"kind\": \"PolicyChargeExpiry\", \"metadata\": {\"name\": \"" + name +
         "\"}, \"specVersion\": \"v1\",\n \"spec\": {\"attempts\": 2, \"timeout\": 60000000000}}\n";
}

// A file read again after validation gives the validated bytes or is
// refused, whether the pass kept a copy of it or, past its copy budget, only
// its digest.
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
         // Turns alpha into Alpha, which keeps the length, so comparing sizes would not notice it.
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
         // The path still exists but is now a folder, so the expected error names the read and not
         // the open.
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
       },
       "failed to read file: @ error: read @: is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::vector<std::string> paths = {dir.Write("copied.json", Policy("alpha")).string(),
                                            dir.Write("digested.json", Policy("alpha")).string()};
    Command command{.name = "apply", .use = "apply"};
    CommandRun run(command, {}, "0.0.0-test-0");
    ValidatedFiles validated;
    // Room for the first file only.
    validated.copy_budget = Policy("alpha").size() + 1;
    ::testing::internal::CaptureStderr();
    Expected<bool> valid = ValidateSelectedFiles(run, paths, "v1", &validated);
    // Pushes out buffered console text while stderr is still captured, so it does not leak into
    // the test output.
    console::Flush();
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(valid && *valid);
    // The budget is one policy plus one byte: the first copy leaves a single byte, too little for
    // the second.
    ASSERT_EQ(validated.digested, (std::vector<bool>{false, true}));

    for (size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(paths[i]);
      c.change(paths[i]);
      // The index ties the path to what the validation pass stored for it, so paths must keep the
      // order they were validated in.
      Expected<std::optional<std::string>> bytes = ReadValidatedFile(run, paths, i, validated, "apply");
      if (c.error.empty()) {
        ASSERT_TRUE(bytes) << bytes.error().message;
        EXPECT_EQ(*bytes, Policy("alpha"));
        continue;
      }
      std::string error = c.error;
      // The search resumes behind the inserted path, so an @ inside the path itself is not
      // replaced again.
      for (size_t at = error.find('@'); at != std::string::npos; at = error.find('@', at + paths[i].size())) {
        error.replace(at, 1, paths[i]);
      }
      ASSERT_FALSE(bytes);
      EXPECT_EQ(bytes.error().message, error);
    }
  }
}

}  // namespace
}  // namespace loom
