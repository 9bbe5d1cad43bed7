/*
 * Runs the key validator over a table of accepted and rejected keys, where letter case and
 * singular or plural spelling decide the result.
 */
#include "configuration/selector/predicate_keys_validator.h"

#include <gtest/gtest.h>

namespace loom {
namespace {

// `charge.label.` passes with nothing after its dot, while `charge.labels` fails: a label suffix
// has to be set off by the dot.
TEST(PredicateKeysValidator, AcceptsRegisteredKeysAndChargeLabels) {
  struct Case {
    const char* key;
    bool valid;
  } cases[] = {
      {"charge.label", true},
      {"charge.label.", true},
      {"charge.label.vip", true},
      {"charge.labels", false},
      {"charge.amount", true},
      {"charge.amount.currency", true},
      {"Charge.amount", false},
      {"charge.meta.items.count", true},
      {"charge.meta.item.count", false},
      {"charge.meta.PlacementID", true},
      {"charge.meta.placementID", false},
      {"charge.merchantSubscriptionID", true},
      {"charge.meta.item.subscriptionId", true},
      {"now", true},
      {"randompercent", true},
      {"method.info.country", true},
      {"transaction.response.originating.code", true},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PredicateKeysValidator(c.key), c.valid) << c.key;
}

}  // namespace
}  // namespace loom
