/*
 * Checks the five scheduler kinds: their record tables, their handler rows and the findings their
 * bodies give. Many cases start from one valid attempt text or schedule text and change a single
 * part, so a finding can be traced to that change. Schedules are tried alone under "schedule" and
 * as values of a map with numbered keys. Rule findings carry a Spec path made of record names,
 * while decoding failures come under "json" and name JSON members.
 */
#include "configuration/v1/scheduler/handlers.h"

#include <gtest/gtest.h>

#include "configuration/v1/body_checks.h"
#include "configuration/v1/scheduler/initiator.h"
#include "configuration/v1/scheduler/on_demand.h"
#include "configuration/v1/scheduler/on_trigger.h"
#include "configuration/v1/scheduler/refund.h"
#include "configuration/v1/scheduler/sequential.h"
#include "support/record_checks.h"

namespace loom {
namespace {

using test::CheckBodies;

// A valid attempt configuration and schedule, with a placeholder for changes.
const std::string kAttempt =
    R"({"poolType":"single","methodSelector":"primary","connectorLimit":0,"methodLimit":0,"cascadeDelay":0,)"
    R"("overridePoolConnectorIDs":null})";

// Builds a whole schedule object. extra goes in just before the closing brace, so it must bring
// its own leading comma; attempt is pasted in as raw JSON.
std::string ScheduleWith(const std::string& extra = "", const std::string& attempt = kAttempt) {
  return R"({"attemptConfig":)" + attempt +
         R"(,"timeDelay":0,"timeDelayOrigin":"initialisation","timeDelaySync":"Earliest","timeSyncHour":0,)"
         R"("timeSyncZone":"UTC")" +
         extra + "}";
}

TEST(SchedulerKinds, RecordTables) {
  test::CheckRecordTable<AttemptConfig>();
  test::CheckRecordTable<Schedule>();
  test::CheckRecordTable<ScheduleRefund>();
  test::CheckRecordTable<Initiator>();
  test::CheckRecordTable<Sequential>();
  test::CheckRecordTable<OnDemand>();
  test::CheckRecordTable<OnTrigger>();
  test::CheckRecordTable<Refund>();
}

TEST(SchedulerKinds, HandlerRows) {
  const char* kinds[] = {"Initiator", "SchedulerSequential", "SchedulerOnDemand", "SchedulerRefund",
                         "SchedulerOnTrigger"};
  auto rows = scheduler::GetHandlers();
  // Fatal because kinds has five entries, enough for ten rows at i / 2.
  ASSERT_EQ(rows.size(), 10u);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Kind, kinds[i / 2]);
    EXPECT_EQ(rows[i].Version, i % 2 == 0 ? "_DEFAULT_" : "v1");
    EXPECT_EQ(rows[i].handler()->GetKind(), kinds[i / 2]);
  }
}

TEST(SchedulerKinds, Initiator) {
  // Open after a comma: a case using it adds attemptConfig and closes the object.
  const std::string head = R"({"type":"auth","initialConnector":"config",)";
  // cascadeDelay must be present, though 0 is enough, while both limits may be absent;
  // connectorLimit passes at 1000 and fails at 1001. The override list may be null, empty or
  // absent, but its entries are checked by index, and an empty text counts as not lowercase. A
  // null or absent attemptConfig gives one finding and none for its members.
  CheckBodies(
      "Initiator",
      {
          {head + R"("attemptConfig":)" + kAttempt + "}", {}},
          {head + R"("attemptConfig":null})", {{"Spec.AttemptConfig", "AttemptConfig is a required field"}}},
          {R"({"type":"Auth"})",
           {{"Spec.Type", "Type must be one of [auth renewal capture]"},
            {"Spec.InitialConnector", "InitialConnector is a required field"},
            {"Spec.AttemptConfig", "AttemptConfig is a required field"}}},
          {head + R"("attemptConfig":{"poolType":"cascade","methodSelector":"all-backup"}})",
           {{"Spec.AttemptConfig.CascadeDelay", "CascadeDelay is a required field"}}},
          {head + R"("attemptConfig":{"poolType":"failover","methodSelector":"backup","cascadeDelay":-1,)"
                  R"("connectorLimit":1001,"methodLimit":-1,"overridePoolConnectorIDs":["a","","B"]}})",
           {{"Spec.AttemptConfig.CascadeDelay", "CascadeDelay must be 0 or greater"},
            {"Spec.AttemptConfig.ConnectorLimit", "ConnectorLimit must be 1,000 or less"},
            {"Spec.AttemptConfig.MethodLimit", "MethodLimit must be 0 or greater"},
            {"Spec.AttemptConfig.OverridePoolConnectorIDs[1]",
             "OverridePoolConnectorIDs[1] must be a lowercase string"},
            {"Spec.AttemptConfig.OverridePoolConnectorIDs[2]",
             "OverridePoolConnectorIDs[2] must be a lowercase string"}}},
          {head + R"("attemptConfig":{"poolType":"single","methodSelector":"all","cascadeDelay":0,)"
                  R"("connectorLimit":1000,"overridePoolConnectorIDs":[]}})",
           {}},
      });
}

TEST(SchedulerKinds, OnDemandAndOnTrigger) {
  // Both kinds hold one schedule under the same member name, so the same bodies must give the same
  // findings.
  for (const char* kind : {"SchedulerOnDemand", "SchedulerOnTrigger"}) {
    // The findings for {} do not mention timeDelay or timeSyncHour, because those numbers may be
    // absent; cascadeDelay may not.
    CheckBodies(
        kind,
        {
            {R"({"schedule":)" + ScheduleWith() + "}", {}},
            // An absent schedule is an empty one, whose own rules then fail.
            {"{}",
             {{"Spec.Schedule.AttemptConfig.PoolType", "PoolType must be one of [single failover cascade]"},
              {"Spec.Schedule.AttemptConfig.MethodSelector",
               "MethodSelector must be one of [primary backup all all-backup]"},
              {"Spec.Schedule.AttemptConfig.CascadeDelay", "CascadeDelay is a required field"},
              {"Spec.Schedule.TimeDelayOrigin",
               "TimeDelayOrigin must be one of [initialisation last-failure]"},
              {"Spec.Schedule.TimeDelaySync", "TimeDelaySync must be one of [None Earliest Latest Closest]"},
              {"Spec.Schedule.TimeSyncZone", "TimeSyncZone must be one of [ULT UTC CIT]"}}},
        });
  }
}

TEST(SchedulerKinds, ScheduleRules) {
  // Rewrites one member of a valid schedule: with("timeSyncHour", "24") turns "timeSyncHour":0
  // into "timeSyncHour":24 and leaves the rest as it was. value is raw JSON, so texts need their
  // own quotes.
  auto with = [](const std::string& field, const std::string& value) {
    std::string schedule = ScheduleWith();
    // The closing quote and colon are part of the search, so "timeDelay" does not match
    // "timeDelayOrigin". A name that is not in the text gives npos, and replace then throws.
    size_t at = schedule.find("\"" + field + "\":");
    // The old value ends at the next comma or brace, so this suits plain values only: for
    // attemptConfig it would stop inside the nested object.
    size_t end = schedule.find_first_of(",}", at);
    return R"({"schedule":)" + schedule.replace(at, end - at, "\"" + field + "\":" + value) + "}";
  };
  // 23 is the last hour accepted, and names match in case: "None" passes, "none" fails. A delay of
  // -1 decodes and then breaks a rule, while 1.5 does not decode at all, so its finding is under
  // "json" with the full member path.
  CheckBodies(
      "SchedulerOnTrigger",
      {
          {with("timeSyncHour", "23"), {}},
          {with("timeSyncHour", "24"), {{"Spec.Schedule.TimeSyncHour", "TimeSyncHour must be 23 or less"}}},
          {with("timeSyncHour", "-1"), {{"Spec.Schedule.TimeSyncHour", "TimeSyncHour must be 0 or greater"}}},
          {with("timeDelaySync", "\"None\""), {}},
          {with("timeDelaySync", "\"none\""),
           {{"Spec.Schedule.TimeDelaySync", "TimeDelaySync must be one of [None Earliest Latest Closest]"}}},
          {with("timeSyncZone", "\"utc\""),
           {{"Spec.Schedule.TimeSyncZone", "TimeSyncZone must be one of [ULT UTC CIT]"}}},
          {with("timeDelay", "-1"), {{"Spec.Schedule.TimeDelay", "TimeDelay must be 0 or greater"}}},
          {with("timeDelay", "1.5"),
           {{"json",
             "json: cannot unmarshal number 1.5 into field SchedulerOnTrigger.schedule.timeDelay of "
             "type duration in nanoseconds"}}},
          {with("timeSyncHour", "1e9"),
           {{"json",
             "json: cannot unmarshal number 1000000000 into field "
             "SchedulerOnTrigger.schedule.timeSyncHour of type int64"}}},
      });
}

TEST(SchedulerKinds, NumberedSchedules) {
  const std::string good = ScheduleWith();
  // The empty first argument is there to reach the second. cascadeDelay is the one wrong member,
  // so a single finding is expected.
  const std::string bad =
      ScheduleWith("", R"({"poolType":"single","methodSelector":"primary","cascadeDelay":-1})");
  // Keys must be whole numbers, and negative ones are accepted; "first" fails in decoding. An
  // empty map and null give the same finding. In the last case the good schedule under key 10 adds
  // no finding.
  CheckBodies("SchedulerSequential",
              {
                  {R"({"schedules":{"0":)" + good + R"(,"-1":)" + good + "}}", {}},
                  {R"({"schedules":{}})", {{"Spec.Schedules", "Schedules must contain at least 1 item"}}},
                  {R"({"schedules":null})", {{"Spec.Schedules", "Schedules must contain at least 1 item"}}},
                  {R"({"schedules":{"first":)" + good + "}}",
                   {{"json",
                     "json: cannot unmarshal map key \"first\" into field SchedulerSequential.schedules: "
                     "expected a whole number"}}},
                  {R"({"schedules":{"10":)" + good + R"(,"1":)" + bad + "}}",
                   {{"Spec.Schedules[1].AttemptConfig.CascadeDelay", "CascadeDelay must be 0 or greater"}}},
              });
  // The brackets hold the map key and not a position: the bad entry comes second, at position 1,
  // but is reported as [2].
  CheckBodies("SchedulerRefund",
              {
                  {R"({"schedules":{"0":{"timeDelay":3600000000000}}})", {}},
                  {R"({"schedules":{}})", {{"Spec.Schedules", "Schedules must contain at least 1 item"}}},
                  {R"({"schedules":{"1":{"timeDelay":0},"2":{"timeDelay":-1}}})",
                   {{"Spec.Schedules[2].TimeDelay", "TimeDelay must be 0 or greater"}}},
              });
  // Keys are written as texts in text order, leading zeros dropped; an hour
  // is written in nanoseconds.
  EXPECT_EQ(test::RewriteBody("SchedulerRefund",
                              R"({"schedules":{"2":{},"010":{"timeDelay":3600000000000},"-1":{}}})"),
            R"({"schedules":{"-1":{"timeDelay":0},"10":{"timeDelay":3600000000000},"2":{"timeDelay":0}}})");
}

}  // namespace
}  // namespace loom
