// The generate command run as a user runs it: exact output and exit status.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

using test::ProcessResult;
using test::TempDir;

// Runs the built program's generate command in a temporary directory and compares both output
// streams and the exit status with exact text. Each test goes through the fixture's Loom, which
// starts one process and returns what it printed. The list and the documents are expected on
// standard error with standard output empty; on a bad or missing template name, the help takes
// standard output and the error standard error. The table below is matched byte for byte, so a new
// template needs its row here, in byte order: con_payPalWPP precedes con_paysafe because 'P'
// (0x50) sorts before 's' (0x73).
constexpr char kList[] =
    "Template Name                 Description\n"
    "-----------------------------------------\n"
    "con_authorize                 Connector: Authorize.net\n"
    "con_brainTree                 Connector: Braintree\n"
    "con_cyberSource               Connector: Cybersource (fraud)\n"
    "con_maxMind                   Connector: MaxMind (fraud)\n"
    "con_payLoom                   Connector: PayLoom (fraud)\n"
    "con_payPalExpressCheckout     Connector: Paypal Express Checkout\n"
    "con_payPalWPP                 Connector: Paypal Website Payments Pro\n"
    "con_paysafe                   Connector: Paysafe\n"
    "con_pool                      Connector Pool\n"
    "con_qualPay                   Connector: QualPay\n"
    "con_sandbox                   Connector: PayLoom Sandbox\n"
    "con_stripe                    Connector: Stripe\n"
    "con_vindicia                  Connector: Vindicia\n"
    "con_worldPay                  Connector: Worldpay\n"
    "int_slack                     Integration: Slack\n"
    "pol_cascade                   Policy: Cascade\n"
    "pol_chargeExpiry              Policy: Charge Expiry\n"
    "pol_fraud                     Policy: Fraud\n"
    "pol_methodLock                Policy: Method Lock\n"
    "pol_methodUpgrade             Policy: Method Upgrade\n"
    "pol_methodVerify              Policy: Method Verify\n"
    "pol_sca                       Policy: SCA\n"
    "sch_initiator                 Schedule: Initiator\n"
    "sch_onDemand                  Schedule: OnDemand\n"
    "sch_refund                    Schedule: Refund\n"
    "sch_sequential                Schedule: Sequential\n";

class GenerateCommand : public ::testing::Test {
 protected:
  ProcessResult Loom(std::vector<std::string> args) const {
    // The list is a copy, so putting the program's path in front leaves the caller's arguments as
    // they were, and a test can loop over constant cases.
    args.insert(args.begin(), LOOM_BIN);
    test::ProcessOptions options;
    options.cwd = dir_.path().string();
    options.env["HOME"] = dir_.path().string();
    return test::RunProcess(args, options);
  }
  TempDir dir_;
};

// The second case adds a template name and a version that would each be refused without the list
// flag; the same table and status 0 show that listing wins before either is checked.
TEST_F(GenerateCommand, ListsTheTemplatesInByteOrder) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"generate", "--list"}, {"generate", "-l", "--config", "nonsense", "-v", "v9"}}) {
    ProcessResult r = Loom(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, kList);
  }
}

// The document is the one kept in tests/fixtures/templates/, pretty by
// default and compact on request, followed by a line feed.
TEST_F(GenerateCommand, PrintsTheDocument) {
  const std::string stripe = test::ReadFixture("templates/con_stripe.json");
  ProcessResult pretty = Loom({"generate", "-c", "con_stripe"});
  EXPECT_EQ(pretty.status, 0);
  EXPECT_EQ(pretty.out, "");
  EXPECT_EQ(pretty.err, stripe);
  ProcessResult compact = Loom({"generate", "--pretty=false", "--config", "con_stripe"});
  EXPECT_EQ(compact.status, 0);
  EXPECT_EQ(compact.out, "");
  // The compact form is derived from the same fixture, so one file settles both layouts.
  EXPECT_EQ(compact.err, test::WithoutLayout(stripe) + "\n");
}

TEST_F(GenerateCommand, UnknownOrMissingTemplateShowsHelpFirst) {
  const std::string help = Loom({"generate", "--help"}).out;
  // Without this check, an empty help text would equal the empty output of a command that showed
  // no help, and the cases below would pass for nothing.
  ASSERT_FALSE(help.empty());
  // Names are matched by letter case, so con_Stripe is refused although con_stripe exists. The
  // error for an unknown name ends with two line feeds, the one for a missing name with one.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"generate"}, "Error: you must specify a config to generate\n"},
      {{"generate", "-c", "nonsense"}, "Error: 'nonsense' is not a valid config\n\n"},
      {{"generate", "-c", "con_Stripe"}, "Error: 'con_Stripe' is not a valid config\n\n"},
  };
  for (const auto& [args, error] : cases) {
    ProcessResult r = Loom(args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, help);
    EXPECT_EQ(r.err, error);
  }
}

// The template name is a valid one, so the version alone causes the refusal. Unlike a bad name, it
// brings no help text.
TEST_F(GenerateCommand, UnknownVersionPrintsNoDocument) {
  ProcessResult r = Loom({"generate", "-c", "con_stripe", "-v", "v2"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: version mismatch\n");
}

}  // namespace
}  // namespace loom
