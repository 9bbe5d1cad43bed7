/*
 * Checks how the set of stored configurations to delete is worked out: list each kind in scope,
 * then drop what the documents name. The scope comes from the given kinds, or from the documents'
 * kinds when none are given. The tests go through the steps separately: the scope, the set, the
 * check of the request, and the plan that applies the limit. A fake service answers from listings
 * in a state object shared with the test and records its calls there, so the tests compare both
 * the result and what was asked.
 */
#include "batch/prune_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/call_error.h"
#include "support/fake_config_service.h"

namespace loom {
namespace {

using test::FakeConfigService;
using test::FakeConfigState;

using Keys = std::vector<ConfigurationKey>;
using Listings = std::map<std::string, Expected<std::vector<ConfigurationListItem>>>;

// Turns keys into a listing answer, keeping their order and repeats, which the cases on duplicates
// and on the platform's order rely on.
std::vector<ConfigurationListItem> Items(const Keys& keys) {
  std::vector<ConfigurationListItem> items;
  for (const ConfigurationKey& key : keys) items.push_back({key.kind, key.id, "", false});
  return items;
}

// In byte order "Connector" sorts before "PolicyChargeExpiry", the reverse of this declaration
// order; the expected calls depend on it.
const char* const kPolicy = "PolicyChargeExpiry";
const char* const kConnector = "Connector";

TEST(PruneSetTest, HoldsWhatTheKindsInScopeStoreAndNoDocumentNames) {
  const struct {
    const char* name;
    Keys named;
    // When empty, the scope is the kinds found in `named`; otherwise these kinds replace them.
    std::vector<std::string> prune_kinds;
    Listings listed;
    Keys expected;
    // Compared whole, so an extra, missing or reordered listing fails the case even when the
    // resulting keys are right.
    std::vector<std::string> calls;
  } cases[] = {
      {"the documents' kinds only",
       {{kPolicy, "a"}},
       {},
       {{kPolicy, Items({{kPolicy, "a"}, {kPolicy, "b"}})}, {kConnector, Items({{kConnector, "c"}})}},
       {{kPolicy, "b"}},
       {"List PolicyChargeExpiry"}},
      {"every stored configuration named",
       {{kPolicy, "a"}, {kConnector, "c"}},
       {},
       {{kPolicy, Items({{kPolicy, "a"}})}, {kConnector, Items({{kConnector, "c"}})}},
       {},
       {"List Connector", "List PolicyChargeExpiry"}},
      {"--prune-kind narrows the scope",
       {{kPolicy, "a"}, {kConnector, "x"}},
       {kConnector},
       {{kPolicy, Items({{kPolicy, "b"}})}, {kConnector, Items({{kConnector, "x"}, {kConnector, "y"}})}},
       {{kConnector, "y"}},
       {"List Connector"}},
      {"--prune-kind reaches a kind no document has",
       {{kPolicy, "a"}},
       {kConnector},
       {{kPolicy, Items({{kPolicy, "b"}})}, {kConnector, Items({{kConnector, "c"}})}},
       {{kConnector, "c"}},
       {"List Connector"}},
      {"kinds given twice and out of order are asked once each, in byte order",
       {},
       {kPolicy, kConnector, kPolicy},
       {{kPolicy, Items({{kPolicy, "b"}})}, {kConnector, Items({{kConnector, "c"}})}},
       {{kConnector, "c"}, {kPolicy, "b"}},
       {"List Connector", "List PolicyChargeExpiry"}},
      {"a name keeps only the configuration of its own kind",
       {{kPolicy, "x"}},
       {kPolicy, kConnector},
       {{kPolicy, Items({{kPolicy, "x"}})}, {kConnector, Items({{kConnector, "x"}})}},
       {{kConnector, "x"}},
       {"List Connector", "List PolicyChargeExpiry"}},
      {"items of other kinds in an answer are out of scope",
       {{kPolicy, "a"}},
       {},
       {{kPolicy, Items({{"Project", "p"}, {kConnector, "c"}, {"policychargeexpiry", "d"}, {kPolicy, "e"}})}},
       {{kPolicy, "e"}},
       {"List PolicyChargeExpiry"}},
      {"an item listed twice counts once, in the platform's order",
       {},
       {kPolicy},
       {{kPolicy, Items({{kPolicy, "z"}, {kPolicy, "a"}, {kPolicy, "z"}})}},
       {{kPolicy, "z"}, {kPolicy, "a"}},
       {"List PolicyChargeExpiry"}},
      {"no document and no kind: no scope, no call", {}, {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new state for each case keeps the calls recorded by one from showing up in the next.
    auto state = std::make_shared<FakeConfigState>();
    state->listed = c.listed;
    FakeConfigService service(state);
    Expected<Keys> prune = PruneSet(service, c.named, c.prune_kinds);
    ASSERT_TRUE(prune) << prune.error().message;
    EXPECT_EQ(*prune, c.expected);
    EXPECT_EQ(state->calls, c.calls);
  }
}

// Project is dropped whether it comes from a document or from a given kind, and in the second case
// whatever its letter case: "project" goes and Connector stays.
TEST(PruneSetTest, ScopeNeverHoldsTheProjectKind) {
  EXPECT_EQ(PruneScope({{"Project", "p"}, {kPolicy, "a"}}, {}), (std::vector<std::string>{kPolicy}));
  EXPECT_EQ(PruneScope({{kPolicy, "a"}}, {"project", kConnector}), (std::vector<std::string>{kConnector}));
}

// The message gains the kind and the name of the status, Unavailable for 14, while the numeric
// code passes through unchanged.
TEST(PruneSetTest, AListingThatFailsNamesItsKind) {
  auto state = std::make_shared<FakeConfigState>();
  state->listed = {{kPolicy, Unexpected(CallError(14, "connection refused"))}};
  FakeConfigService service(state);
  Expected<Keys> prune = PruneSet(service, {{kPolicy, "a"}}, {});
  ASSERT_FALSE(prune);
  EXPECT_EQ(prune.error().message,
            "failed to list PolicyChargeExpiry configs to prune: rpc error: code = Unavailable desc = "
            "connection refused");
  EXPECT_EQ(prune.error().code, 14);
}

// Kinds must match in exact case, so "connector" is unknown, yet "pROJECT" is still recognised and
// reported as Project. Control characters in an unknown kind are escaped before they reach the
// message.
TEST(PruneSetTest, RequestsAreCheckedBeforeAnyCall) {
  const struct {
    PruneRequest request;
    std::string error;  // empty when accepted
  } cases[] = {
      {{.enabled = true}, ""},
      {{.enabled = true, .kinds = {kConnector, kPolicy}}, ""},
      {{.enabled = false}, ""},
      {{.enabled = false, .kinds = {kConnector}}, "--prune-kind needs --prune"},
      {{.enabled = true, .kinds = {kConnector, "pROJECT"}}, "cannot prune kind: Project configs"},
      {{.enabled = true, .kinds = {"connector"}}, "unknown kind \"connector\" for --prune-kind"},
      {{.enabled = true, .kinds = {"Odd\x1b[2J"}}, "unknown kind \"Odd\\u001b[2J\" for --prune-kind"},
  };
  for (const auto& c : cases) {
    Expected<void> checked = CheckPruneRequest(c.request);
    EXPECT_EQ(checked ? "" : checked.error().message, c.error);
  }
}

// The limit is inclusive and counts deletions, not stored items: four policies less the one named
// "kept" leave three, which pass a limit of 3 and fail a limit of 2. With Connector as the only
// kind, a single deletion already exceeds 0, and the message uses the singular.
TEST(PruneSetTest, APlanLargerThanTheLimitIsRefusedNamingItsSize) {
  ValidatedFiles validated;
  validated.names = {{kPolicy, "kept"}};
  const struct {
    PruneRequest request;
    std::string error;  // empty when the plan is the whole set
  } cases[] = {
      {{.enabled = true, .limit = 3}, ""},
      {{.enabled = true, .limit = 2},
       "pruning would delete 3 configurations, more than --prune-limit 2 allows"},
      {{.enabled = true, .kinds = {kConnector}, .limit = 0},
       "pruning would delete 1 configuration, more than --prune-limit 0 allows"},
  };
  for (const auto& c : cases) {
    auto state = std::make_shared<FakeConfigState>();
    state->listed = {{kPolicy, Items({{kPolicy, "kept"}, {kPolicy, "a"}, {kPolicy, "b"}, {kPolicy, "c"}})},
                     {kConnector, Items({{kConnector, "c"}})}};
    FakeConfigService service(state);
    Expected<Keys> plan = PlanPrune(service, validated, c.request);
    if (c.error.empty()) {
      ASSERT_TRUE(plan) << plan.error().message;
      EXPECT_EQ(*plan, (Keys{{kPolicy, "a"}, {kPolicy, "b"}, {kPolicy, "c"}}));
    } else {
      ASSERT_FALSE(plan);
      EXPECT_EQ(plan.error().message, c.error);
    }
  }

  // Without --prune there is no plan, and nothing is asked.
  auto state = std::make_shared<FakeConfigState>();
  FakeConfigService service(state);
  // The validated names would give a scope here, so the empty call list shows that `enabled` is
  // what stops the listing.
  Expected<Keys> none = PlanPrune(service, validated, {.enabled = false, .limit = 0});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  EXPECT_TRUE(state->calls.empty());
}

}  // namespace
}  // namespace loom
