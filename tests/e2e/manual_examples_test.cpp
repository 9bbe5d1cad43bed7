// Every line of every manual page's EXAMPLES, as man shows it, run by bash
// as a user would type it, in a folder of documents and against
// loom-emulator holding a project, and what its description says checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "online_fixture.h"
#include "support/status_marks.h"

namespace loom::test {
namespace {

namespace fs = std::filesystem;

// The examples of each installed page of loom (the emulator's has none), as
// man renders them wide enough that no line wraps: each example is a line
// indented by 7, its description the line after it, indented by 14.
std::map<std::string, std::string> PageExamples() {
  // Keyed by the command line, with the page as the value, so a line shown on two pages is run
  // once and reported under whichever page the directory walk reached last.
  std::map<std::string, std::string> examples;
  for (const auto& entry : fs::directory_iterator(LOOM_MAN_DIR)) {
    const std::string page = entry.path().filename().string();
    // The emulator's page starts with "loom" as well, so it needs a test of its own to be left
    // out.
    if (!page.starts_with("loom") || page.starts_with("loom-emulator")) continue;
    ProcessOptions options;
    // With cat as the pager man writes the page straight through and waits for no key. MANPAGER is
    // the one man asks for first, PAGER its fallback.
    options.env = {{"MANWIDTH", "250"}, {"MANPAGER", "cat"}, {"PAGER", "cat"}};
    const ProcessResult rendered = RunProcess({"/usr/bin/man", "-l", entry.path().string()}, options);
    EXPECT_EQ(rendered.status, 0) << page << rendered.err;
    // The newlines on both sides match the heading alone on an unindented line, not the word
    // inside running text. They make the match 10 characters long, which is why the text is taken
    // from section + 10: the first line after the heading.
    const size_t section = rendered.out.find("\nEXAMPLES\n");
    if (section == std::string::npos) continue;
    std::istringstream lines(rendered.out.substr(section + 10));
    std::string line, command;
    while (std::getline(lines, line)) {
      // The next unindented line that is not empty is the following heading or the page's footer,
      // which ends the section. Blank lines between examples go on and match neither indent below.
      if (!line.empty() && line[0] != ' ') break;
      // The deeper indent is tested first, since a line indented by 14 also starts with 7 spaces
      // and would otherwise be taken for a command. A command is recorded only once its
      // description follows, and a description of several lines just sets the same entry again.
      if (line.rfind("              ", 0) == 0) {
        examples[command] = page;
      } else if (line.rfind("       ", 0) == 0) {
        // Only the indent is cut: "       loom list" becomes "loom list", the exact text the test
        // looks up and runs.
        command = line.substr(7);
      }
    }
  }
  return examples;
}

// The layout matters: the clean examples expect a.json to be changed and configs/alpha.json to be
// reported as not canonical, so this text must stay different from what loom clean writes. Checks
// also compare files with it byte for byte.
std::string Policy(const std::string& name) {
  return "{\"kind\": \"PolicyChargeExpiry\", \"metadata\": {\"name\": \"" + name +
         "\"}, \"specVersion\": \"v1\",\n  \"spec\": {\"attempts\": 5, \"timeout\": 86400000000000}}\n";
}

// One example's folder: documents (none of them in canonical form), a git
// repository whose main branch holds a.json, a home, and loom on the path.
class ExampleRun {
 public:
  // The order counts: the documents must exist before git adds one, and options_ must be complete
  // before the first Run. The project is handed over in environment variables, so an example's
  // line needs no connection flags and can be run exactly as printed.
  ExampleRun(const std::string& host, const std::string& project, const std::string& token) {
    work_.Write("configs/alpha.json", Policy("alpha"));
    work_.Write("a.json", Policy("a"));
    work_.Write("b.json", Policy("b"));
    fs::create_directories(home_.path() / "bin");
    // The link gives the built program the plain name loom, and its folder comes first on the PATH
    // below, so it wins over a loom installed in /usr/bin.
    fs::create_symlink(LOOM_BIN, home_.path() / "bin/loom");
    options_.cwd = work_.path().string();
    // Without this, settings in the environment of whoever runs the tests could change what loom,
    // git or bash does. What the commands need is therefore listed in full below.
    options_.clear_env = true;
    options_.env = {{"PATH", (home_.path() / "bin").string() + ":/usr/bin:/bin"},
                    {"HOME", home_.path().string()},
                    {"APIHOST", host},
                    {"PROJECTID", project},
                    {"ACCESSTOKEN", token}};
    // The branch is named because examples read main:a.json, whatever git's default branch is. The
    // author is given on the command line because the new home holds no git settings. b.json and
    // configs stay untracked.
    Run("git init -q -b main . && git add a.json && git -c user.name=t -c user.email=t@example.invalid "
        "commit -qm a");
  }

  // Bash handles the pipes, redirections, && and ~ of a line. The status is that of the last
  // command in a pipe, so "git show main:a.json | loom diff -f -" gives the status of loom diff.
  // Each call is a new shell: variables and sourced functions are gone at the next call, while
  // files in both folders remain.
  ProcessResult Run(const std::string& line) const { return RunProcess({"/bin/bash", "-c", line}, options_); }
  std::string Read(const std::string& name) const { return ReadFileOrEmpty(work_.path() / name); }
  fs::path Work() const { return work_.path(); }
  fs::path Home() const { return home_.path(); }

  // The folders the command made in the working folder whose names start with `prefix`.
  std::vector<fs::path> Made(const std::string& prefix) const {
    // Finds a folder whose full name the test can't know beforehand, such as that of a backup. The
    // order is that of the directory walk, so callers first require exactly one result and then
    // take made[0].
    std::vector<fs::path> made;
    for (const auto& entry : fs::directory_iterator(work_.path())) {
      if (entry.is_directory() && entry.path().filename().string().starts_with(prefix)) {
        made.push_back(entry.path());
      }
    }
    return made;
  }

  static std::string ReadFileOrEmpty(const fs::path& path) {
    // A file that can't be read counts as empty, so a command that wrote nothing fails the
    // comparison in its check instead of ending the test.
    Expected<std::string> bytes = ReadWholeFile(path.string());
    return bytes ? *bytes : "";
  }

 private:
  // Two separate folders, so that the link to loom and whatever an example writes below ~ do not
  // appear among the files of the working folder.
  TempDir work_, home_;
  ProcessOptions options_;
};

// Counts regular files at any depth and leaves folders out, so a backup's count equals its number
// of documents however they are arranged. A folder that does not exist makes the iterator throw.
size_t FilesBelow(const fs::path& dir) {
  size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) count += entry.is_regular_file() ? 1 : 0;
  return count;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ManualExamples : public OnlineTest {
 protected:
  // The project of every example: two connectors and a policy no document names.
  void StartProject() {
    // The checks depend on this mix: two connectors show that a command on one leaves the other
    // alone, and a policy of the same kind as the documents gives --prune something to delete.
    StartEmulator({{"Connector", "my-conn", "card", false, ConnectorDocument("my-conn", false)},
                   {"Connector", "old-conn", "card", false, ConnectorDocument("old-conn", false)},
                   {"PolicyChargeExpiry", "old", "", false, Policy("old")}});
  }

  // The key is kind and ID joined by a slash and must match whole: "PolicyChargeExpiry/a" is not
  // found through "PolicyChargeExpiry/alpha".
  bool Holds(const std::string& key) const {
    const std::vector<std::string> keys = StoredKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }

  bool Disabled(const std::string& id) const {
    // A list that could not be fetched is treated as an empty one, so it ends in the failure below
    // like a missing connector.
    auto items = Service()->ConfigurationList("Connector", "");
    for (const auto& item : items ? *items : std::vector<ConfigurationListItem>{}) {
      if (item.ID == id) return item.Disabled;
    }
    // The false returned next would satisfy the check of the enable example on its own, so the
    // missing connector is recorded as a failure first.
    ADD_FAILURE() << id << " is not stored";
    return false;
  }
};

using Check = std::function<void(const ProcessResult&, ExampleRun&)>;

// Takes the lines from the rendered pages and looks each one up in a table of checks, so the
// manual decides what is run. Every line gets a new project and folder, and the checks can
// therefore be read and changed one by one.
TEST_F(ManualExamples, EveryExampleDoesWhatItSays) {
  if (::access("/usr/bin/man", X_OK) != 0 || ::access("/usr/bin/git", X_OK) != 0) {
    GTEST_SKIP() << "man or git is not installed";
  }
  // Compared as a vector, so order counts too: this list and the ones in the checks must be in the
  // order StoredKeys returns.
  const std::vector<std::string> original = {"Connector/my-conn", "Connector/old-conn",
                                             "PolicyChargeExpiry/old"};
  // This and the checks below capture local variables by reference, which holds because they are
  // called only inside this test's body.
  const auto unchanged = [&] { EXPECT_EQ(StoredKeys(), original); };
  const auto ok = [](const ProcessResult& r) { EXPECT_EQ(r.status, 0) << r.err; };
  const std::string kAlpha = "configs/alpha.json";
  // Each example's check; where one example's line needs something first,
  // `before` runs it.
  struct Example {
    // Most entries give only this member and leave the other empty. The check gets the result of
    // the example's line and the run itself, for reading files or running more commands in the
    // same folder.
    Check check;
    std::string before = "";
  };
  // The key must equal the rendered line character for character. An example without an entry
  // fails in the loop, and an entry without an example fails after it, so a changed example needs
  // its key changed here as well.
  const std::map<std::string, Example> checks = {
      {"loom apply -d configs -R", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_TRUE(Holds("PolicyChargeExpiry/alpha"));
       }}},
      {"loom apply -d configs", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         // alpha.json lies directly in configs, so it is found without -R just as with it.
         EXPECT_TRUE(Holds("PolicyChargeExpiry/alpha"));
       }}},
      {"git show main:a.json | loom apply -f -", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_TRUE(Holds("PolicyChargeExpiry/a"));
       }}},
      {"loom apply --dry-run -f a.json,b.json", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         // Both lines are sought as one string, which also requires that they follow each other in
         // the order given to -f.
         EXPECT_TRUE(Has(r.err, kCreate + "a.json\n" + kCreate + "b.json\n")) << r.err;
         unchanged();
       }}},
      {"loom apply --prune -d configs -R", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         // The policy "old" is gone because configs holds documents of its kind. The connectors
         // stay, although no document names them, because no document in configs is a connector.
         EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"Connector/my-conn", "Connector/old-conn",
                                                           "PolicyChargeExpiry/alpha"}));
       }}},
      {"loom apply --prune --prune-kind Connector --dry-run -d configs",
       {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         // Naming the kind brings in the connectors that the plain --prune above leaves alone, and
         // --dry-run only lists them.
         EXPECT_TRUE(Has(r.err, kWouldDelete + "Connector/my-conn\n" + kWouldDelete + "Connector/old-conn\n"))
             << r.err;
         unchanged();
       }}},
      {"loom backup", {[&](const ProcessResult& r, ExampleRun& run) {
         ok(r);
         const std::vector<fs::path> made = run.Made("loom-");
         // ASSERT leaves just this lambda, which protects made[0] below; the loop still goes on to
         // the remaining examples.
         ASSERT_EQ(made.size(), 1u);
         // Two connectors and one policy make three files.
         EXPECT_EQ(FilesBelow(made[0]), 3u);
       }}},
      {"loom backup Connector", {[&](const ProcessResult& r, ExampleRun& run) {
         ok(r);
         const std::vector<fs::path> made = run.Made("loom-");
         ASSERT_EQ(made.size(), 1u);
         EXPECT_TRUE(made[0].filename().string().ends_with("-Connector")) << made[0];
         EXPECT_EQ(FilesBelow(made[0]), 2u);
       }}},
      // The emulator's connectors hold no secret value, so no variable is named.
      {"loom backup --references Connector", {[&](const ProcessResult& r, ExampleRun& run) {
         ok(r);
         EXPECT_EQ(r.out, "");
         const std::vector<fs::path> made = run.Made("loom-");
         ASSERT_EQ(made.size(), 1u);
         EXPECT_EQ(FilesBelow(made[0]), 2u);
       }}},
      {"loom clean -f a.json -o", {[&](const ProcessResult& r, ExampleRun& run) {
         ok(r);
         EXPECT_NE(run.Read("a.json"), Policy("a"));
         // A second run that finds nothing to change shows that the rewritten file is canonical
         // and not merely different.
         EXPECT_EQ(run.Run("loom clean -f a.json --check").status, 0);
         EXPECT_TRUE(Has(r.err, "Saved backup file")) << r.err;
       }}},
      {"loom clean -d configs -R --check --diff", {[&](const ProcessResult& r, ExampleRun& run) {
         EXPECT_EQ(r.status, 1) << r.err;
         // rfind with position 0 can match only at the very start, so a result of 0 means the
         // output begins with this text. The other checks use the same form.
         EXPECT_EQ(r.out.rfind("--- a/configs/alpha.json\n+++ b/configs/alpha.json\n", 0), 0u) << r.out;
         EXPECT_EQ(run.Read(kAlpha), Policy("alpha"));
       }}},
      {"loom clean -f - < a.json", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         // The two streams are joined because this check is about the document, not about which
         // stream carries it.
         EXPECT_TRUE(Has(r.out + r.err, "\"name\": \"a\"")) << r.out << r.err;
       }}},
      {"loom completion bash > ~/.loom-completion.bash", {[&](const ProcessResult& r, ExampleRun& run) {
         ok(r);
         EXPECT_EQ(ExampleRun::ReadFileOrEmpty(run.Home() / ".loom-completion.bash")
                       .rfind("# bash completion for loom\n", 0),
                   0u);
         // Sourcing the file in a real bash shows that the script runs and registers its function,
         // which its first line alone would not. Both commands share one line because the next Run
         // is a new shell.
         EXPECT_EQ(run.Run("source ~/.loom-completion.bash && complete -p loom").out,
                   "complete -F _loom loom\n");
       }}},
      // fish then loads it by itself, in a home where it has never run.
      {"mkdir -p ~/.config/fish/completions && loom completion fish > ~/.config/fish/completions/loom.fish",
       {[&](const ProcessResult& r, ExampleRun& run) {
         ok(r);
         // complete -C prints what fish would offer for the unfinished line, here validate for
         // "loom valid".
         EXPECT_TRUE(Has(run.Run("fish -c 'complete -C\"loom valid\"'").out, "validate")) << r.err;
       }}},
      {"loom completion bash", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_EQ(r.out.rfind("# bash completion for loom\n", 0), 0u);
       }}},
      {"loom completion zsh", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_EQ(r.out.rfind("#compdef loom\n", 0), 0u);
       }}},
      {"loom completion fish", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_EQ(r.out.rfind("# fish completion for loom\n", 0), 0u) << r.out.substr(0, 80);
       }}},
      {"loom completion powershell", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_EQ(r.out.rfind("# powershell completion for loom\n", 0), 0u) << r.out.substr(0, 80);
       }}},
      {"loom delete Connector my-conn", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         // The whole list is compared, so deleting anything besides my-conn fails as well.
         EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"Connector/old-conn", "PolicyChargeExpiry/old"}));
       }}},
      {"loom diff -d configs > changes.diff", {[&](const ProcessResult& r, ExampleRun& run) {
         EXPECT_EQ(r.status, 1) << r.err;
         // The redirection leaves r.out empty, so the diff is read from the file. The new side is
         // named by its full path, hence Work() in front of the relative name.
         EXPECT_EQ(run.Read("changes.diff")
                       .rfind("--- PolicyChargeExpiry/alpha (not stored)\n+++ " +
                                  (run.Work() / kAlpha).string() + "\n@@ ",
                              0),
                   0u)
             << run.Read("changes.diff");
       }}},
      // 1 while a.json is not stored, 0 once it is.
      {"loom diff -f a.json > /dev/null; echo $?", {[&](const ProcessResult& r, ExampleRun& run) {
         // The shell's own status is that of echo, so the status of loom diff has to be read from
         // the output.
         EXPECT_EQ(r.out, "1\n") << r.err;
         ok(run.Run("loom apply -f a.json"));
         EXPECT_EQ(run.Run("loom diff -f a.json > /dev/null; echo $?").out, "0\n");
       }}},
      {"git show main:a.json | loom diff -f -", {[&](const ProcessResult& r, ExampleRun&) {
         EXPECT_EQ(r.status, 1) << r.err;
         EXPECT_EQ(r.out.rfind("--- PolicyChargeExpiry/a (not stored)\n+++ -\n@@ ", 0), 0u) << r.out;
       }}},
      {"loom diff --prune -d configs -R", {[&](const ProcessResult& r, ExampleRun&) {
         EXPECT_EQ(r.status, 1) << r.err;
         // The notice goes to standard error and the diff to standard output, so a redirected diff
         // stays free of notices.
         EXPECT_TRUE(Has(r.err, kWouldDelete + "PolicyChargeExpiry/old\n")) << r.err;
         EXPECT_TRUE(Has(r.out, "+++ PolicyChargeExpiry/old (pruned)\n")) << r.out;
         unchanged();
       }}},
      {"loom disable Connector my-conn", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_TRUE(Disabled("my-conn"));
       }}},
      {"loom enable Connector my-conn",
       {[&](const ProcessResult& r, ExampleRun&) {
          // my-conn is disabled beforehand, so an enable that did nothing would be caught here.
          ok(r);
          EXPECT_FALSE(Disabled("my-conn"));
        },
        "loom disable Connector my-conn"}},
      {"loom explain ConnectorPool", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_EQ(r.out.rfind("ConnectorPool\nThe fields of the spec of a ConnectorPool document", 0), 0u)
             << r.out;
       }}},
      {"loom explain ConnectorPool.spec.connectors.weighting", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_EQ(r.out.rfind("ConnectorPool.spec.connectors.weighting\n", 0), 0u) << r.out;
         EXPECT_TRUE(Has(r.out, "\n  required:     no\n")) << r.out;
       }}},
      {"loom explain Connector.credentials.stripe", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_TRUE(Has(r.out, "\n  apiKey (text, required, secret)\n")) << r.out;
       }}},
      {"loom explain PolicyFraud --output json", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_EQ(r.out.rfind("{\n  \"path\": \"PolicyFraud\",\n", 0), 0u) << r.out;
       }}},
      {"loom generate -l", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_TRUE(Has(r.out + r.err, "con_stripe")) << r.out << r.err;
       }}},
      {"loom generate -c con_stripe 2> stripe.json", {[&](const ProcessResult& r, ExampleRun& run) {
         ok(r);
         // The generated document is written to standard error, which is why the example redirects
         // stream 2.
         const std::string saved = run.Read("stripe.json");
         EXPECT_EQ(saved.rfind("{", 0), 0u) << saved;
         EXPECT_TRUE(Has(saved, "\"library\": \"stripe\"")) << saved;
       }}},
      {"loom get Connector my-conn", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_TRUE(Has(r.out + r.err, ConnectorDocument("my-conn", false))) << r.out << r.err;
       }}},
      {"loom get Connector my-conn 2> my-conn.json", {[&](const ProcessResult& r, ExampleRun& run) {
         ok(r);
         // Compared whole: the file must hold the document and one line feed, with no message
         // mixed in.
         EXPECT_EQ(run.Read("my-conn.json"), ConnectorDocument("my-conn", false) + "\n");
       }}},
      {"loom health", {[&](const ProcessResult& r, ExampleRun&) { ok(r); }}},
      // Run against the emulator's port rather than 9050, which another
      // program may hold.
      {"loom health --api-host 127.0.0.1:9050", {[&](const ProcessResult& r, ExampleRun&) { ok(r); }}},
      {"loom list", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_TRUE(Has(r.out, " my-conn ") && Has(r.out, " old ")) << r.out;
       }}},
      {"loom list Connector", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         // The spaces around the name matter: old-conn is in this list, so a search for plain
         // "old" would find it and the check would fail.
         EXPECT_TRUE(Has(r.out, " my-conn ") && !Has(r.out, " old ")) << r.out;
       }}},
      {"loom list --output json", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_EQ(r.out.rfind("[", 0), 0u) << r.out;
         EXPECT_TRUE(Has(r.out, "\"id\": \"my-conn\"")) << r.out;
       }}},
      {"loom match ch_123", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_TRUE(Has(r.out, " my-conn ")) << r.out;
       }}},
      {"loom match ch_123 Connector --output json", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_EQ(r.out.rfind("[", 0), 0u) << r.out;
         // The closing quote does here what the spaces do in the table: "old" does not match
         // "old-conn".
         EXPECT_TRUE(Has(r.out, "\"id\": \"my-conn\"") && !Has(r.out, "\"id\": \"old\"")) << r.out;
       }}},
      {"loom schema > loom.schema.json", {[&](const ProcessResult& r, ExampleRun& run) {
         ok(r);
         EXPECT_EQ(run.Read("loom.schema.json")
                       .rfind("{\n  \"$schema\": \"https://json-schema.org/draft/2020-12/schema\",\n", 0),
                   0u);
       }}},
      {"loom schema Connector", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_TRUE(Has(r.out, "\"const\": \"Connector\"")) << r.out.substr(0, 400);
       }}},
      // Passes while the committed schema is current, fails once it is not.
      {"loom schema --output-dir schema && git diff --exit-code schema",
       {[&](const ProcessResult& r, ExampleRun& run) {
          // git diff passes over untracked files, so the schema is committed beforehand; otherwise
          // this would succeed without comparing anything.
          ok(r);
          // Commits a schema with one extra space. The next run of the example writes the current
          // schema over it, and git diff then finds a difference and ends with 1.
          ok(
              run.Run("printf ' ' >> schema/loom.schema.json && git add schema && "
                      "git -c user.name=t -c user.email=t@example.invalid commit -qm s"));
          const ProcessResult stale =
              run.Run("loom schema --output-dir schema && git diff --exit-code schema");
          EXPECT_EQ(stale.status, 1) << stale.out << stale.err;
        },
        "loom schema --output-dir schema && git add schema && "
        "git -c user.name=t -c user.email=t@example.invalid commit -qm s"}},
      {"loom validate -d configs -R", {[&](const ProcessResult& r, ExampleRun& run) {
         ok(r);
         EXPECT_EQ(r.err, "Validating:\n" + kOk + (run.Work() / kAlpha).string() + "\n");
       }}},
      {"loom validate -d configs -R --output sarif --fail-invalid > loom.sarif",
       {[&](const ProcessResult& r, ExampleRun& run) {
         ok(r);
         EXPECT_TRUE(Has(run.Read("loom.sarif"), "\"results\": []")) << run.Read("loom.sarif");
         // An empty object is not a valid document, so the same line that just passed must now end
         // with 255 and name this file in its report.
         run.Run("printf '{}' > configs/broken.json");
         EXPECT_EQ(run.Run("loom validate -d configs -R --output sarif --fail-invalid > loom.sarif").status,
                   255);
         EXPECT_TRUE(Has(run.Read("loom.sarif"), "\"uri\": \"configs/broken.json\""));
       }}},
      // Only the policy first, then a connector with a literal key beside it.
      {"loom validate -d configs -R --require-references --fail-invalid",
       {[&](const ProcessResult& r, ExampleRun& run) {
         ok(r);
         // The generated connector holds its key as plain text, which --require-references
         // refuses. The policy has no secret, so the first run passed.
         run.Run("loom generate -c con_stripe 2> configs/stripe.json");
         const ProcessResult literal =
             run.Run("loom validate -d configs -R --require-references --fail-invalid");
         EXPECT_EQ(literal.status, 255);
         EXPECT_TRUE(Has(literal.err,
                         "StripeCredentials.apiKey - holds a literal secret where a reference is required"))
             << literal.err;
       }}},
      {"git show main:a.json | loom validate -f -", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_EQ(r.err, "Validating:\n" + kOk + "-\n");
       }}},
      {"loom verify Connector my-conn", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_EQ(r.err.rfind("Configuration Verification Result\n", 0), 0u) << r.err;
       }}},
      {"loom version", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_EQ(r.err.rfind("Loom Version: ", 0), 0u) << r.err;
       }}},
      {"loom version -d -c", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_TRUE(Has(r.err, "\nBuild Time: ") && Has(r.err, "\nCommit Hash: ")) << r.err;
       }}},
      {"loom help apply", {[&](const ProcessResult& r, ExampleRun&) {
         ok(r);
         EXPECT_EQ(r.out, HelpOf("apply"));
       }}},
  };
  // Replacing the running program is what the self-update tests do, against
  // their own update server: here only that each line is checked there.
  const std::set<std::string> checked_elsewhere = {"loom self-update", "loom self-update -v 0.4.0"};

  const std::map<std::string, std::string> examples = PageExamples();
  // If man's layout changed and no example were recognised, the loop below would run nothing and
  // pass. This minimum turns that into a failure.
  ASSERT_GT(examples.size(), 30u);
  for (const auto& [line, page] : examples) {
    SCOPED_TRACE(page + ": " + line);
    if (checked_elsewhere.count(line) != 0) continue;
    const auto found = checks.find(line);
    if (found == checks.end()) {
      // Recorded without ending the test, so one run names all the examples that still need a
      // check.
      ADD_FAILURE() << "no check for this example";
      continue;
    }
    // Started anew for each line, so no check sees what an earlier example applied, deleted or
    // disabled. It comes before the ExampleRun, which copies host_ into its environment when
    // built.
    StartProject();
    ExampleRun run(host_, project_, token_);
    // Runs in the same folder and home as the example, and must itself succeed for the check to
    // mean anything.
    if (!found->second.before.empty()) ok(run.Run(found->second.before));
    std::string typed = line;
    if (const size_t port = typed.find("127.0.0.1:9050"); port != std::string::npos)
      typed.replace(port, 14, host_);
    found->second.check(run.Run(typed), run);
  }
  // A check whose example has left the pages is dropped with it.
  for (const auto& [line, check] : checks) EXPECT_EQ(examples.count(line), 1u) << line;
}

}  // namespace
}  // namespace loom::test
