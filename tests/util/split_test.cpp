/*
 * Checks that SplitText returns one piece more than there are separators: ":a:" gives an empty
 * piece, "a" and an empty piece, and an empty text gives one empty piece.
 */
#include "util/split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace loom {
namespace {

TEST(SplitText, KeepsEveryPieceEmptyOnesIncluded) {
  const struct {
    std::string text;
    std::vector<std::string_view> pieces;
  } cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a:b", {"a", "b"}},
      {"a::b", {"a", "", "b"}},
      {":a:", {"", "a", ""}},
      {"0::/user.slice", {"0", "", "/user.slice"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitText(c.text, ':'), c.pieces) << c.text;
}

}  // namespace
}  // namespace loom
