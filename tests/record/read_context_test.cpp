#include "record/read_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace loom {
namespace {

// A decode may go deeper than the keys kept in place: the path reads the same
// on the way down and on the way back up.
TEST(ReadContext, WhereNamesEveryKeyAtAnyDepth) {
  ReadContext ctx{false, {"Pool"}};
  std::vector<std::string> keys;
  for (int n = 0; n < 20; ++n) keys.push_back(std::string("k").append(std::to_string(n)));
  for (const std::string& key : keys) ctx.path.push_back(key);
  EXPECT_EQ(ctx.Where(), "Pool.k0.k1.k2.k3.k4.k5.k6.k7.k8.k9.k10.k11.k12.k13.k14.k15.k16.k17.k18.k19");
  for (int n = 0; n < 6; ++n) ctx.path.pop_back();
  EXPECT_EQ(ctx.Where(), "Pool.k0.k1.k2.k3.k4.k5.k6.k7.k8.k9.k10.k11.k12.k13");
  ctx.path.push_back("again");
  EXPECT_EQ(ctx.Where(), "Pool.k0.k1.k2.k3.k4.k5.k6.k7.k8.k9.k10.k11.k12.k13.again");
  for (int n = 0; n < 15; ++n) ctx.path.pop_back();
  EXPECT_EQ(ctx.Where(), "Pool");
}

// A document's kind names the decode of its body, and may be empty: no dot
// then stands before the first key.
TEST(ReadContext, WhereSkipsAnEmptyStart) {
  ReadContext ctx{true, {""}};
  ctx.path.push_back("spec");
  ctx.path.push_back("amount");
  EXPECT_EQ(ctx.Where(), "spec.amount");
}

}  // namespace
}  // namespace loom
