// Walks the table of global settings and checks that each row reaches every
// place that names it: the help of every command, the manual page of every
// command that reads it, and the settings lookup.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/help.h"
#include "cli/man_page.h"
#include "client/details.h"
#include "client/global_settings.h"
#include "cmd/command_table.h"
#include "settings/settings_store.h"
#include "settings/settings_text.h"

namespace loom {
namespace {

// The commands that call the platform, and those that read the settings file
// but never call the platform.
const std::vector<std::string> kOnline = {"apply", "backup", "delete", "diff",  "disable", "enable",
                                          "get",   "health", "list",   "match", "verify"};
const std::vector<std::string> kOffline = {"clean", "generate", "self-update", "validate", "version"};
// The commands that read no settings at all.
const std::vector<std::string> kWithoutSettings = {"schema", "explain", "help", "completion"};

class GlobalSettingsTable : public ::testing::Test {
 protected:
  GlobalSettingsTable() : root_(LoomCommandTree(invocation_)) {}

  // The name "loom" stands for the root and other names are looked up below it. An unknown name
  // fails the test without stopping it, since a function that returns a value cannot use
  // ASSERT_NE, so a null command gives an empty page instead of being dereferenced.
  std::string Page(const std::string& name) const {
    const Command* command = name == "loom" ? root_.get() : FindSubcommand(*root_, name);
    EXPECT_NE(command, nullptr) << name;
    return command == nullptr ? "" : ManPage(*command, {"0.4.0", "2022-04-13"});
  }

  // Declared before root_ because members are built in declaration order and the constructor hands
  // invocation_ to LoomCommandTree.
  Invocation invocation_;
  std::unique_ptr<Command> root_;
};

// Gives the text from the heading up to the next heading, or an empty string when the page has no
// such section. The search for the end begins at start + 1 so that it cannot find the same heading
// again. For the last section it yields npos, and substr cuts the oversized length at the end of
// the page.
std::string Section(const std::string& page, const std::string& name) {
  const size_t start = page.find(".SH " + name + "\n");
  if (start == std::string::npos) return "";
  return page.substr(start, page.find(".SH ", start + 1) - start);
}

// The whole name must stand between the roff bold marks, so a longer variable that contains it
// does not count.
bool NamesVariable(const std::string& page, const GlobalSetting& setting) {
  return Section(page, "ENVIRONMENT").find("\\fB" + std::string(setting.env) + "\\fR\n") != std::string::npos;
}

bool NamesKey(const std::string& page, const GlobalSetting& setting) {
  // A key must be followed by a comma or a closing parenthesis, so a longer key that merely starts
  // with this one is no match.
  const std::string files = Section(page, "FILES");
  return files.find(std::string(setting.key) + ",") != std::string::npos ||
         files.find(std::string(setting.key) + ")") != std::string::npos;
}

TEST_F(GlobalSettingsTable, EveryCommandsHelpShowsEachGlobalFlag) {
  std::vector<const Command*> commands = {root_.get()};
  for (const Command* command : ShownSubcommands(*root_)) commands.push_back(command);
  for (const Command* command : commands) {
    const std::string help = HelpText(*command);
    for (const GlobalSetting* setting : kGlobalSettings) {
      const std::string flag = "--" + std::string(setting->flag) + (setting->count ? " int" : " string");
      const size_t at = help.find(flag);
      ASSERT_NE(at, std::string::npos) << command->name << " " << flag;
      // Skips the padding after the flag and its type, then compares just as many characters as
      // the setting's help has; whatever follows that text is not checked.
      EXPECT_EQ(help.substr(help.find_first_not_of(' ', at + flag.size()), std::string(setting->help).size()),
                setting->help)
          << command->name << " " << flag;
    }
  }
}

TEST_F(GlobalSettingsTable, EachPageNamesTheVariablesAndKeysItsCommandReads) {
  std::vector<std::string> online = kOnline;
  online.push_back("loom");
  for (const std::string& name : online) {
    const std::string page = Page(name);
    for (const GlobalSetting* setting : kGlobalSettings) {
      // An empty env or key means the setting has none, and there is then no name to look for.
      if (*setting->env != '\0') {
        EXPECT_TRUE(NamesVariable(page, *setting)) << name << " " << setting->env;
      }
      if (*setting->key != '\0') {
        EXPECT_TRUE(NamesKey(page, *setting)) << name << " " << setting->key;
      }
    }
    EXPECT_NE(Section(page, "FILES").find("\\-\\-config\\-file names another"), std::string::npos) << name;
  }
  for (const std::string& name : kOffline) {
    const std::string page = Page(name);
    for (const GlobalSetting* setting : kGlobalSettings) {
      if (*setting->env == '\0') continue;
      // Offline commands read the settings file but none of the variables that only a call uses.
      EXPECT_EQ(NamesVariable(page, *setting), setting->offline) << name << " " << setting->env;
    }
    EXPECT_NE(Section(page, "FILES").find("\\-\\-config\\-file names another"), std::string::npos) << name;
  }
  for (const std::string& name : kWithoutSettings) {
    const std::string page = Page(name);
    EXPECT_EQ(Section(page, "ENVIRONMENT"), "") << name;
    EXPECT_EQ(Section(page, "FILES").find(".loom.TYPE"), std::string::npos) << name;
  }
}

TEST(GlobalSettingsLookup, EachKeyIsLookedUpAndReadFromItsVariable) {
  // The lookup records the keys it is asked for and answers each with an empty string, and no
  // global flag is set. Comparing sets ignores order and repeats, but a key missing from the table
  // or never asked for fails.
  std::set<std::string> asked;
  Expected<Details> details = NewDetails(
      [&asked](const std::string& key) {
        asked.insert(key);
        return std::string();
      },
      GlobalOptions{});
  ASSERT_TRUE(details) << details.error().message;
  std::set<std::string> keys;
  for (const GlobalSetting* setting : kGlobalSettings) {
    if (*setting->key != '\0') keys.insert(setting->key);
  }
  EXPECT_EQ(asked, keys);

  for (const GlobalSetting* setting : kGlobalSettings) {
    if (*setting->key == '\0') continue;
    const std::string env = setting->env;
    // Answers for this row's variable alone, so a store that asked for another name would find
    // nothing.
    const SettingsStore from_env({}, true, [&env](const std::string& name) {
      return name == env ? std::optional<std::string>("from-env") : std::nullopt;
    });
    EXPECT_EQ(from_env.Lookup(setting->key), "from-env") << setting->key;
    // File values are stored under the folded key while Lookup gets the key as the table spells
    // it, so this also checks that Lookup folds.
    const SettingsStore from_file({{FoldSettingsKey(setting->key), "from-file"}}, false, {});
    EXPECT_EQ(from_file.Lookup(setting->key), "from-file") << setting->key;
  }
}

}  // namespace
}  // namespace loom
