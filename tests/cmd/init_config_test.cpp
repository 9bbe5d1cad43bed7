/*
 * Checks which settings file initConfig picks, what it prints about it and whether environment
 * variables override its values. The fixture points HOME and the working directory into a
 * temporary tree and clears ACCESSTOKEN, so the machine's own files and token cannot reach a test.
 * Tests write their files first, then call RunInitConfig, which returns the printed text and
 * leaves the store in settings_ for lookups.
 */
#include "cmd/init_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace loom {
namespace {

// Copies the value, because the pointer from getenv may stop being valid once setenv or unsetenv
// runs. An unset variable gives nullopt, which RestoreEnv needs to tell it from one set to empty.
std::optional<std::string> GetEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void RestoreEnv(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

// Runs initConfig in a scratch working and home directory, putting back the
// process's directory and environment afterwards.
class InitConfigTest : public testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = std::filesystem::current_path();
    old_home_ = GetEnv("HOME");
    old_token_ = GetEnv("ACCESSTOKEN");
    std::filesystem::create_directories(dir_.path() / "work");
    std::filesystem::create_directories(dir_.path() / "home");
    std::filesystem::current_path(dir_.path() / "work");
    setenv("HOME", (dir_.path() / "home").c_str(), 1);
    unsetenv("ACCESSTOKEN");
  }

  void TearDown() override {
    // Leaves the scratch directory before dir_ is destroyed, which happens after TearDown.
    std::filesystem::current_path(old_cwd_);
    RestoreEnv("HOME", old_home_);
    RestoreEnv("ACCESSTOKEN", old_token_);
  }

  // What initConfig printed; the settings it read are left in settings_.
  std::string RunInitConfig(const std::string& cfg_file = "") {
    std::ostringstream out;
    settings_ = initConfig(cfg_file, out);
    return out.str();
  }

  SettingsStore settings_;

  test::TempDir dir_;
  std::filesystem::path old_cwd_;
  std::optional<std::string> old_home_;
  std::optional<std::string> old_token_;
};

TEST_F(InitConfigTest, ReadsTheHomeFileAndLetsTheEnvironmentWin) {
  std::string path = dir_.Write("home/.loom.yaml", "accessToken: file-token\nprojectID: 12345\n").string();
  setenv("ACCESSTOKEN", "env-token", 1);
  EXPECT_EQ(RunInitConfig(), "Using config file: " + path + "\n");
  EXPECT_EQ(settings_.Lookup("accessToken"), "env-token");
  // Found although the file spells it projectID, and the YAML number comes back as text.
  EXPECT_EQ(settings_.Lookup("PROJECTID"), "12345");
}

TEST_F(InitConfigTest, ExplicitFileTurnsTheEnvironmentOff) {
  dir_.Write("work/s.json", R"({"AccessToken": "file-token"})");
  setenv("ACCESSTOKEN", "env-token", 1);
  // The file is passed as a relative name but reported with its full path.
  std::string want = "Using config file: " + (std::filesystem::current_path() / "s.json").string() + "\n";
  EXPECT_EQ(RunInitConfig("s.json"), want);
  EXPECT_EQ(settings_.Lookup("accessToken"), "file-token");
}

TEST_F(InitConfigTest, MissingExplicitFileIsReportedAndLeavesNoSettings) {
  // A usable home file is present, so the empty lookup below shows that a missing explicit file
  // does not fall back to it.
  dir_.Write("home/.loom.json", R"({"accessToken": "home-token"})");
  EXPECT_EQ(RunInitConfig("/nonexistent/missing.yaml"),
            "Error using config file: open /nonexistent/missing.yaml: no such file or directory\n");
  EXPECT_EQ(settings_.Lookup("accessToken"), "");
}

TEST_F(InitConfigTest, NoFileIsSilent) {
  EXPECT_EQ(RunInitConfig(), "");
  EXPECT_EQ(settings_.Lookup("accessToken"), "");
}

}  // namespace
}  // namespace loom
