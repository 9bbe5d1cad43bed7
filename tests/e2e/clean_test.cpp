// The clean command run as a user runs it: exact output, exit status and
// what ends up on disk.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/secure_documents.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

namespace fs = std::filesystem;
using test::Listing;
using test::ModeOf;
using test::ProcessResult;
using test::TempDir;

constexpr char kNoChange[] = "\t\u2705  NO CHANGE\t";
constexpr char kModified[] = "\t\u274C  MODIFIED\t";
constexpr char kSkip[] = "\t\U0001F6AB  SKIP PROJECT CONFIG\t";

// A pool document in the compact written form, with its keys in another
// order; cleaning it changes nothing.
constexpr char kCleanPool[] =
    R"({"spec":{"connectors":[{"uses":0,"weighting":0,"priority":1,"connectorId":"c"}],"restriction":)"
    R"("priority"},"kind":"ConnectorPool","specVersion":"v1","selector":{"priority":5,"expressions":null},)"
    R"("metadata":{"projectId":"p","name":"pool","displayName":"","description":"","annotations":null,)"
    R"("labels":null,"disabled":false}})";

// A policy lacking "labels" and with an empty "uuid", a key in other case
// and a description that needs escaping.
constexpr char kDirtyPolicy[] =
    R"({"Kind":"PolicyChargeExpiry","metadata":{"name":"expiry","uuid":"","description":"a&b"},)"
    R"("specVersion":"v1","selector":{"priority":1},"spec":{"timeout":5,"attempts":2,"colour":"red"}})";

constexpr char kCleanedPolicyCompact[] =
    R"({"kind":"PolicyChargeExpiry","metadata":{"projectId":"","name":"expiry","displayName":"",)"
    R"("description":"a\u0026b","annotations":null,"labels":null,"disabled":false},"specVersion":"v1",)"
    R"("selector":{"priority":1,"expressions":null},"spec":{"timeout":5,"attempts":2}})";

constexpr char kCleanedPolicyPretty[] =
    "{\n"
    "  \"kind\": \"PolicyChargeExpiry\",\n"
    "  \"metadata\": {\n"
    "    \"projectId\": \"\",\n"
    "    \"name\": \"expiry\",\n"
    "    \"displayName\": \"\",\n"
    "    \"description\": \"a\\u0026b\",\n"
    "    \"annotations\": null,\n"
    "    \"labels\": null,\n"
    "    \"disabled\": false\n"
    "  },\n"
    "  \"specVersion\": \"v1\",\n"
    "  \"selector\": {\n"
    "    \"priority\": 1,\n"
    "    \"expressions\": null\n"
    "  },\n"
    "  \"spec\": {\n"
    "    \"timeout\": 5,\n"
    "    \"attempts\": 2\n"
    "  }\n"
    "}";

constexpr char kProject[] = R"({"kind":"Project","metadata":{"name":"p"},"specVersion":"v1","spec":{}})";

// Runs loom in `dir`, with `dir` as home too so that no settings file is found;
// as the user numbered `run_as` when it is not -1.
ProcessResult Loom(const TempDir& dir, std::vector<std::string> args, const std::string& wrapper = "",
                   int run_as = -1) {
  std::vector<std::string> argv;
  if (!wrapper.empty()) argv = {"/usr/bin/prlimit", wrapper, "--"};
  argv.push_back(LOOM_BIN);
  argv.insert(argv.end(), args.begin(), args.end());
  test::ProcessOptions options;
  options.cwd = dir.path().string();
  options.env["HOME"] = dir.path().string();
  options.umask = 022;
  options.run_as = run_as;
  return test::RunProcess(argv, options);
}

std::string Path(const TempDir& dir, const char* name) { return (dir.path() / name).string(); }

TEST(CleanCommand, CanonicalDocumentIsNoChangeAndLeftAlone) {
  TempDir dir;
  dir.Write("pool.json", kCleanPool);
  for (const char* overwrite : {"--overwrite=false", "--overwrite"}) {
    ProcessResult r = Loom(dir, {"clean", "--pretty=false", overwrite, "-f", "pool.json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("Cleaning:\n") + kNoChange + "pool.json\n");
    EXPECT_EQ(dir.Read("pool.json"), kCleanPool);
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"pool.json"});
  }
}

TEST(CleanCommand, ChangedDocumentIsPrintedButNotWritten) {
  TempDir dir;
  dir.Write("policy.json", kDirtyPolicy);
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"clean", "-f", "policy.json"}, kCleanedPolicyPretty},
      {{"clean", "-p", "-f", "policy.json"}, kCleanedPolicyPretty},
      {{"clean", "--pretty=false", "-f", "policy.json"}, kCleanedPolicyCompact},
  };
  for (const auto& [args, document] : cases) {
    ProcessResult r = Loom(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("Cleaning:\n") + kModified + "policy.json\n" + document + "\n\n");
  }
  EXPECT_EQ(dir.Read("policy.json"), kDirtyPolicy);
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"policy.json"});
}

TEST(CleanCommand, OverwriteKeepsAPrivateExactBackup) {
  TempDir dir;
  const std::string original = std::string(kDirtyPolicy) + "\n";
  for (mode_t mode : {0600, 0640, 0604}) {
    fs::remove_all(dir.path() / "configs");
    dir.Write("configs/policy.json", original);
    ASSERT_EQ(::chmod(Path(dir, "configs/policy.json").c_str(), mode), 0);

    ProcessResult r = Loom(dir, {"clean", "--overwrite", "-f", "configs/policy.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::smatch m;
    const std::regex expected(
        "Cleaning:\n\t\u274C  MODIFIED\tconfigs/policy\\.json\n"
        "\t   Saved backup file '(configs/policy\\.json\\.[0-9]+\\.bak)'\n"
        "\t   Saved config file 'configs/policy\\.json'\n");
    ASSERT_TRUE(std::regex_match(r.err, m, expected)) << r.err;
    const std::string backup = m[1];

    EXPECT_EQ(dir.Read(backup), original);
    EXPECT_EQ(ModeOf(dir.path() / backup), mode);
    EXPECT_EQ(dir.Read("configs/policy.json"), kCleanedPolicyPretty);
    EXPECT_EQ(ModeOf(dir.path() / "configs/policy.json"), mode);
    EXPECT_EQ(Listing(dir.path() / "configs"),
              (std::set<std::string>{"policy.json", fs::path(backup).filename().string()}));

    // Cleaning the cleaned file finds nothing more to do.
    ProcessResult again = Loom(dir, {"clean", "--overwrite", "-f", "configs/policy.json"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, std::string("Cleaning:\n") + kNoChange + "configs/policy.json\n");
  }
}

TEST(CleanCommand, DirectoryRunSkipsProjectsAndNamesFilesAbsolutely) {
  TempDir dir;
  dir.Write("set/a.json", kCleanPool);
  dir.Write("set/b.json", kProject);
  dir.Write("set/c.json", kDirtyPolicy);
  ProcessResult r = Loom(dir, {"clean", "-o", "-d", "set"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string set = fs::canonical(dir.path() / "set").string();
  std::smatch m;
  const std::regex expected(std::regex_replace(
      std::string("Cleaning:\n") + kNoChange + "SET/a\\.json\n" + kSkip + "SET/b\\.json\n" + kModified +
          "SET/c\\.json\n\t   Saved backup file '(SET/c\\.json\\.[0-9]+\\.bak)'\n"
          "\t   Saved config file 'SET/c\\.json'\n",
      std::regex("SET"), set));
  ASSERT_TRUE(std::regex_match(r.err, m, expected)) << r.err;
  EXPECT_EQ(dir.Read("set/b.json"), kProject);
  EXPECT_EQ(dir.Read("set/c.json"), kCleanedPolicyPretty);
}

TEST(CleanCommand, RewritesTheTargetOfALink) {
  TempDir dir;
  dir.Write("real.json", kDirtyPolicy);
  fs::create_symlink("real.json", dir.path() / "link.json");
  ProcessResult r = Loom(dir, {"clean", "-o", "-f", "link.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.json"));
  EXPECT_EQ(dir.Read("real.json"), kCleanedPolicyPretty);
}

// The first bad document stops the run; files before it keep their changes
// and backups, and nothing is half written.
TEST(CleanCommand, BadInputStopsTheRunWithItsCause) {
  const std::string bad_credentials =
      R"({"kind":"Connector","metadata":{"name":"s"},"specVersion":"v1","spec":{"library":"stripe",)"
      R"("configuration":"e30=!"}})";
  const std::string unknown_library =
      R"({"kind":"Connector","metadata":{"name":"s"},"specVersion":"v1","spec":{"library":"nope",)"
      R"("configuration":"e30="}})";
  const struct {
    std::string document;
    std::vector<std::string> flags;
    std::string error;
  } cases[] = {
      {"{\"kind\": ", {}, "failed to get info from file: 2.json error: unexpected end of JSON input"},
      {std::string(kDirtyPolicy) + "\n{}",
       {},
       "failed to get info from file: 2.json error: invalid JSON at line 2, column 1: unexpected text after "
       "the top-level value"},
      {R"({"kind":"Nope","metadata":{"name":"x"},"specVersion":"v1","spec":{}})",
       {},
       "failed to clean file: 2.json error: kind:`Nope`, version:`v1` has not been implemented"},
      {bad_credentials, {}, "failed to clean file: 2.json error: illegal base64 data at input byte 4"},
      {unknown_library, {}, "failed to clean file: 2.json error: invalid library specified"},
      {kCleanPool, {"-v", "v2"}, "failed to clean file: 1.json error: version mismatch"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("1.json", kDirtyPolicy);
    dir.Write("2.json", c.document);
    dir.Write("3.json", kDirtyPolicy);
    std::vector<std::string> args = {"clean", "-o", "-f", "1.json,2.json,3.json"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    ProcessResult r = Loom(dir, args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    ASSERT_GE(r.err.size(), c.error.size() + 8) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - c.error.size() - 8), "Error: " + c.error + "\n") << r.err;
    EXPECT_EQ(dir.Read("2.json"), c.document);
    EXPECT_EQ(dir.Read("3.json"), kDirtyPolicy);
    const bool first_cleaned = c.flags.empty();
    EXPECT_EQ(dir.Read("1.json"), first_cleaned ? kCleanedPolicyPretty : kDirtyPolicy);
    EXPECT_EQ(Listing(dir.path()).size(), first_cleaned ? 4u : 3u);
  }
}

// A backup is never replaced: an earlier one of the same second may hold the
// only copy of an earlier original. The next free number is taken, and the
// Saved line names the file actually written.
TEST(CleanCommand, OverwriteNeverReplacesAnEarlierBackup) {
  TempDir dir;
  dir.Write("policy.json", kDirtyPolicy);
  // Every name the run could pick first or second is taken.
  const std::time_t now = std::time(nullptr);
  for (std::time_t second = now - 1; second <= now + 60; ++second) {
    const std::string stem = "policy.json." + std::to_string(second);
    dir.Write(stem + ".bak", "earlier original");
    fs::create_symlink("nowhere", dir.path() / (stem + ".1.bak"));
  }
  const std::set<std::string> before = Listing(dir.path());

  ProcessResult r = Loom(dir, {"clean", "-o", "-f", "policy.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::smatch m;
  const std::regex expected(
      "Cleaning:\n\t\u274C  MODIFIED\tpolicy\\.json\n"
      "\t   Saved backup file '(policy\\.json\\.[0-9]+\\.2\\.bak)'\n"
      "\t   Saved config file 'policy\\.json'\n");
  ASSERT_TRUE(std::regex_match(r.err, m, expected)) << r.err;
  EXPECT_EQ(dir.Read(m[1].str()), kDirtyPolicy);
  EXPECT_EQ(dir.Read("policy.json"), kCleanedPolicyPretty);
  for (const std::string& name : before) {
    if (name.ends_with(".1.bak")) {
      EXPECT_EQ(fs::read_symlink(dir.path() / name), "nowhere") << name;
    } else if (name.ends_with(".bak")) {
      EXPECT_EQ(dir.Read(name), "earlier original") << name;
    }
  }
  std::set<std::string> after = Listing(dir.path());
  after.erase(m[1].str());
  EXPECT_EQ(after, before);
}

// Names up to the longest the file system allows are cleaned in place: the
// backup's name (the file's name and 15 bytes) is the longest written here.
TEST(CleanCommand, OverwriteWritesTheLongestNames) {
  for (size_t length : {229, 240}) {
    TempDir dir;
    const std::string name = std::string(length - 5, 'p') + ".json";
    dir.Write(name, kDirtyPolicy);
    ProcessResult r = Loom(dir, {"clean", "-o", "-f", name});
    ASSERT_EQ(r.status, 0) << length << ": " << r.err;
    std::smatch m;
    const std::regex expected("Cleaning:\n\t\u274C  MODIFIED\t" + name + "\n\t   Saved backup file '(" +
                              name +
                              "\\.[0-9]+\\.bak)'\n"
                              "\t   Saved config file '" +
                              name + "'\n");
    ASSERT_TRUE(std::regex_match(r.err, m, expected)) << r.err;
    EXPECT_EQ(m[1].length(), static_cast<long>(length) + 15);
    EXPECT_EQ(dir.Read(m[1].str()), kDirtyPolicy);
    EXPECT_EQ(dir.Read(name), kCleanedPolicyPretty);
    EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{name, m[1].str()}));
  }
}

// A rewrite that fails part way (here: beyond the file size limit) leaves
// the original byte for byte and no temporary file; the backup was written
// first and stays.
TEST(CleanCommand, FailedRewriteLeavesTheOriginalWhole) {
  if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "prlimit is not installed";
  TempDir dir;
  const std::string original(kDirtyPolicy);
  const std::string cleaned(kCleanedPolicyPretty);
  // Room for the backup of the original, not for the cleaned document.
  ASSERT_LT(original.size() + 20, cleaned.size());
  const std::string limit = "--fsize=" + std::to_string(original.size() + 10);
  dir.Write("policy.json", original);

  ProcessResult r = Loom(dir, {"clean", "-o", "-f", "policy.json"}, limit);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "");
  std::smatch m;
  const std::regex expected(
      "Cleaning:\n\t\u274C  MODIFIED\tpolicy\\.json\n"
      "\t   Saved backup file '(policy\\.json\\.[0-9]+\\.bak)'\n"
      "Error: failed to overwrite config file:'policy\\.json' error:'write policy\\.json: file too large'\n");
  ASSERT_TRUE(std::regex_match(r.err, m, expected)) << r.err;
  EXPECT_EQ(dir.Read("policy.json"), original);
  EXPECT_EQ(dir.Read(m[1].str()), original);
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"policy.json", m[1].str()}));
}

TEST(CleanCommand, FailedBackupLeavesTheFileUntouched) {
  if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "prlimit is not installed";
  TempDir dir;
  dir.Write("policy.json", kDirtyPolicy);
  ProcessResult r = Loom(dir, {"clean", "-o", "-f", "policy.json"}, "--fsize=100");
  EXPECT_EQ(r.status, 255);
  const std::regex expected(
      "Cleaning:\n\t\u274C  MODIFIED\tpolicy\\.json\n"
      "Error: failed to write backup file:'(policy\\.json\\.[0-9]+\\.bak)' error:'write \\1: file too "
      "large'\n");
  EXPECT_TRUE(std::regex_match(r.err, expected)) << r.err;
  EXPECT_EQ(dir.Read("policy.json"), kDirtyPolicy);
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"policy.json"});
}

// Without write access to the directory no temporary file can be made.
// Root writes whatever the mode says, so as root loom runs as the
// unprivileged user 65534, to whom the folder is handed.
TEST(CleanCommand, ReadOnlyDirectoryFailsBeforeAnyWrite) {
  TempDir dir;
  dir.Write("ro/policy.json", kDirtyPolicy);
  int run_as = -1;
  if (::geteuid() == 0) {
    run_as = 65534;
    for (const fs::path& path : {dir.path(), dir.path() / "ro", dir.path() / "ro" / "policy.json"}) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0) << path;
    }
  }
  fs::permissions(dir.path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  ProcessResult r = Loom(dir, {"clean", "-o", "-f", "ro/policy.json"}, "", run_as);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "");
  const std::regex expected(
      "Cleaning:\n\t\u274C  MODIFIED\tro/policy\\.json\n"
      "Error: failed to write backup file:'(ro/policy\\.json\\.[0-9]+\\.bak)' error:'open \\1: permission "
      "denied'\n");
  EXPECT_TRUE(std::regex_match(r.err, expected)) << r.err;
  EXPECT_EQ(dir.Read("ro/policy.json"), kDirtyPolicy);
  EXPECT_EQ(Listing(dir.path() / "ro"), std::set<std::string>{"policy.json"});
}

// Cleaning the examples once brings them to the written form; a second run
// finds nothing to change.
TEST(CleanCommand, CleaningTwiceChangesNothingMore) {
  TempDir dir;
  fs::copy(LOOM_SOURCE_DIR "/examples", dir.path() / "examples", fs::copy_options::recursive);
  ProcessResult first = Loom(dir, {"clean", "-o", "-R", "-d", "examples"});
  ASSERT_EQ(first.status, 0) << first.err;
  ProcessResult second = Loom(dir, {"clean", "-R", "-d", "examples"});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.err.find("MODIFIED"), std::string::npos) << second.err;
  EXPECT_NE(second.err.find("NO CHANGE"), std::string::npos) << second.err;
}

// Documents whose secure fields hold markers, outside the working and home
// folder: a value of the wrong JSON type stops every mode with a message that
// names the field and never quotes the value, and the status lines of a
// rewrite or a check show no secret. (The cleaned document itself, printed
// or written back, carries its secrets as any copy of it does.)
TEST(CleanCommand, NoSecretInMessagesOrStatusLines) {
  TempDir work;
  TempDir docs;
  for (size_t i = 0; i < test::SecureFields().size(); ++i) {
    const test::SecureField& field = test::SecureFields()[i];
    SCOPED_TRACE(std::string(field.owner) + " " + std::string(field.path));
    const std::string path =
        docs.Write("wrong.json", test::SecureDocument(field.owner, "wrong", test::SecretsWithWrongTypeAt(i)))
            .string();
    for (const char* mode : {"--overwrite=false", "--overwrite", "--check", "--diff"}) {
      ProcessResult r = Loom(work, {"clean", mode, "-f", path});
      EXPECT_EQ(r.status, 255);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, std::string(mode[2] == 'o' ? "Cleaning:\n" : "") + "Error: failed to clean file: " +
                           path + " error: json: cannot unmarshal number into field " +
                           std::string(field.record) + "." + std::string(field.path) + " of type string\n");
      test::ExpectNoMarker(r.err, "standard error");
    }
  }
  fs::remove(docs.path() / "wrong.json");
  for (std::string_view owner : test::SecureFieldOwners()) {
    docs.Write(std::string(owner) + ".json", test::SecureDocument(owner, "right", test::SecretsAsText(1)));
  }
  for (const char* mode : {"--check", "--overwrite"}) {
    ProcessResult r = Loom(work, {"clean", mode, "-d", docs.path().string()});
    EXPECT_EQ(r.status, mode[2] == 'c' ? 1 : 0) << r.err;
    test::ExpectNoMarker(r.out, "standard output");
    test::ExpectNoMarker(r.err, "standard error");
  }
  test::ExpectNoMarkerInFiles({work.path()});
}

}  // namespace
}  // namespace loom
