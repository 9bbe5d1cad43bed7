/*
 * Checks the ordered key list against the keyed register: equal sizes, no repeats, every listed
 * key found, and fixed indexes at the group edges.
 */
#include "configuration/selector/key_register.h"

#include <gtest/gtest.h>

#include <set>

namespace loom {
namespace {

TEST(KeyRegister, HoldsEveryKeyOnceInRegisterOrder) {
  const auto& keys = PredicateKeys();
  EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()).size(), kPredicateKeyCount);
  EXPECT_EQ(KeyRegister().size(), kPredicateKeyCount);
  // The groups: two special keys, 121 charge keys, 17 transaction keys, 12 payment method keys.
  EXPECT_EQ(keys[0], "now");
  EXPECT_EQ(keys[1], "randompercent");
  EXPECT_EQ(keys[2], "charge.label");
  // Charge keys start at index 2, so 121 of them end at 2 + 121 - 1 = 122.
  EXPECT_EQ(keys[122], "charge.meta.item.delivery.courier");
  EXPECT_EQ(keys[123], "transaction.type");
  EXPECT_EQ(keys[139], "transaction.response.originating.code");
  EXPECT_EQ(keys[140], "method.name");
  EXPECT_EQ(keys[151], "method.info.country");
  for (auto key : keys) EXPECT_TRUE(KeyRegister().at(key)) << key;
}

}  // namespace
}  // namespace loom
