/*
 * Checks the connector group: its record tables, the order of its handler rows and the findings
 * that pool bodies give. Body cases go through CheckBodies by kind name, each pairing a spec body
 * with its expected findings, so an empty set means the body is accepted.
 */
#include "configuration/v1/connector/handlers.h"

#include <gtest/gtest.h>

#include "configuration/v1/body_checks.h"
#include "configuration/v1/connector/pool.h"
#include "support/record_checks.h"

namespace loom {
namespace {

TEST(ConnectorKinds, RecordTables) {
  test::CheckRecordTable<PoolItem>();
  test::CheckRecordTable<Pool>();
}

TEST(ConnectorKinds, HandlerRows) {
  auto rows = connector::GetHandlers();
  // Fatal because the loop reads kinds[i / 2], so a longer list would run past its two entries.
  ASSERT_EQ(rows.size(), 4u);
  const char* kinds[] = {"Connector", "ConnectorPool"};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Kind, kinds[i / 2]);
    EXPECT_EQ(rows[i].Version, i % 2 == 0 ? "_DEFAULT_" : "v1");
    EXPECT_EQ(rows[i].handler()->GetKind(), kinds[i / 2]);
  }
}

TEST(ConnectorKinds, Pool) {
  // Both arguments are pasted in as raw JSON, so restriction brings its own quotes and an empty
  // item gives an empty array.
  auto pool = [](const std::string& restriction, const std::string& item) {
    return R"({"restriction":)" + restriction + R"(,"connectors":[)" + item + "]}";
  };
  const std::string item = R"({"connectorId":"stripe-1","priority":0,"weighting":1000,"uses":0})";
  // Weighting is tried at both ends: 0 and 1000 pass, -1 and 1001 fail. In the fullCycle case a
  // valid item holds index 0, so the findings start at index 1, and the bare {} at index 2 shows
  // that absent numbers pass.
  test::CheckBodies(
      "ConnectorPool",
      {
          {pool(R"("noRepeat")", item), {}},
          {pool(R"("priority")", R"({"connectorId":"a","weighting":0})"), {}},
          {pool(R"("priority")", ""), {{"Spec.Connectors", "Connectors must contain more than 0 items"}}},
          {R"({"connectors":[{"connectorId":"a"}]})",
           {{"Spec.Restriction",
             "Restriction must be one of [unrestricted noRepeat lowestUsage fullCycle priority]"}}},
          {pool(R"("fullCycle")",
                item + R"(,{"connectorId":"Card","weighting":1001,"priority":-1,"uses":-1},{})"),
           {{"Spec.Connectors[1].ConnectorID", "ConnectorID must be a lowercase string"},
            {"Spec.Connectors[1].Weighting", "Weighting must be 1,000 or less"},
            {"Spec.Connectors[1].Priority", "Priority must be 0 or greater"},
            {"Spec.Connectors[1].Uses", "Uses must be 0 or greater"},
            {"Spec.Connectors[2].ConnectorID", "ConnectorID is a required field"}}},
          {pool(R"("lowestUsage")", R"({"connectorId":"a","weighting":-1})"),
           {{"Spec.Connectors[0].Weighting", "Weighting must be 0 or greater"}}},
      });
}

}  // namespace
}  // namespace loom
