// The generate command run as a user runs it: exact output and exit status.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

using test::ProcessResult;
using test::TempDir;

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

constexpr char kStripe[] =
    "{\n"
    "    \"kind\": \"Connector\",\n"
    "    \"metadata\": {\n"
    "        \"projectId\": \"change-me\",\n"
    "        \"name\": \"change-me\",\n"
    "        \"displayName\": \"\",\n"
    "        \"description\": \"\",\n"
    "        \"annotations\": null,\n"
    "        \"labels\": null,\n"
    "        \"disabled\": false\n"
    "    },\n"
    "    \"specVersion\": \"v1\",\n"
    "    \"selector\": {\n"
    "        \"priority\": 50,\n"
    "        \"expressions\": [\n"
    "            {\n"
    "                \"key\": \"charge.amount.currency\",\n"
    "                \"operator\": \"Equal\",\n"
    "                \"conversion\": \"\",\n"
    "                \"values\": [\n"
    "                    \"GBP\"\n"
    "                ]\n"
    "            }\n"
    "        ]\n"
    "    },\n"
    "    \"spec\": {\n"
    "        \"library\": \"stripe\",\n"
    "        \"configuration\": \"eyJhcGlLZXkiOiJjaGFuZ2UtbWUifQ==\"\n"
    "    }\n"
    "}\n";

constexpr char kStripeCompact[] =
    R"({"kind":"Connector","metadata":{"projectId":"change-me","name":"change-me","displayName":"",)"
    R"("description":"","annotations":null,"labels":null,"disabled":false},"specVersion":"v1","selector":)"
    R"({"priority":50,"expressions":[{"key":"charge.amount.currency","operator":"Equal","conversion":"",)"
    R"("values":["GBP"]}]},"spec":{"library":"stripe","configuration":"eyJhcGlLZXkiOiJjaGFuZ2UtbWUifQ=="}})"
    "\n";

class GenerateCommand : public ::testing::Test {
 protected:
  ProcessResult Loom(std::vector<std::string> args) const {
    args.insert(args.begin(), LOOM_BIN);
    test::ProcessOptions options;
    options.cwd = dir_.path().string();
    options.env["HOME"] = dir_.path().string();
    return test::RunProcess(args, options);
  }
  TempDir dir_;
};

TEST_F(GenerateCommand, ListsTheTemplatesInByteOrder) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"generate", "--list"}, {"generate", "-l", "--config", "nonsense", "-v", "v9"}}) {
    ProcessResult r = Loom(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, kList);
  }
}

TEST_F(GenerateCommand, PrintsTheDocument) {
  ProcessResult pretty = Loom({"generate", "-c", "con_stripe"});
  EXPECT_EQ(pretty.status, 0);
  EXPECT_EQ(pretty.out, "");
  EXPECT_EQ(pretty.err, kStripe);
  ProcessResult compact = Loom({"generate", "--pretty=false", "--config", "con_stripe"});
  EXPECT_EQ(compact.status, 0);
  EXPECT_EQ(compact.out, "");
  EXPECT_EQ(compact.err, kStripeCompact);
}

TEST_F(GenerateCommand, UnknownOrMissingTemplateShowsHelpFirst) {
  const std::string help = Loom({"generate", "--help"}).out;
  ASSERT_FALSE(help.empty());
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

TEST_F(GenerateCommand, UnknownVersionPrintsNoDocument) {
  ProcessResult r = Loom({"generate", "-c", "con_stripe", "-v", "v2"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: version mismatch\n");
}

// What generate prints, saved to a file, passes validate and clean as it is.
TEST_F(GenerateCommand, EveryTemplateValidatesAndIsClean) {
  std::vector<std::string> names;
  std::string list = Loom({"generate", "--list"}).err;
  size_t line_start = list.find('\n', list.find("---")) + 1;
  while (line_start < list.size()) {
    size_t end = list.find('\n', line_start);
    names.push_back(list.substr(line_start, list.find(' ', line_start) - line_start));
    line_start = end + 1;
  }
  ASSERT_EQ(names.size(), 26u);
  for (const std::string& name : names) {
    ProcessResult generated = Loom({"generate", "-c", name});
    ASSERT_EQ(generated.status, 0) << name << generated.err;
    ASSERT_EQ(generated.out, "");
    const std::string file = name + ".json";
    dir_.Write(file, generated.err);

    ProcessResult validated = Loom({"validate", "-f", file});
    EXPECT_EQ(validated.status, 0) << name;
    EXPECT_EQ(validated.err, "Validating:\n\t\u2705  OK\t" + file + "\n") << name;

    ProcessResult cleaned = Loom({"clean", "-f", file});
    EXPECT_EQ(cleaned.status, 0) << name;
    EXPECT_EQ(cleaned.err, "Cleaning:\n\t\u2705  NO CHANGE\t" + file + "\n") << name;
  }
}

}  // namespace
}  // namespace loom
