#pragma once

// The body of an "Integration.Slack" document: what a Slack workspace grants
// when the integration is installed. The access token is a secret carried in
// the document like connector credentials.

#include <optional>
#include <string>
#include <string_view>

#include "configuration/object/specification.h"
#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// The incoming webhook of a Slack installation.
struct SlackWebhook {
  std::string Url;
  std::string Channel;
  std::string ConfigurationUrl;

  static constexpr std::string_view kRecordName = "SlackWebhook";
  /// The webhook's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(SlackWebhook, Url, "url", "required", "The address that posts messages to the channel"),
        LOOM_FIELD(SlackWebhook, Channel, "channel", "required", "The channel that the webhook posts to"),
        LOOM_FIELD(SlackWebhook, ConfigurationUrl, "configurationUrl", "required",
                   "The address of the webhook's settings in Slack"));
    return fields;
  }
};

/// A Slack integration.
struct Slack : SpecificationOf<Slack> {
  std::string AccessToken;
  List<std::string> Scopes;
  std::string TeamName;
  std::string TeamID;
  std::optional<SlackWebhook> Webhook;
  std::optional<bool> TransactionNotifications;

  static constexpr std::string_view kRecordName = "Slack";
  /// The integration's field table, in written order.
  static const auto& Fields() {
    static const auto fields =
        MakeFields(LOOM_SECURE_FIELD(Slack, AccessToken, "accessToken", "required",
                                     "The access token Slack granted when the integration was installed"),
                   LOOM_FIELD(Slack, Scopes, "scopes", "-", "The permissions Slack granted to the token"),
                   LOOM_FIELD(Slack, TeamName, "teamName", "required", "The name of the Slack workspace"),
                   LOOM_FIELD(Slack, TeamID, "teamID", "required", "The ID of the Slack workspace"),
                   LOOM_FIELD(Slack, Webhook, "webhook", "required",
                              "The incoming webhook that Slack created for the integration"),
                   LOOM_FIELD(Slack, TransactionNotifications, "transactionNotifications", "required",
                              "Whether transactions are posted to the channel"));
    return fields;
  }

  /// Always "Integration.Slack".
  Kind GetKind() const override { return "Integration.Slack"; }
  /// Always "v1".
  std::string GetVersion() const override { return "v1"; }

  /// Whether transactions are posted to the channel; true when unset.
  bool GetTransactionNotifications() const { return TransactionNotifications.value_or(true); }
};

}  // namespace loom
