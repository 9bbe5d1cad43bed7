#include "util/error_text.h"

#include <gtest/gtest.h>

namespace loom {
namespace {

TEST(MessageAsClause, LowersTheFirstLetterAndDropsTheFullStop) {
  const struct {
    const char* message;
    const char* clause;
  } cases[] = {
      {"Invalid value.", "invalid value"},
      {"No such file or directory", "no such file or directory"},
      {"already a clause", "already a clause"},
      {"ENOENT in upper case", "eNOENT in upper case"},
      {"1 value missing.", "1 value missing"},
      {"Stops once..", "stops once."},
      {".", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageAsClause(c.message), c.clause) << c.message;
}

}  // namespace
}  // namespace loom
