/*
 * Checks how the registry stores factories and finds them again. AddKindHandler files a factory
 * under a kind and a version, and getKindHandlerFunc looks for the exact version first and then
 * for the "_DEFAULT_" row of the same kind.
 */
#include "configuration/object/kind_registry.h"

#include <gtest/gtest.h>

#include "configuration/v1/policy/method_lock_policy.h"
#include "configuration/v1/policy/method_refresh_policy.h"

namespace loom {
namespace {

TEST(KindRegistry, LooksUpTheExactVersionThenTheDefault) {
  KindRegistry registry;
  // The two "Lock" rows make different records on purpose, so the kind of the record made tells
  // which row was found.
  AddKindHandler(NewKindHandler("Lock", "_DEFAULT_", &NewSpec<MethodLockPolicy>), registry);
  AddKindHandler(NewKindHandler("Lock", "v1", &NewSpec<MethodRefreshPolicy>), registry);
  AddKindHandler(NewKindHandler("Refresh", "v1", &NewSpec<MethodRefreshPolicy>), registry);
  struct Case {
    const char* kind;
    const char* version;
    const char* made;  // kind of the record the factory makes, or null when none is found
  } cases[] = {
      {"Lock", "v1", "PolicyMethodRefresh"},
      {"Lock", "v2", "PolicyMethodLock"},
      {"Lock", "", "PolicyMethodLock"},
      {"Lock", "_DEFAULT_", "PolicyMethodLock"},
      {"lock", "v1", nullptr},
      {"Refresh", "v1", "PolicyMethodRefresh"},
      {"Refresh", "v2", nullptr},
      {"Project", "v1", nullptr},
  };
  for (const auto& c : cases) {
    auto [factory, found] = getKindHandlerFunc(c.kind, c.version, registry);
    EXPECT_EQ(found, c.made != nullptr) << c.kind << " " << c.version;
    // The factory is called only when one was found.
    if (found) {
      EXPECT_EQ(factory()->GetKind(), c.made) << c.kind << " " << c.version;
    }
  }
}

TEST(KindRegistry, AddingARowAgainReplacesItsFactory) {
  KindRegistry registry;
  AddKindHandler(NewKindHandler("Lock", "v1", &NewSpec<MethodLockPolicy>), registry);
  AddKindHandler(NewKindHandler("Lock", "v1", &NewSpec<MethodRefreshPolicy>), registry);
  EXPECT_EQ(registry.kindHandlers.at("Lock").size(), 1u);
  EXPECT_EQ(getKindHandlerFunc("Lock", "v1", registry).first()->GetKind(), "PolicyMethodRefresh");
  // AddKindHandler fills kindHandlers alone; buildInKinds is left untouched.
  EXPECT_TRUE(registry.buildInKinds.empty());
}

}  // namespace
}  // namespace loom
