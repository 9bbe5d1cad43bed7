// The bodies of the templates of every kind other than "Connector".

#include <optional>
#include <string>
#include <vector>

#include "configuration/templates/templates.h"
#include "configuration/v1/connector/pool.h"
#include "configuration/v1/integration/slack.h"
#include "configuration/v1/policy/cascade_policy.h"
#include "configuration/v1/policy/charge_expiry_policy.h"
#include "configuration/v1/policy/fraud_policy.h"
#include "configuration/v1/policy/method_lock_policy.h"
#include "configuration/v1/policy/method_upgrade_policy.h"
#include "configuration/v1/policy/method_verify_policy.h"
#include "configuration/v1/policy/sca_policy.h"
#include "configuration/v1/scheduler/initiator.h"
#include "configuration/v1/scheduler/on_demand.h"
#include "configuration/v1/scheduler/refund.h"
#include "configuration/v1/scheduler/sequential.h"

namespace loom::templates {
namespace {

// This file's own copy, initialised at program start like any namespace-scope string, so the
// builders here must not run before that.
const std::string kP(kPlaceholder);

// The schedule of the scheduler templates: one connector, the primary
// method, no delay.
Schedule SampleSchedule() {
  // OnDemand and Sequential both use this schedule, so a change here alters two templates. Refund
  // has its own schedule type, and Initiator fills an AttemptConfig of its own with the pool type
  // "cascade" instead of "single".
  Schedule schedule;
  schedule.AttemptConfig.PoolType = "single";
  schedule.AttemptConfig.MethodSelector = "primary";
  schedule.AttemptConfig.CascadeDelay = Duration{0};
  schedule.TimeDelayOrigin = "initialisation";
  schedule.TimeDelaySync = "Earliest";
  schedule.TimeSyncZone = "UTC";
  return schedule;
}

}  // namespace

std::unique_ptr<Specification> ConnectorPool() {
  auto pool = std::make_unique<Pool>();
  pool->Restriction = "unrestricted";
  PoolItem item;
  item.ConnectorID = kP;
  // One item is enough to show the shape of an entry; a user repeats it for each further
  // connector.
  pool->Connectors = std::vector<PoolItem>{item};
  return pool;
}

std::unique_ptr<Specification> SlackIntegration() {
  auto slack = std::make_unique<Slack>();
  slack->AccessToken = kP;
  slack->TeamName = kP;
  slack->TeamID = kP;
  // The three values go in by position. They are all the same text, so a mistake in their order
  // would not show in the generated document.
  slack->Webhook = SlackWebhook{kP, kP, kP};
  slack->TransactionNotifications = false;
  return slack;
}

std::unique_ptr<Specification> CascadePolicy() {
  // The loom:: prefix is needed: inside this namespace the plain name CascadePolicy means the
  // builder function, which hides the type. The same holds for the later builders named after
  // their type, but not for Pool and Slack, whose builders have other names.
  auto policy = std::make_unique<loom::CascadePolicy>();
  CascadeRule rule;
  rule.Library = kP;
  rule.OriginalResponseCode = kP;
  policy->Rules = std::vector<CascadeRule>{rule};
  return policy;
}

// The body is a default record, so the sample values of this template are whatever defaults the
// type declares.
std::unique_ptr<Specification> ChargeExpiryPolicy() { return std::make_unique<loom::ChargeExpiryPolicy>(); }

std::unique_ptr<Specification> FraudPolicy() {
  auto policy = std::make_unique<loom::FraudPolicy>();
  policy->ConnectorIDs = std::vector<std::string>{kP};
  policy->CheckTime = "preauth-first";
  policy->CheckType = "all";
  return policy;
}

std::unique_ptr<Specification> MethodLockPolicy() {
  auto policy = std::make_unique<loom::MethodLockPolicy>();
  // A plain number here, unlike the Duration{0} value given to the cascade delay in the schedules.
  policy->Duration = 1;
  policy->Reason = kP;
  return policy;
}

std::unique_ptr<Specification> MethodUpgradePolicy() {
  auto policy = std::make_unique<loom::MethodUpgradePolicy>();
  policy->ExtendExpiry = false;
  return policy;
}

std::unique_ptr<Specification> MethodVerifyPolicy() {
  auto policy = std::make_unique<loom::MethodVerifyPolicy>();
  policy->VerifyMethodOnTokenization = false;
  policy->Amount = 100;
  // Agrees with the selector from buildSelector, which limits the generated configuration to
  // charges in GBP; change the two together to keep the sample consistent.
  policy->AmountCurrency = "GBP";
  policy->ConnectorID = kP;
  return policy;
}

std::unique_ptr<Specification> ScaPolicy() {
  auto policy = std::make_unique<loom::ScaPolicy>();
  policy->RequireSca = false;
  policy->ShouldIdentify = false;
  policy->ShouldChallengeOptional = false;
  policy->ShouldAuthOnError = false;
  // Takes a word, not a boolean like the settings around it, despite the similar name.
  policy->ShouldByPassChallenge = "cascade";
  policy->ShouldChallenge3dSecureV1 = false;
  return policy;
}

std::unique_ptr<Specification> Initiator() {
  auto initiator = std::make_unique<loom::Initiator>();
  initiator->Type = "auth";
  initiator->InitialConnector = "config";
  AttemptConfig attempt;
  attempt.PoolType = "cascade";
  attempt.MethodSelector = "primary";
  attempt.CascadeDelay = Duration{0};
  attempt.OverridePoolConnectorIDs = std::vector<std::string>{};
  // Replaces the whole attempt configuration, so any default that the initiator held there is lost
  // and the fields not set above come from a new AttemptConfig.
  initiator->AttemptConfig = std::move(attempt);
  return initiator;
}

std::unique_ptr<Specification> OnDemand() {
  auto on_demand = std::make_unique<loom::OnDemand>();
  on_demand->Schedule = SampleSchedule();
  return on_demand;
}

std::unique_ptr<Specification> Refund() {
  auto refund = std::make_unique<loom::Refund>();
  // One entry under key 0 with a default refund schedule. Keys are unique, so a second sample
  // entry would need another number; one repeating 0 would be dropped.
  refund->Schedules = std::map<int64_t, ScheduleRefund>{{0, ScheduleRefund{}}};
  return refund;
}

std::unique_ptr<Specification> Sequential() {
  auto sequential = std::make_unique<loom::Sequential>();
  // Uses the same map form as the refund template, but the entry at key 0 is the filled-in sample
  // schedule, not a default one.
  sequential->Schedules = std::map<int64_t, Schedule>{{0, SampleSchedule()}};
  return sequential;
}

}  // namespace loom::templates
