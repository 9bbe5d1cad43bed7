/*
 * Checks the Slack integration kind: its record tables, its two handler rows, the findings for
 * accepted and refused bodies, and how absent members are written back and read. The JSON cases
 * are built from shared text pieces, while the getter checks work on a record made directly.
 */
#include "configuration/v1/integration/handlers.h"

#include <gtest/gtest.h>

#include "configuration/v1/body_checks.h"
#include "configuration/v1/integration/slack.h"
#include "support/record_checks.h"

namespace loom {
namespace {

TEST(IntegrationKinds, RecordTables) {
  test::CheckRecordTable<SlackWebhook>();
  test::CheckRecordTable<Slack>();
}

TEST(IntegrationKinds, HandlerRows) {
  auto rows = integration::GetHandlers();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Kind, "Integration.Slack");
  EXPECT_EQ(rows[0].Version, "_DEFAULT_");
  EXPECT_EQ(rows[1].Kind, "Integration.Slack");
  EXPECT_EQ(rows[1].Version, "v1");
  EXPECT_EQ(rows[1].handler()->GetKind(), "Integration.Slack");
}

TEST(IntegrationKinds, Slack) {
  // Left open after a comma, so each case must add at least one member and the closing brace.
  const std::string head = R"({"accessToken":"xoxb","teamName":"t","teamID":"T1",)";
  const std::string hook = R"("webhook":{"url":"u","channel":"c","configurationUrl":"cu"})";
  // For the notifications switch, required means present, so false passes, but an empty
  // configurationUrl fails like an absent one. A null webhook gives one finding, with nothing
  // reported for the fields inside it. Scopes may be absent, empty or in capitals.
  test::CheckBodies(
      "Integration.Slack",
      {
          {head + hook + R"(,"transactionNotifications":false,"scopes":["any","LIST"]})", {}},
          {head + hook + R"(,"transactionNotifications":true,"scopes":[]})", {}},
          {head + hook + "}",
           {{"Spec.TransactionNotifications", "TransactionNotifications is a required field"}}},
          {head + R"("webhook":null,"transactionNotifications":true})",
           {{"Spec.Webhook", "Webhook is a required field"}}},
          {head + R"("webhook":{"url":"u","configurationUrl":""},"transactionNotifications":true})",
           {{"Spec.Webhook.Channel", "Channel is a required field"},
            {"Spec.Webhook.ConfigurationUrl", "ConfigurationUrl is a required field"}}},
          {"{}",
           {{"Spec.AccessToken", "AccessToken is a required field"},
            {"Spec.TeamName", "TeamName is a required field"},
            {"Spec.TeamID", "TeamID is a required field"},
            {"Spec.Webhook", "Webhook is a required field"},
            {"Spec.TransactionNotifications", "TransactionNotifications is a required field"}}},
      });
  // An absent switch or list is written as null, not as false or [], so unset stays distinct from
  // a given value.
  EXPECT_EQ(test::RewriteBody("Integration.Slack", "{}"),
            R"({"accessToken":"","scopes":null,"teamName":"","teamID":"","webhook":null,)"
            R"("transactionNotifications":null})");
  Slack slack;
  // An unset switch reads as true; only a stored false turns it off.
  EXPECT_TRUE(slack.GetTransactionNotifications());
  slack.TransactionNotifications = false;
  EXPECT_FALSE(slack.GetTransactionNotifications());
}

}  // namespace
}  // namespace loom
