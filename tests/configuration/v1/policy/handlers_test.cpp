/*
 * Checks the eight policy kinds: their record tables, their handler rows, the findings for good
 * and bad bodies, and what some getters return for unset members. Bodies go through CheckBodies by
 * kind name. Findings from field rules carry a Spec path, while a body that fails to decode gives
 * a single finding under "json". The getter checks build records directly, with no JSON involved.
 */
#include "configuration/v1/policy/handlers.h"

#include <gtest/gtest.h>

#include "configuration/v1/body_checks.h"
#include "configuration/v1/policy/cascade_policy.h"
#include "configuration/v1/policy/charge_expiry_policy.h"
#include "configuration/v1/policy/fraud_policy.h"
#include "configuration/v1/policy/method_lock_policy.h"
#include "configuration/v1/policy/method_refresh_policy.h"
#include "configuration/v1/policy/method_upgrade_policy.h"
#include "configuration/v1/policy/method_verify_policy.h"
#include "configuration/v1/policy/sca_policy.h"
#include "support/record_checks.h"

namespace loom {
namespace {

using test::BodyCase;
using test::CheckBodies;

TEST(PolicyKinds, RecordTables) {
  test::CheckRecordTable<ScaPolicy>();
  test::CheckRecordTable<FraudPolicy>();
  test::CheckRecordTable<ChargeExpiryPolicy>();
  test::CheckRecordTable<MethodUpgradePolicy>();
  test::CheckRecordTable<CascadeRule>();
  test::CheckRecordTable<CascadePolicy>();
  test::CheckRecordTable<MethodLockPolicy>();
  test::CheckRecordTable<MethodVerifyPolicy>();
  test::CheckRecordTable<MethodRefreshPolicy>();
}

TEST(PolicyKinds, HandlerRows) {
  const char* kinds[] = {"PolicySCA",     "PolicyFraud",      "PolicyChargeExpiry", "PolicyMethodUpgrade",
                         "PolicyCascade", "PolicyMethodLock", "PolicyMethodVerify", "PolicyMethodRefresh"};
  auto rows = policy::GetHandlers();
  // Fatal because kinds has eight entries: i = 15 gives kinds[7], and a row 16 would read past the
  // end.
  ASSERT_EQ(rows.size(), 16u);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Kind, kinds[i / 2]);
    EXPECT_EQ(rows[i].Version, i % 2 == 0 ? "_DEFAULT_" : "v1");
    EXPECT_EQ(rows[i].handler()->GetKind(), kinds[i / 2]);
  }
}

TEST(PolicyKinds, Sca) {
  // Has no opening brace and ends in a comma; shouldAuthOnError is left out so that each case can
  // decide it.
  const std::string kAll = R"("requireSca":false,"shouldIdentify":true,"shouldChallengeOptional":false,)";
  // A required switch must be present and not null, so false passes and null fails.
  // shouldByPassChallenge may be left out, but when given it must match in case: "cascade" passes
  // and "Cascade" does not.
  CheckBodies(
      "PolicySCA",
      {
          {"{" + kAll + R"("shouldAuthOnError":false})", {}},
          {"{" + kAll + R"("shouldByPassChallenge":"cascade","shouldAuthOnError":null})",
           {{"Spec.ShouldAuthOnError", "ShouldAuthOnError is a required field"}}},
          {"{" + kAll + R"("shouldByPassChallenge":"Cascade","shouldAuthOnError":true})",
           {{"Spec.ShouldByPassChallenge", "ShouldByPassChallenge must be one of [cascade current]"}}},
          {R"({"shouldChallenge3dSecureV1":true})",
           {{"Spec.RequireSca", "RequireSca is a required field"},
            {"Spec.ShouldIdentify", "ShouldIdentify is a required field"},
            {"Spec.ShouldChallengeOptional", "ShouldChallengeOptional is a required field"},
            {"Spec.ShouldAuthOnError", "ShouldAuthOnError is a required field"}}},
      });
  ScaPolicy sca;
  // Unset switches do not all read alike: these three fall back to false, ShouldAuthOnError to
  // true.
  EXPECT_FALSE(sca.GetScaRequired() || sca.GetShouldIdentify() || sca.GetShouldChallengeOptional());
  EXPECT_TRUE(sca.GetShouldAuthOnError());
  sca.ShouldAuthOnError = false;
  sca.RequireSca = true;
  EXPECT_FALSE(sca.GetShouldAuthOnError());
  EXPECT_TRUE(sca.GetScaRequired());
  // The 3-D Secure v1 switch is left out while false.
  EXPECT_EQ(test::RewriteBody("PolicySCA", "{}"),
            R"({"requireSca":null,"shouldIdentify":null,"shouldChallengeOptional":null,)"
            R"("shouldByPassChallenge":"","shouldAuthOnError":null})");
}

TEST(PolicyKinds, FraudExpiryUpgradeLockRefresh) {
  // An absent list and an empty one give the same finding. Entries are checked one by one and
  // reported by index, and an empty entry counts as not lowercase, hence findings at [1] and [2]
  // but none for "ok" at [0].
  CheckBodies("PolicyFraud",
              {
                  {R"({"connectorIDs":["maxmind-1"],"checkTime":"ondemand","checkType":"failover"})", {}},
                  {R"({"connectorIDs":[],"checkTime":"preauth-every","checkType":"all"})",
                   {{"Spec.ConnectorIDs", "ConnectorIDs must contain at least 1 item"}}},
                  {R"({"connectorIDs":["ok","Not-Ok",""],"checkTime":"auth-success","checkType":"All"})",
                   {{"Spec.ConnectorIDs[1]", "ConnectorIDs[1] must be a lowercase string"},
                    {"Spec.ConnectorIDs[2]", "ConnectorIDs[2] must be a lowercase string"},
                    {"Spec.CheckType", "CheckType must be one of [all failover]"}}},
                  {R"({"checkTime":"preauth-first","checkType":"all"})",
                   {{"Spec.ConnectorIDs", "ConnectorIDs must contain at least 1 item"}}},
              });
  // Zero is the lowest value allowed for both members. 1.5 and 1e9 fail in decoding and not in a
  // field rule, so the finding sits under "json". 1e9 is a whole number, yet its exponent form is
  // refused, and the message prints it in full.
  CheckBodies("PolicyChargeExpiry",
              {
                  {R"({"timeout":0,"attempts":0})", {}},
                  {R"({"timeout":-1,"attempts":-1})",
                   {{"Spec.Timeout", "Timeout must be 0 or greater"},
                    {"Spec.Attempts", "Attempts must be 0 or greater"}}},
                  {R"({"timeout":1.5})",
                   {{"json",
                     "json: cannot unmarshal number 1.5 into field PolicyChargeExpiry.timeout of type "
                     "duration in nanoseconds"}}},
                  {R"({"attempts":1e9})",
                   {{"json",
                     "json: cannot unmarshal number 1000000000 into field PolicyChargeExpiry.attempts of "
                     "type int64"}}},
              });
  CheckBodies("PolicyMethodUpgrade", {
                                         {R"({"extendExpiry":false})", {}},
                                         {"{}", {{"Spec.ExtendExpiry", "ExtendExpiry is a required field"}}},
                                     });
  CheckBodies("PolicyMethodLock",
              {
                  {R"({"duration":0,"reason":""})", {}},
                  {R"({"duration":-5})", {{"Spec.Duration", "Duration must be 0 or greater"}}},
              });
  // Only the length counts here, so capitals pass, unlike in the connectorID of
  // PolicyMethodVerify.
  CheckBodies("PolicyMethodRefresh",
              {
                  {R"({"connectorID":"ABC"})", {}},
                  {R"({"connectorID":""})",
                   {{"Spec.ConnectorID", "ConnectorID must be at least 1 character in length"}}},
              });
  MethodUpgradePolicy upgrade;
  EXPECT_FALSE(upgrade.GetExtendExpiry());
}

TEST(PolicyKinds, CascadeRulesAreCountedButNotWalked) {
  // The list needs one entry, but the members of an entry are not checked: a library in mixed case
  // and an empty response code both pass.
  CheckBodies("PolicyCascade",
              {
                  {R"({"rules":[{"library":"Stripe","originalResponseCode":""}]})", {}},
                  {R"({"rules":[]})", {{"Spec.Rules", "Rules must contain at least 1 item"}}},
                  {"{}", {{"Spec.Rules", "Rules must contain at least 1 item"}}},
              });
  CascadeRule rule;
  // An unset Cascade reads as true; only a stored false turns it off.
  EXPECT_TRUE(rule.GetCascade());
  rule.Cascade = false;
  EXPECT_FALSE(rule.GetCascade());
}

TEST(PolicyKinds, MethodVerify) {
  // amount is pasted in as a raw number, while currency gets its quotes here.
  auto spec = [](const std::string& amount, const std::string& currency) {
    return R"({"verifyMethodOnTokenization":true,"amount":)" + amount + R"(,"amountCurrency":")" + currency +
           R"(","connectorID":"stripe-1"})";
  };
  // 1 is the smallest amount accepted. The last case has two findings and none for the currency,
  // so ARS passes.
  CheckBodies("PolicyMethodVerify",
              {
                  {spec("1", "GBP"), {}},
                  {spec("100", "VND"), {}},
                  {spec("0", "GBP"), {{"Spec.Amount", "Amount must be 1 or greater"}}},
                  {R"({"amount":1,"amountCurrency":"ARS","connectorID":"Stripe"})",
                   {{"Spec.VerifyMethodOnTokenization", "VerifyMethodOnTokenization is a required field"},
                    {"Spec.ConnectorID", "ConnectorID must be a lowercase string"}}},
              });
  // Currency codes match in case, so "gbp" fails where "GBP" passes.
  auto result = test::ValidateBody("PolicyMethodVerify", spec("1", "gbp"));
  ASSERT_EQ(result.size(), 1u);
  const std::string& message = result.at("Spec.AmountCurrency");
  EXPECT_TRUE(message.starts_with("AmountCurrency must be one of [ARS AUD AZN BHD BYR ")) << message;
  EXPECT_TRUE(message.ends_with(" AED UYU USD VEF VND]")) << message;
  // Counts the codes without listing them: five spaces stand before the bracket and 83 separate
  // the codes, so 84 codes are expected. Adding or removing one currency changes the 83 by one.
  EXPECT_EQ(std::count(message.begin(), message.end(), ' '), 5 + 83) << message;
}

}  // namespace
}  // namespace loom
