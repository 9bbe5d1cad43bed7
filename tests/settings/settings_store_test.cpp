/*
 * Looks up settings in a store that combines a file's map with an environment, and checks which of
 * the two wins. The environment is a function over a fixed map, so the variables of the real
 * process play no part. Lookup takes a key in any case, matching it to lower-case file keys and
 * upper-case variable names.
 */
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace loom {
namespace {

SettingsStore::EnvLookup FakeEnv(std::map<std::string, std::string> vars) {
  // The map is captured by value because the returned function outlives the parameter. nullopt
  // stands for an unset variable, which differs from one set to an empty string.
  return [vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

const SettingsMap kFile = {{"accesstoken", "file-token"}, {"projectid", "file-project"}};

TEST(SettingsStoreTest, EnvironmentWinsOverTheFileWhenSwitchedOn) {
  SettingsStore store(kFile, true, FakeEnv({{"ACCESSTOKEN", "env-token"}, {"APIHOST", "env:1"}}));
  EXPECT_EQ(store.Lookup("accessToken"), "env-token");
  EXPECT_EQ(store.Lookup("projectID"), "file-project");
  EXPECT_EQ(store.Lookup("apiHost"), "env:1");
}

// A value that the environment gives is the user's own, whatever the file says.
TEST(SettingsStoreTest, TellsWhichValuesComeFromAWorkingDirectoryFile) {
  const SettingsMap file = {{"accesstokenfile", "/etc/secret"}, {"cafile", "ca.pem"}, {"apihost", ""}};
  SettingsStore found(file, true, FakeEnv({{"CAFILE", "mine.pem"}}), "/w/.loom.yaml");
  EXPECT_EQ(found.WorkingDirectoryFileOf("accessTokenFile"), "/w/.loom.yaml");
  // The path is given only for a value the file really supplies: caFile comes from the
  // environment, apiHost is empty in the file and projectID is absent.
  EXPECT_EQ(found.WorkingDirectoryFileOf("caFile"), "");
  EXPECT_EQ(found.WorkingDirectoryFileOf("apiHost"), "");
  EXPECT_EQ(found.WorkingDirectoryFileOf("projectID"), "");
  // Without the last argument the same values are not traced to a working directory file.
  SettingsStore home(file, true, FakeEnv({}));
  EXPECT_EQ(home.WorkingDirectoryFileOf("accessTokenFile"), "");
}

TEST(SettingsStoreTest, FileWinsWhenTheEnvironmentIsSwitchedOff) {
  SettingsStore store(kFile, false, FakeEnv({{"ACCESSTOKEN", "env-token"}, {"APIHOST", "env:1"}}));
  EXPECT_EQ(store.Lookup("accessToken"), "file-token");
  EXPECT_EQ(store.Lookup("apiHost"), "");
}

TEST(SettingsStoreTest, EmptyEnvironmentValueIsIgnored) {
  SettingsStore store(kFile, true, FakeEnv({{"ACCESSTOKEN", ""}, {"APIHOST", ""}}));
  // An empty variable counts as unset, so it cannot blank out the file's value.
  EXPECT_EQ(store.Lookup("accessToken"), "file-token");
  EXPECT_EQ(store.Lookup("apiHost"), "");
}

TEST(SettingsStoreTest, KeysMatchInAnyCase) {
  SettingsStore store(kFile, true, FakeEnv({{"APIHOST", "env:1"}}));
  for (const char* key : {"ACCESSTOKEN", "accesstoken", "AccessToken", "accessToken"}) {
    EXPECT_EQ(store.Lookup(key), "file-token") << key;
  }
  EXPECT_EQ(store.Lookup("apihost"), "env:1");
}

TEST(SettingsStoreTest, DefaultStoreIsEmpty) { EXPECT_EQ(SettingsStore().Lookup("accessToken"), ""); }

}  // namespace
}  // namespace loom
