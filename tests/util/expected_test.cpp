/*
 * Tests that TRY and TRY_ASSIGN return early with the first error and otherwise let the function
 * carry on.
 */
#include "util/expected.h"

#include <gtest/gtest.h>

#include <string>

namespace loom {
namespace {

Expected<int> Half(int n) {
  if (n % 2 != 0) return Unexpected("odd number: " + std::to_string(n));
  return n / 2;
}

Expected<int> Quarter(int n) {
  TRY_ASSIGN(int half, Half(n));
  TRY_ASSIGN(int quarter, Half(half));
  return quarter;
}

Expected<void> CheckEven(int n) {
  // The int is dropped; only an error passes into the void result.
  TRY(Half(n));
  return Ok();
}

TEST(Expected, TryPropagatesTheFirstError) {
  EXPECT_EQ(*Quarter(8), 2);
  // Half of 6 is 3, so the second step fails.
  EXPECT_EQ(Quarter(6).error().message, "odd number: 3");
  EXPECT_EQ(Quarter(5).error().message, "odd number: 5");
  EXPECT_TRUE(CheckEven(4));
  EXPECT_EQ(CheckEven(3).error().message, "odd number: 3");
}

}  // namespace
}  // namespace loom
