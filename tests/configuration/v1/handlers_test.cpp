/*
 * Checks that the joined handler list holds its 16 kinds in a fixed order, two rows to a kind, and
 * that calling a row's handler builds a fresh record of that kind.
 */
#include "configuration/v1/handlers.h"

#include <gtest/gtest.h>

namespace loom {
namespace {

TEST(V1Handlers, JoinsTheGroupsInOrder) {
  const char* kinds[] = {
      "Initiator",          "SchedulerSequential", "SchedulerOnDemand",   "SchedulerRefund",
      "SchedulerOnTrigger", "Connector",           "ConnectorPool",       "PolicySCA",
      "PolicyFraud",        "PolicyChargeExpiry",  "PolicyMethodUpgrade", "PolicyCascade",
      "PolicyMethodLock",   "PolicyMethodVerify",  "PolicyMethodRefresh", "Integration.Slack"};
  auto rows = v1::GetHandlers();
  ASSERT_EQ(rows.size(), 32u);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    // Neighbouring rows share a kind: i = 30 and 31 both give kinds[15].
    EXPECT_EQ(rows[i].Kind, kinds[i / 2]);
    EXPECT_EQ(rows[i].Version, i % 2 == 0 ? "_DEFAULT_" : "v1");
    ASSERT_NE(rows[i].handler, nullptr);
    auto a = rows[i].handler();
    auto b = rows[i].handler();
    EXPECT_NE(a.get(), b.get());  // a new record each time
    EXPECT_EQ(a->GetKind(), rows[i].Kind);
    // The "_DEFAULT_" rows build v1 records too, so this is not compared with the row's own
    // Version.
    EXPECT_EQ(a->GetVersion(), "v1");
  }
}

}  // namespace
}  // namespace loom
