/*
 * Checks the Definition envelope around a typed body: its record tables, how DefinitionFromSpec
 * fills it from a body, and the JSON it is written as.
 */
#include "configuration/object/definition.h"

#include <gtest/gtest.h>

#include "configuration/v1/connector/pool.h"
#include "record/record_writer.h"
#include "support/record_checks.h"

namespace loom {
namespace {

TEST(Definition, RecordTables) {
  test::CheckRecordTable<MetaData>();
  test::CheckRecordTable<Definition>();
}

TEST(Definition, FromSpecTakesKindAndVersionFromTheBody) {
  auto pool = std::make_unique<Pool>();
  pool->Restriction = "priority";
  Definition definition = DefinitionFromSpec(std::move(pool));
  EXPECT_EQ(definition.Kind, "ConnectorPool");
  EXPECT_EQ(definition.SpecVersion, "v1");
  // The id is the metadata name, which a body does not supply. It is empty until the name is set
  // below, and both forms of GetID read it.
  EXPECT_EQ(GetID(definition), "");
  definition.MetaData.Name = "card-pool";
  EXPECT_EQ(definition.GetID(), "card-pool");
  // Every field is written except an empty uuid.
  EXPECT_EQ(
      RecordToJson(definition),
      R"({"kind":"ConnectorPool","metadata":{"projectId":"","name":"card-pool","displayName":"",)"
      R"("description":"","annotations":null,"labels":null,"disabled":false},"specVersion":"v1",)"
      R"("selector":{"priority":0,"expressions":null},"spec":{"restriction":"priority","connectors":null}})");
}

}  // namespace
}  // namespace loom
