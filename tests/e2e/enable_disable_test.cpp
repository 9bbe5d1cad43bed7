// `loom enable` and `loom disable` run as a user would, against loom-emulator.
#include "online_fixture.h"

namespace loom::test {
namespace {

// Runs each command and then reads the connector back through the service, so the tests judge what
// the emulator holds and not only what loom printed.
class EnableDisableTest : public OnlineTest {
 protected:
  // What the emulator holds for Connector my-conn.
  StoredConfiguration Held() const {
    // Two calls are needed: the listing supplies the description and the disabled flag, and the
    // get supplies the document text.
    auto items = Service()->ConfigurationList("Connector", "");
    EXPECT_TRUE(items);
    auto document = Service()->ConfigurationGet("Connector", "my-conn");
    EXPECT_TRUE(document);
    // A gtest assertion cannot return from a function that has a result, so this check prevents
    // reading a missing item. The empty value returned makes the caller's comparisons fail as
    // well.
    if (!items || items->size() != 1 || !document) return {};
    return StoredConfiguration{(*items)[0].Kind, (*items)[0].ID, (*items)[0].Description,
                               (*items)[0].Disabled, *document};
  }
};

// What goes back for ConnectorDocument("my-conn", ...): the compact written
// form, every metadata member present, with "disabled" set as given.
std::string RewrittenConnector(bool disabled) {
  // The tests compare this text exactly, so the order of the members matters, as does the
  // difference between null for annotations and labels and [] for expressions.
  return R"({"kind":"Connector","metadata":{"projectId":"","name":"my-conn","displayName":"",)"
         R"("description":"card","annotations":null,"labels":null,"disabled":)" +
         std::string(disabled ? "true" : "false") +
         R"(},"specVersion":"v1","selector":{"priority":50,"expressions":[]},)"
         R"("spec":{"library":"sandbox","configuration":"eyJtb2RlIjoiZHluYW1pYyJ9"}})";
}

TEST_F(EnableDisableTest, RewritesTheStoredDocumentAndAppliesItBack) {
  struct Case {
    const char* command;
    bool stored_disabled;
    bool want_disabled;
    std::string confirmation;
  };
  // The pairs cover both commands from both starting states, so the result must depend on the
  // command and not on toggling what was stored.
  const Case cases[] = {
      {"disable", false, true, "Config Connector my-conn DISABLED\n"},
      {"enable", true, false, "Config Connector my-conn ENABLED\n"},
      // Already in the wanted state: still rewritten and applied.
      {"enable", false, false, "Config Connector my-conn ENABLED\n"},
      {"disable", true, true, "Config Connector my-conn DISABLED\n"},
  };
  for (const Case& c : cases) {
    // Stored with a leading space, as the platform may hold any layout.
    const std::string stored = " " + ConnectorDocument("my-conn", c.stored_disabled);
    StartEmulator({{"Connector", "my-conn", "card", c.stored_disabled, stored}});
    // The extra argument after the ID must change nothing: neither an error nor a mention in the
    // confirmation.
    ProcessResult result = Loom({c.command, "Connector", "my-conn", "ignored"});
    EXPECT_EQ(result.out, "") << c.command;
    EXPECT_EQ(result.err, c.confirmation) << c.command;
    EXPECT_EQ(result.status, 0) << c.command;
    StoredConfiguration held = Held();
    EXPECT_EQ(held.Disabled, c.want_disabled) << c.command;
    // The leading space has gone, which shows that the document was written anew even where the
    // flag already had the wanted value.
    EXPECT_EQ(held.Document, RewrittenConnector(c.want_disabled)) << c.command;
  }
}

TEST_F(EnableDisableTest, RefusalsAndErrorsApplyNothingAndPrintNoConfirmation) {
  const std::string stored = ConnectorDocument("my-conn", false);
  struct Case {
    std::vector<std::string> emulator_flags;
    std::vector<std::string> args;
    std::string error;
  };
  // Lower-case "connector" is not found although "Connector" is stored under the same ID, so kinds
  // are looked up with their exact case.
  const Case cases[] = {
      {{"--refuse-apply-after", "0"},
       {"enable", "Connector", "my-conn"},
       "apply refused: this emulator accepts only 0 configurations"},
      {{},
       {"disable", "Connector", "other"},
       R"(rpc error: code = NotFound desc = no configuration of kind "Connector" with ID "other")"},
      {{},
       {"disable", "connector", "my-conn"},
       R"(rpc error: code = NotFound desc = no configuration of kind "connector" with ID "my-conn")"},
      {{"--fail-with", "Internal", "--fail-after", "1"},
       {"disable", "Connector", "my-conn"},
       "rpc error: code = Internal desc = failure scripted by --fail-with"},
  };
  for (const Case& c : cases) {
    StartEmulator({{"Connector", "my-conn", "card", false, stored}}, c.emulator_flags);
    ProcessResult result = Loom(c.args);
    EXPECT_EQ(result.out, "") << c.error;
    EXPECT_EQ(result.err, "Error: " + c.error + "\n");
    EXPECT_EQ(result.status, 255) << c.error;
    // Held() makes calls of its own, which an emulator told to fail could answer with an error, so
    // the document is read back only in the cases without flags.
    if (c.emulator_flags.empty()) {
      EXPECT_EQ(Held().Document, stored) << c.error;
    }
  }
}

TEST_F(EnableDisableTest, ArgumentsAndProjectKindsAreCheckedBeforeAnyCall) {
  // With this endpoint a call would end in a connection error, so getting exactly the messages
  // below shows that the arguments were rejected first.
  host_ = ClosedHost();
  struct Case {
    std::vector<std::string> args;
    bool help;
    std::string error;
  };
  // Missing arguments also print the command's help on standard output, while a refused kind
  // prints only the error. The refusal ignores case, as both "project" and "PROJECT" show.
  const Case cases[] = {
      {{"enable"}, true, "required arguments not supplied: kind id"},
      {{"enable", "Connector"}, true, "required arguments not supplied: kind id"},
      {{"disable", "Connector"}, true, "required arguments not supplied: kind id"},
      {{"enable", "project", "x"}, false, "cannot disable/enable kind: Project configs"},
      {{"disable", "PROJECT", "x"}, false, "cannot disable/enable kind: Project configs"},
  };
  for (const Case& c : cases) {
    ProcessResult result = Loom(c.args);
    EXPECT_EQ(result.out, c.help ? HelpOf(c.args[0]) : "") << c.error;
    EXPECT_EQ(result.err, "Error: " + c.error + "\n");
    EXPECT_EQ(result.status, 255);
  }
}

}  // namespace
}  // namespace loom::test
