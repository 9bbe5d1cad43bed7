/*
 * Checks that Initialise fills a registry with sixteen kinds, each under two versions, and that a
 * second run adds nothing. The form without an argument fills the process-wide registry, which
 * FromJson relies on.
 */
#include "configuration/initialise.h"

#include <gtest/gtest.h>

#include "configuration/object/from_json.h"

namespace loom {
namespace {

TEST(Initialise, RegistersEveryBuiltInKindUnderBothVersions) {
  KindRegistry registry;
  Initialise(registry);
  Initialise(registry);  // again: the same entries
  ASSERT_EQ(registry.kindHandlers.size(), 16u);
  ASSERT_EQ(registry.buildInKinds.size(), 16u);
  for (const auto& [kind, versions] : registry.kindHandlers) {
    ASSERT_EQ(versions.size(), 2u) << kind;
    for (const auto& [version, factory] : versions) {
      // Both maps must hold the same kind and version pairs, and each factory must make a record
      // of the kind it is filed under.
      EXPECT_TRUE(registry.buildInKinds.at(kind).at(version)) << kind << " " << version;
      EXPECT_EQ(factory()->GetKind(), kind);
    }
  }
}

TEST(Initialise, FillsTheProcessRegistry) {
  Initialise();
  auto definition = FromJson(R"({"kind":"Integration.Slack","spec":{}})");
  ASSERT_TRUE(definition) << definition.error().message;
  EXPECT_EQ(definition->Spec.get()->GetKind(), "Integration.Slack");
  EXPECT_TRUE(ProcessKindRegistry().buildInKinds.at("Initiator").at("_DEFAULT_"));
}

}  // namespace
}  // namespace loom
