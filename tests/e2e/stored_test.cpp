// `loom list`, `get`, `delete` and `backup` run as a user would, against
// loom-emulator holding the configurations each test needs.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include "online_fixture.h"

namespace loom::test {
namespace {

namespace fs = std::filesystem;

const std::vector<StoredConfiguration> kAroundProject = {
    {"Connector", "card-a", "first connector", false, ConnectorDocument("card-a", false)},
    {"Project", "my-project", "the project", false, R"({"kind":"Project","metadata":{"name":"my-project"}})"},
    {"SchedulerRefund", "refunds", "nightly refunds", true, R"({"kind":"SchedulerRefund"})"},
};

const std::string kAroundProjectTable =
    "+---+-----------------+---------+----------+-----------------+\n"
    "| # |      KIND       |   ID    | DISABLED |   DESCRIPTION   |\n"
    "+---+-----------------+---------+----------+-----------------+\n"
    "| 1 | Connector       | card-a  |          | first connector |\n"
    "| 3 | SchedulerRefund | refunds | DISABLED | nightly refunds |\n"
    "+---+-----------------+---------+----------+-----------------+\n";

// Upper case sorts first: the emulator lists Connector, PROJECT, connector.
const std::vector<StoredConfiguration> kUpperCaseProject = {
    {"Connector", "c1", "", false, "{}"},
    {"PROJECT", "p2", "upper case project", false, "{}"},
    {"connector", "c3", "lower case kind", false, "{}"},
};

struct ListCase {
  const char* name;
  std::vector<StoredConfiguration> items;
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status;
};

class StoredTest : public OnlineTest {};

TEST_F(StoredTest, ListPrintsTheTableOnStandardOutput) {
  const ListCase cases[] = {
      {"a project item leaves a gap", kAroundProject, {"list"}, kAroundProjectTable, "", 0},
      {"PROJECT is skipped in any case",
       kUpperCaseProject,
       {"list"},
       "+---+-----------+----+----------+-----------------+\n"
       "| # |   KIND    | ID | DISABLED |   DESCRIPTION   |\n"
       "+---+-----------+----+----------+-----------------+\n"
       "| 1 | Connector | c1 |          |                 |\n"
       "| 3 | connector | c3 |          | lower case kind |\n"
       "+---+-----------+----+----------+-----------------+\n",
       "",
       0},
      {"the kind goes to the platform as typed",
       kUpperCaseProject,
       {"list", "connector", "ignored"},
       "+---+-----------+----+----------+-----------------+\n"
       "| # |   KIND    | ID | DISABLED |   DESCRIPTION   |\n"
       "+---+-----------+----+----------+-----------------+\n"
       "| 1 | connector | c3 |          | lower case kind |\n"
       "+---+-----------+----+----------+-----------------+\n",
       "",
       0},
      {"an empty answer draws the header only",
       {},
       {"list"},
       "+---+------+----+----------+-------------+\n"
       "| # | KIND | ID | DISABLED | DESCRIPTION |\n"
       "+---+------+----+----------+-------------+\n"
       "+---+------+----+----------+-------------+\n",
       "",
       0},
      {"a long description wraps at a space",
       {{"Connector", "card-a", "Routes card payments through the sandbox gate", false, "{}"}},
       {"list"},
       "+---+-----------+--------+----------+------------------------------+\n"
       "| # |   KIND    |   ID   | DISABLED |         DESCRIPTION          |\n"
       "+---+-----------+--------+----------+------------------------------+\n"
       "| 1 | Connector | card-a |          | Routes card payments through |\n"
       "|   |           |        |          | the sandbox gate             |\n"
       "+---+-----------+--------+----------+------------------------------+\n",
       "",
       0},
      // The platform's text is shown with its controls spelled out, so that
      // it cannot retitle, clear or overwrite the terminal.
      {"control characters are shown, not sent",
       {{"Connector", "\x1b]0;owned\x07", "\x1b[2J\rdone\xC2\x9B", false, "{}"}},
       {"list"},
       "+---+-----------+----------------------+----------+---------------------------+\n"
       "| # |   KIND    |          ID          | DISABLED |        DESCRIPTION        |\n"
       "+---+-----------+----------------------+----------+---------------------------+\n"
       "| 1 | Connector | \\u001b]0;owned\\u0007 |          | \\u001b[2J\\u000ddone\\u009b |\n"
       "+---+-----------+----------------------+----------+---------------------------+\n",
       "",
       0},
  };
  for (const ListCase& c : cases) {
    StartEmulator(c.items);
    ProcessResult result = Loom(c.args);
    EXPECT_EQ(result.out, c.out) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
    EXPECT_EQ(result.status, c.status) << c.name;
  }
}

TEST_F(StoredTest, ProjectKindsAreRefusedBeforeAnyCall) {
  // Nothing listens at the endpoint: any call would end with Unavailable.
  host_ = ClosedHost();
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"list", "PROJECT"}, "cannot list kind: Project configs"},
      {{"list", "project", "x"}, "cannot list kind: Project configs"},
      {{"get", "Project", "my-project"}, "cannot get kind: Project configs"},
      {{"delete", "pRoJeCt", "my-project"}, "cannot delete kind: Project configs"},
      {{"backup", "PROJECT"}, "cannot backup kind: Project configs"},
  };
  for (const auto& [args, error] : cases) {
    ProcessResult result = Loom(args);
    EXPECT_EQ(result.out, "") << args[0];
    EXPECT_EQ(result.err, "Error: " + error + "\n") << args[0];
    EXPECT_EQ(result.status, 255) << args[0];
  }
  EXPECT_TRUE(fs::is_empty(work_.path())) << "backup created a directory";
}

TEST_F(StoredTest, GetPrintsTheStoredTextUnchanged) {
  const std::string stored = "{ \"kind\" : \"Connector\" ,\n\t\"b\": \"\\u003c\", \"a\": 1.50 }";
  StartEmulator({{"Connector", "card-a", "", false, stored}});
  ProcessResult result = Loom({"get", "Connector", "card-a", "ignored"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, stored + "\n");
  EXPECT_EQ(result.status, 0);
}

// A platform may compress its answers: a compressed document must read as
// the plain one.
TEST_F(StoredTest, GetReadsAnAnswerTheServerCompressed) {
  std::string stored = R"({"kind":"Connector","padding":")";
  for (int i = 0; i < 2000; ++i) stored += "compressible ";
  stored += R"("})";
  StartEmulator({{"Connector", "card-a", "", false, stored}}, {"--gzip-answers"});
  ProcessResult result = Loom({"get", "Connector", "card-a"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, stored + "\n");
  EXPECT_EQ(result.status, 0);
}

TEST_F(StoredTest, GetAndDeleteCheckTheirArgumentsFirst) {
  host_ = ClosedHost();
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"get"}, "required arguments not supplied"},
      {{"get", "Connector"}, "required arguments not supplied"},
      {{"delete"}, "you must specify a kind and ID"},
      {{"delete", "Connector"}, "you must specify a kind and ID"},
      {{"delete", "Connector", "abc", "extra"}, "you must specify a kind and ID"},
  };
  for (const auto& [args, error] : cases) {
    ProcessResult result = Loom(args);
    EXPECT_EQ(result.out, HelpOf(args[0])) << args.size();
    EXPECT_EQ(result.err, "Error: " + error + "\n") << args.size();
    EXPECT_EQ(result.status, 255) << args.size();
  }
}

TEST_F(StoredTest, DeleteRemovesTheItemOrPassesOnThePlatformsMessage) {
  StartEmulator(kAroundProject);
  ProcessResult deleted = Loom({"delete", "Connector", "card-a"});
  EXPECT_EQ(deleted.out, "");
  EXPECT_EQ(deleted.err, "Configuration deleted\n");
  EXPECT_EQ(deleted.status, 0);
  auto items = Service()->ConfigurationList("", "");
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 2u);
  EXPECT_EQ((*items)[0].Kind, "Project");

  // The emulator answers success false for an item it does not hold.
  ProcessResult missing = Loom({"delete", "Connector", "card-a"});
  EXPECT_EQ(missing.err, "Error: no configuration of kind \"Connector\" with ID \"card-a\"\n");
  EXPECT_EQ(missing.status, 255);
}

TEST_F(StoredTest, PlatformMessagesInErrorsShowTheirControlCharacters) {
  StartEmulator();
  // The emulator's message names the ID asked for.
  ProcessResult result = Loom({"delete", "Connector", "\x1b]0;owned\x07"});
  EXPECT_EQ(result.err, "Error: no configuration of kind \"Connector\" with ID \"\\u001b]0;owned\\u0007\"\n");
  EXPECT_EQ(result.status, 255);
}

// The backup directories in the working directory.
std::vector<std::string> BackupDirectories(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

// Every file and folder under `dir`, as paths relative to it.
std::set<std::string> Tree(const fs::path& dir) {
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    paths.insert(fs::relative(entry.path(), dir).string());
  }
  return paths;
}

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// True when `name` is "loom-" and the local time (three hours ahead of UTC,
// as the fixture sets it) of a second in [before, after], then `suffix`.
bool IsStampedName(const std::string& name, std::time_t before, std::time_t after,
                   const std::string& suffix) {
  for (std::time_t t = before; t <= after; ++t) {
    std::time_t local = t + 3 * 3600;
    std::tm tm{};
    gmtime_r(&local, &tm);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d--%H-%M-%S", &tm);
    if (name == "loom-" + std::string(stamp) + suffix) return true;
  }
  return false;
}

// True when `name` is the partial folder of a backup stamped as IsStampedName
// tells: the stamped name, ".partial-" and six characters.
bool IsPartialName(const std::string& name, std::time_t before, std::time_t after,
                   const std::string& suffix) {
  static const std::regex partial("(.*)\\.partial-[A-Za-z0-9]{6}");
  std::smatch match;
  return std::regex_match(name, match, partial) && IsStampedName(match[1], before, after, suffix);
}

TEST_F(StoredTest, BackupWithNothingStoredCreatesAnEmptyStampedDirectory) {
  StartEmulator();
  std::time_t before = std::time(nullptr);
  ProcessResult result = Loom({"backup"});
  std::time_t after = std::time(nullptr);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  std::vector<std::string> dirs = BackupDirectories(work_.path());
  ASSERT_EQ(dirs.size(), 1u);
  EXPECT_TRUE(IsStampedName(dirs[0], before, after, "")) << dirs[0];
  EXPECT_TRUE(fs::is_empty(work_.path() / dirs[0]));
}

TEST_F(StoredTest, BackupWritesOneFolderPerKindWithReindentedDocuments) {
  const std::string compact =
      R"({"kind":"Connector","metadata":{"name":"card-a","description":"a \u0026 b\/c"},)"
      R"("spec":{"z":1.50,"a":[],"m":{}}})";
  const std::string indented =
      "{\n"
      "  \"kind\": \"Connector\",\n"
      "  \"metadata\": {\n"
      "    \"name\": \"card-a\",\n"
      "    \"description\": \"a \\u0026 b\\/c\"\n"
      "  },\n"
      "  \"spec\": {\n"
      "    \"z\": 1.50,\n"
      "    \"a\": [],\n"
      "    \"m\": {}\n"
      "  }\n"
      "}";
  const std::vector<StoredConfiguration> items = {
      {"Connector", "card-a", "", false, compact},
      {"PROJECT", "p2", "", false, R"({"kind":"PROJECT"})"},
      {"Project", "my-project", "", false, R"({"kind":"Project"})"},
      {"SchedulerRefund", "refunds", "", true, "[1,2]"},
  };
  StartEmulator(items);

  struct Case {
    std::vector<std::string> args;
    std::string suffix;
    std::set<std::string> tree;
  };
  const Case cases[] = {
      // Only "Project" exactly is left out; "PROJECT" is written.
      {{"backup"},
       "",
       {"Connector", "Connector/card-a.json", "PROJECT", "PROJECT/p2.json", "SchedulerRefund",
        "SchedulerRefund/refunds.json"}},
      {{"backup", "Connector", "ignored"}, "-Connector", {"Connector", "Connector/card-a.json"}},
  };
  const std::map<std::string, std::string> contents = {
      {"Connector/card-a.json", indented},
      {"PROJECT/p2.json", "{\n  \"kind\": \"PROJECT\"\n}"},
      {"SchedulerRefund/refunds.json", "[\n  1,\n  2\n]"},
  };
  for (const Case& c : cases) {
    fs::remove_all(work_.path());
    fs::create_directory(work_.path());
    std::time_t before = std::time(nullptr);
    ProcessResult result = Loom(c.args);
    std::time_t after = std::time(nullptr);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    std::vector<std::string> dirs = BackupDirectories(work_.path());
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_TRUE(IsStampedName(dirs[0], before, after, c.suffix)) << dirs[0];
    const fs::path backup = work_.path() / dirs[0];
    EXPECT_EQ(Tree(backup), c.tree) << c.suffix;
    for (const std::string& path : c.tree) {
      if (fs::is_directory(backup / path)) continue;
      EXPECT_EQ(*ReadWholeFile(backup / path), contents.at(path)) << path;
    }
  }
}

TEST_F(StoredTest, BackupIsPrivateWhateverTheUmask) {
  StartEmulator({{"Connector", "card-a", "", false, "{}"}});
  for (int umask : {0, 022, 0277}) {
    fs::remove_all(work_.path());
    fs::create_directory(work_.path());
    ProcessResult result = Loom({"backup"}, umask);
    ASSERT_EQ(result.status, 0) << result.err;
    const fs::path backup = work_.path() / BackupDirectories(work_.path())[0];
    EXPECT_EQ(ModeOf(backup), 0700u) << "umask " << umask;
    EXPECT_EQ(ModeOf(backup / "Connector"), 0700u) << "umask " << umask;
    EXPECT_EQ(ModeOf(backup / "Connector/card-a.json"), 0600u) << "umask " << umask;
  }
}

// A backup that fails part-way keeps what it wrote, but only in its partial
// folder: nothing under the stamped name looks like a finished backup.
TEST_F(StoredTest, BackupStopsAtAnItemThatIsNotJsonLeavingOnlyItsPartialFolder) {
  StartEmulator({{"Connector", "a", "", false, R"({"name":"a"})"},
                 {"Connector", "b", "", false, R"({"name":)"},
                 {"Connector", "c", "", false, R"({"name":"c"})"}});
  std::time_t before = std::time(nullptr);
  ProcessResult result = Loom({"backup", "Connector"});
  std::time_t after = std::time(nullptr);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Error: unexpected end of JSON input\n");
  EXPECT_EQ(result.status, 255);
  std::vector<std::string> dirs = BackupDirectories(work_.path());
  ASSERT_EQ(dirs.size(), 1u);
  EXPECT_TRUE(IsPartialName(dirs[0], before, after, "-Connector")) << dirs[0];
  const fs::path backup = work_.path() / dirs[0];
  EXPECT_EQ(ModeOf(backup), 0700u);
  EXPECT_EQ(Tree(backup), (std::set<std::string>{"Connector", "Connector/a.json"}));
}

// In a folder that others may write to, anyone may put something under the
// name a backup will take: a link to a folder of theirs, a folder of their
// own, a file. The backup is never moved into it: it stays in its partial
// folder, and the command says why.
TEST_F(StoredTest, BackupRefusesWhatOthersPutUnderItsFinalName) {
  StartEmulator({{"Connector", "card-a", "", false, R"({"a":1})"}});
  const struct {
    const char* what;
    std::function<void(const fs::path& at, const fs::path& elsewhere)> plant;
    const char* why;
    bool as_root;
  } cases[] = {
      {"link",
       [](const fs::path& at, const fs::path& elsewhere) { fs::create_directory_symlink(elsewhere, at); },
       "it is a symbolic link", false},
      {"another user's folder",
       [](const fs::path& at, const fs::path&) {
         fs::create_directory(at);
         ASSERT_EQ(::chown(at.c_str(), 65534, 65534), 0);
       },
       "it belongs to another user", true},
      {"file", [](const fs::path& at, const fs::path&) { std::ofstream(at) << "x"; }, "it is not a folder",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.as_root && ::geteuid() != 0) continue;
    fs::remove_all(work_.path());
    fs::create_directories(work_.path() / "elsewhere");
    // Every name the backup may take in the next seconds.
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now; t <= now + 20; ++t) {
      const std::time_t local = t + 3 * 3600;
      std::tm tm{};
      gmtime_r(&local, &tm);
      char stamp[64];
      std::strftime(stamp, sizeof stamp, "%Y-%m-%d--%H-%M-%S", &tm);
      c.plant(work_.path() / ("loom-" + std::string(stamp) + "-Connector"), work_.path() / "elsewhere");
    }
    const ProcessResult result = Loom({"backup", "Connector"});
    EXPECT_EQ(result.out, "");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(result.err, match,
                                 std::regex("Error: cannot move the backup into (loom-[-0-9]+-Connector): " +
                                            std::string(c.why) + "; the backup is left in (.*)\n")))
        << result.err;
    EXPECT_EQ(match[2].str().rfind(match[1].str() + ".partial-", 0), 0u) << match[2];
    EXPECT_EQ(result.status, 255);
    EXPECT_TRUE(fs::is_empty(work_.path() / "elsewhere"));
    EXPECT_EQ(*ReadWholeFile(work_.path() / match[2].str() / "Connector/card-a.json"), "{\n  \"a\": 1\n}");
  }
}

// Killed part-way (out of memory, a CI job's time limit), a backup leaves
// no folder under its stamped name; the folder appears only once every file
// in it is complete. The emulator never answers the get of the fourth item,
// so the backup is sure to be killed with three files written and the rest
// still to come.
TEST_F(StoredTest, BackupKilledPartWayLeavesNothingUnderItsStampedName) {
  std::vector<StoredConfiguration> items;
  for (int i = 0; i < 8; ++i) items.push_back({"Connector", std::to_string(i) + ".c", "", false, "[1]"});
  StartEmulator(items, {"--stall-get", "3.c"});

  ProcessOptions options;
  options.clear_env = true;
  options.env["HOME"] = home_.path().string();
  options.env["TZ"] = "LOOM-3";
  options.cwd = work_.path().string();
  BackgroundProcess loom(
      {LOOM_BIN, "backup", "--api-host", host_, "--project-id", project_, "--access-token", token_}, options);
  // The third file appears under its own name only once it is whole.
  bool seen = false;
  for (int wait = 0; wait < 20000 && !seen; ++wait) {
    for (const std::string& name : BackupDirectories(work_.path())) {
      std::error_code error;
      if (fs::exists(work_.path() / name / "Connector" / "2.c.json", error)) seen = true;
    }
    if (!seen) ::usleep(1000);
  }
  ASSERT_TRUE(seen) << "the backup was not seen writing";
  ASSERT_EQ(::kill(loom.pid(), SIGKILL), 0);
  loom.Stop();

  std::vector<std::string> dirs = BackupDirectories(work_.path());
  ASSERT_EQ(dirs.size(), 1u);
  EXPECT_TRUE(std::regex_match(dirs[0], std::regex("loom-[-0-9]+\\.partial-[A-Za-z0-9]{6}"))) << dirs[0];
  EXPECT_EQ(
      Tree(work_.path() / dirs[0]),
      (std::set<std::string>{"Connector", "Connector/0.c.json", "Connector/1.c.json", "Connector/2.c.json"}));
}

// IDs up to the longest file name the file system allows (with ".json") are
// written; the temporary file must fit wherever the file's own name fits.
TEST_F(StoredTest, BackupWritesIDsOfTheLongestFileNames) {
  const std::string id_239(239, 'i');
  const std::string id_250(250, 'j');
  StartEmulator({{"Connector", id_239, "", false, R"({"a":1})"}, {"Connector", id_250, "", false, "[]"}});
  ProcessResult result = Loom({"backup"});
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  const fs::path backup = work_.path() / BackupDirectories(work_.path())[0];
  EXPECT_EQ(Tree(backup), (std::set<std::string>{"Connector", "Connector/" + id_239 + ".json",
                                                 "Connector/" + id_250 + ".json"}));
  EXPECT_EQ(*ReadWholeFile(backup / "Connector" / (id_239 + ".json")), "{\n  \"a\": 1\n}");
  EXPECT_EQ(*ReadWholeFile(backup / "Connector" / (id_250 + ".json")), "[]");
}

TEST_F(StoredTest, BackupRefusesKindsAndIDsThatAreNotOnePlainName) {
  struct Case {
    std::string kind;
    std::string id;
    std::string error;
  };
  const std::string rule = ": kind and ID must each be a plain file name";
  const Case cases[] = {
      {"Connector", "..", R"(cannot backup configuration of kind "Connector" with ID "..")" + rule},
      {"Connector", ".", R"(cannot backup configuration of kind "Connector" with ID ".")" + rule},
      {"Connector", "", R"(cannot backup configuration of kind "Connector" with ID "")" + rule},
      {"Connector", "../../escape",
       R"(cannot backup configuration of kind "Connector" with ID "../../escape")" + rule},
      {"Connector", "a\\b", R"(cannot backup configuration of kind "Connector" with ID "a\\b")" + rule},
      {"..", "x", R"(cannot backup configuration of kind ".." with ID "x")" + rule},
      {"a/b", "x", R"(cannot backup configuration of kind "a/b" with ID "x")" + rule},
      {"", "x", R"(cannot backup configuration of kind "" with ID "x")" + rule},
  };
  for (const Case& c : cases) {
    StartEmulator({{c.kind, c.id, "", false, "{}"}});
    fs::remove_all(work_.path());
    fs::create_directory(work_.path());
    ProcessResult result = Loom({"backup"});
    EXPECT_EQ(result.err, "Error: " + c.error + "\n");
    EXPECT_EQ(result.status, 255);
    // Nothing but the empty partial folder, here or above.
    std::vector<std::string> dirs = BackupDirectories(work_.path());
    ASSERT_EQ(dirs.size(), 1u) << c.id;
    EXPECT_TRUE(std::regex_match(dirs[0], std::regex("loom-[-0-9]+\\.partial-[A-Za-z0-9]{6}"))) << dirs[0];
    EXPECT_TRUE(fs::is_empty(work_.path() / dirs[0])) << c.id;
    EXPECT_FALSE(fs::exists(work_.path().parent_path() / "escape.json"));
  }
}

// The kind names the backup folder: like the platform's kinds and IDs, it
// must be one plain name, or the backup would land outside the working
// directory. Refused before anything is created or called.
TEST_F(StoredTest, BackupRefusesAKindArgumentThatIsNotOnePlainName) {
  host_ = ClosedHost();
  const std::string rule = ": a kind must be a plain file name\n";
  const std::pair<std::string, std::string> cases[] = {
      {"x/../../escaped", R"(Error: cannot backup kind "x/../../escaped")" + rule},
      {"a/b", R"(Error: cannot backup kind "a/b")" + rule},
      {"a\\b", R"(Error: cannot backup kind "a\\b")" + rule},
      {"..", R"(Error: cannot backup kind "..")" + rule},
      {"", R"(Error: cannot backup kind "")" + rule},
  };
  for (const auto& [kind, err] : cases) {
    ProcessResult result = Loom({"backup", kind});
    EXPECT_EQ(result.out, "") << kind;
    EXPECT_EQ(result.err, err) << kind;
    EXPECT_EQ(result.status, 255) << kind;
  }
  EXPECT_TRUE(fs::is_empty(work_.path()));
  EXPECT_FALSE(fs::exists(work_.path().parent_path().parent_path() / "escaped"));
}

// Indentation grows with the square of the nesting depth: 12,000 bytes of
// nested arrays would become a 72 MB file. Such a document is refused
// before its file is created; what was written before it stays.
TEST_F(StoredTest, BackupRefusesADocumentThatWouldExpandBeyondTheLimit) {
  const std::string deep = std::string(6000, '[') + std::string(6000, ']');
  StartEmulator({{"Connector", "a", "", false, "[1]"},
                 {"Connector", "deep", "", false, deep},
                 {"Connector", "z", "", false, "[2]"}});
  ProcessResult result = Loom({"backup"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(
      result.err,
      "Error: cannot backup configuration of kind \"Connector\" with ID \"deep\": re-indented, the document "
      "would take 72000000 bytes, more than the limit of 64 MiB\n");
  EXPECT_EQ(result.status, 255);
  const fs::path backup = work_.path() / BackupDirectories(work_.path())[0];
  EXPECT_EQ(Tree(backup), (std::set<std::string>{"Connector", "Connector/a.json"}));
  EXPECT_EQ(*ReadWholeFile(backup / "Connector/a.json"), "[\n  1\n]");
}

// A file that cannot be written whole (here: beyond the file size limit) is
// removed; the files before it stay, complete.
TEST_F(StoredTest, BackupLeavesNoPartOfAFileItCouldNotWrite) {
  if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "prlimit is not installed";
  std::string big = "[1";
  for (int i = 0; i < 1000; ++i) big += ",1";
  big += "]";
  StartEmulator({{"Connector", "a", "", false, "[1]"},
                 {"Connector", "b", "", false, big},
                 {"Connector", "c", "", false, "[2]"}});
  ProcessOptions options;
  options.clear_env = true;
  options.env["HOME"] = home_.path().string();
  options.env["TZ"] = "LOOM-3";
  options.cwd = work_.path().string();
  ProcessResult result = RunProcess({"/usr/bin/prlimit", "--fsize=1000", LOOM_BIN, "backup", "--api-host",
                                     host_, "--project-id", project_, "--access-token", token_},
                                    options);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(std::regex_match(
      result.err,
      std::regex("Error: write loom-[-0-9]+\\.partial-[A-Za-z0-9]{6}/Connector/b\\.json: file too large\n")))
      << result.err;
  EXPECT_EQ(result.status, 255);
  const fs::path backup = work_.path() / BackupDirectories(work_.path())[0];
  EXPECT_EQ(Tree(backup), (std::set<std::string>{"Connector", "Connector/a.json"}));
  EXPECT_EQ(*ReadWholeFile(backup / "Connector/a.json"), "[\n  1\n]");
}

// A second backup within the same second writes into the same folder: its
// files replace the earlier ones whole, and a link found in a file's place is
// replaced itself, never written through.
TEST_F(StoredTest, BackupIntoAFolderOfTheSameSecondReplacesFilesAndLinks) {
  StartEmulator({{"Connector", "a", "", false, "[1]"}, {"Connector", "b", "", false, "[2]"}});
  const fs::path outside = home_.path() / "outside.json";
  { std::ofstream(outside) << "outside"; }
  // Every second the backup may start in, prepared as an earlier backup
  // (and someone else) left it.
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now; t <= now + 5; ++t) {
    std::time_t local = t + 3 * 3600;
    std::tm tm{};
    gmtime_r(&local, &tm);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d--%H-%M-%S", &tm);
    const fs::path kind = work_.path() / ("loom-" + std::string(stamp)) / "Connector";
    fs::create_directories(kind);
    std::ofstream(kind / "a.json") << "earlier";
    fs::create_symlink(outside, kind / "b.json");
  }
  ProcessResult result = Loom({"backup"});
  ASSERT_EQ(result.err, "");
  ASSERT_EQ(result.status, 0);
  ASSERT_LE(std::time(nullptr), now + 5) << "the backup started later than the folders prepared";
  int replaced = 0;
  for (const std::string& name : BackupDirectories(work_.path())) {
    const fs::path kind = work_.path() / name / "Connector";
    if (fs::is_symlink(kind / "b.json")) continue;
    ++replaced;
    EXPECT_EQ(*ReadWholeFile(kind / "a.json"), "[\n  1\n]");
    EXPECT_EQ(*ReadWholeFile(kind / "b.json"), "[\n  2\n]");
    EXPECT_EQ(ModeOf(kind / "b.json"), 0600u);
  }
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(*ReadWholeFile(outside), "outside");
}

}  // namespace
}  // namespace loom::test
