/*
 * Loads settings from real files and checks which file is chosen, what message is shown and what
 * the result says about it. The fixture passes a working directory, a home directory and an
 * optional file name to LoadSettings. Without a file name, the working directory is searched first
 * and then the home directory. A file name replaces that search and switches the environment off,
 * even when the file cannot be used.
 */
#include "settings/settings_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace loom {
namespace {

// A working directory and a home directory side by side in one temporary folder.
class SettingsLoaderTest : public testing::Test {
 protected:
  std::string Cwd() const { return (dir_.path() / "work").string(); }
  std::string Home() const { return (dir_.path() / "home").string(); }

  // The path is relative to the temporary folder, so it starts with work/ or home/.
  void Put(const std::string& rel, const std::string& content) { dir_.Write(rel, content); }

  SettingsLoad Load(const std::string& cfg_file = "") const {
    // A test may have put no file in one of the two directories, so both are made here; one that
    // exists is left as it is.
    std::filesystem::create_directories(Cwd());
    std::filesystem::create_directories(Home());
    return LoadSettings({cfg_file, Cwd(), Home()});
  }

  // googletest builds a new fixture for each test, so each has a TempDir of its own.
  test::TempDir dir_;
};

TEST_F(SettingsLoaderTest, SearchPicksTheFirstExtensionInTheWorkingDirectory) {
  Put("work/.loom.yaml", "accessToken: from-yaml\n");
  Put("work/.loom.json", R"({"accessToken": "from-json"})");
  Put("home/.loom.json", R"({"accessToken": "from-home"})");
  SettingsLoad load = Load();
  // The order of extensions decides, not the order of writing: json comes before yaml. The home
  // file is not used once the working directory has a match.
  EXPECT_EQ(load.file, Cwd() + "/.loom.json");
  EXPECT_EQ(load.message, "Using config file: " + Cwd() + "/.loom.json");
  EXPECT_EQ(load.values, (SettingsMap{{"accesstoken", "from-json"}}));
  EXPECT_TRUE(load.use_env);
}

// A file found in the working directory came with the folder; the home
// directory's is the user's own, also when the home is the working directory.
TEST_F(SettingsLoaderTest, TellsAFileOfTheWorkingDirectoryFromTheHomeDirectorysOwn) {
  Put("work/.loom.yaml", "accessToken: t\n");
  Put("home/.loom.yaml", "accessToken: h\n");
  EXPECT_TRUE(Load().in_working_directory);
  EXPECT_FALSE(LoadSettings({"", std::nullopt, Home()}).in_working_directory);
  // The trailing slash makes the two paths differ as text, yet they must be seen as the same
  // directory.
  EXPECT_FALSE(LoadSettings({"", Home(), Home() + "/"}).in_working_directory);
  // A file named by the caller is not marked, even though it lies in the working directory.
  EXPECT_FALSE(Load(Cwd() + "/.loom.yaml").in_working_directory);
}

TEST_F(SettingsLoaderTest, SearchFallsBackToTheHomeDirectory) {
  Put("home/.loom.yaml", "projectID: p1\n");
  Put("work/.loom.txt", "ignored");
  std::filesystem::create_directories(Cwd() + "/.loom.json");  // a directory is not a settings file
  // Neither entry in work stops the search: txt is no supported type, and the .loom.json there is
  // a directory.
  SettingsLoad load = Load();
  EXPECT_EQ(load.message, "Using config file: " + Home() + "/.loom.yaml");
  EXPECT_EQ(load.values, (SettingsMap{{"projectid", "p1"}}));
}

TEST_F(SettingsLoaderTest, LaterExtensionsAreFound) {
  Put("home/.loom.ini", "apiHost = h:1\n");
  SettingsLoad load = Load();
  EXPECT_EQ(load.file, Home() + "/.loom.ini");
  EXPECT_EQ(load.values, (SettingsMap{{"apihost", "h:1"}}));
}

TEST_F(SettingsLoaderTest, NothingFoundIsSilent) {
  SettingsLoad load = Load();
  EXPECT_EQ(load.file, "");
  EXPECT_EQ(load.message, "");
  EXPECT_TRUE(load.values.empty());
  EXPECT_TRUE(load.use_env);
}

TEST_F(SettingsLoaderTest, SearchSkipsAnUnknownWorkingDirectoryAndAnEmptyHome) {
  Put("work/.loom.json", R"({"a": "b"})");
  // The file in work stays unfound, as neither place to search is known.
  EXPECT_EQ(LoadSettings({"", std::nullopt, ""}).message, "");
  EXPECT_EQ(LoadSettings({"", std::nullopt, Cwd() + "/"}).message,
            "Using config file: " + Cwd() + "/.loom.json");
}

TEST_F(SettingsLoaderTest, ExplicitRelativeFileIsMadeAbsoluteAndSwitchesTheEnvironmentOff) {
  Put("work/conf/s.yaml", "accessToken: t\n");
  Put("work/.loom.json", R"({"accessToken": "searched"})");
  SettingsLoad load = Load("./conf/../conf/s.yaml");
  // The relative path is joined to the working directory and cleaned: ./conf/../conf/s.yaml ends
  // as conf/s.yaml.
  EXPECT_EQ(load.message, "Using config file: " + Cwd() + "/conf/s.yaml");
  EXPECT_EQ(load.values, (SettingsMap{{"accesstoken", "t"}}));
  EXPECT_FALSE(load.use_env);
}

TEST_F(SettingsLoaderTest, ExplicitFileFailures) {
  Put("work/s.json", "{oops");
  Put("work/s.txt", "a=b");
  std::filesystem::create_directories(Cwd() + "/dir.yaml");
  // The type is checked before the file is opened, so missing.txt is reported for its type and not
  // as missing. A directory with a supported extension gets further and fails on reading.
  const std::pair<std::string, std::string> cases[] = {
      {"/nonexistent/missing.yaml",
       "Error using config file: open /nonexistent/missing.yaml: no such file or directory"},
      {"missing.yaml", "Error using config file: open " + Cwd() + "/missing.yaml: no such file or directory"},
      {"s.txt", "Error using config file: Unsupported Config Type \"txt\""},
      {"missing.txt", "Error using config file: Unsupported Config Type \"txt\""},
      {"settings", "Error using config file: Unsupported Config Type \"\""},
      {"s.json",
       "Error using config file: While parsing config: json: line 1: missing a name for object member"},
      {"dir.yaml", "Error using config file: read " + Cwd() + "/dir.yaml: is a directory"},
  };
  for (const auto& [cfg_file, want] : cases) {
    SettingsLoad load = Load(cfg_file);
    EXPECT_EQ(load.message, want) << cfg_file;
    // A failed file leaves no values, and the search is not tried in its place.
    EXPECT_TRUE(load.values.empty()) << cfg_file;
    EXPECT_FALSE(load.use_env) << cfg_file;
  }
}

// A settings file is small: a device or an outsized file is refused rather
// than read until memory runs out.
TEST_F(SettingsLoaderTest, ExplicitFileThatCannotBeBoundedIsRefused) {
  std::filesystem::create_directories(Cwd());
  std::filesystem::create_symlink("/dev/zero", Cwd() + "/zero.yaml");
  // The value alone is 1 MiB, so the key and line feed take the file past the limit.
  Put("work/big.yaml", "accessToken: " + std::string(1 << 20, 'x') + "\n");
  const std::pair<std::string, std::string> cases[] = {
      {"zero.yaml", "Error using config file: read " + Cwd() + "/zero.yaml: not a regular file"},
      {"big.yaml", "Error using config file: read " + Cwd() + "/big.yaml: file exceeds the limit of 1 MiB"},
  };
  for (const auto& [cfg_file, want] : cases) EXPECT_EQ(Load(cfg_file).message, want) << cfg_file;
}

TEST_F(SettingsLoaderTest, FoundFileThatDoesNotParseIsReported) {
  Put("work/.loom.yaml", "a: b\n c: d\n");
  SettingsLoad load = Load();
  // The file is still named when its text does not parse, and the environment stays on because the
  // file was found by search.
  EXPECT_EQ(load.file, Cwd() + "/.loom.yaml");
  // rfind from position 0 can match only at the start, so this is a prefix test that leaves the
  // rest of the parser's message open.
  EXPECT_EQ(load.message.rfind("Error using config file: While parsing config: yaml: line 2: ", 0), 0u)
      << load.message;
  EXPECT_TRUE(load.use_env);
}

TEST_F(SettingsLoaderTest, RelativeFileWithoutAWorkingDirectoryIsUsedAsGiven) {
  SettingsLoad load = LoadSettings({"nowhere/s.json", std::nullopt, Home()});
  EXPECT_EQ(load.file, "nowhere/s.json");
  EXPECT_EQ(load.message, "Error using config file: open nowhere/s.json: no such file or directory");
}

TEST_F(SettingsLoaderTest, AbsoluteFileIsShownAsGiven) {
  Put("work/s.json", R"({"projectID": 7})");
  // Unlike a relative path, an absolute one is not cleaned: the /./ stays in the message.
  std::string given = Cwd() + "/./s.json";
  SettingsLoad load = Load(given);
  EXPECT_EQ(load.message, "Using config file: " + given);
  EXPECT_EQ(load.values, (SettingsMap{{"projectid", "7"}}));
}

// The message goes to the terminal: a line feed or escape in the file's
// name is spelled out there.
TEST_F(SettingsLoaderTest, FileNameIsShownWithItsControlsSpelledOut) {
  Put("work/a\nb\x1b[2J.json", R"({"projectID": "p"})");
  // Only the message is changed; the file is still opened by its real name, or the load would
  // fail.
  EXPECT_EQ(Load("a\nb\x1b[2J.json").message, "Using config file: " + Cwd() + "/a\\u000ab\\u001b[2J.json");
  EXPECT_EQ(Load("c\rd.json").message,
            "Error using config file: open " + Cwd() + "/c\\u000dd.json: no such file or directory");
}

}  // namespace
}  // namespace loom
