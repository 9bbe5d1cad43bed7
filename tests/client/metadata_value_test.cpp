#include "client/metadata_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace loom {
namespace {

TEST(MetadataValueProblem, NamesTheFirstByteOutsidePrintableAscii) {
  const struct {
    std::string value;
    std::optional<std::string> problem;
  } cases[] = {
      {"", std::nullopt},
      {" ~proj-1 !", std::nullopt},
      {"tok\r", "a carriage return at position 4"},
      {"tok\n", "a line feed at position 4"},
      {"\ttok", "a tab at position 1"},
      {"to\x1bk", "a control character 0x1b at position 3"},
      {"to\x7fk", "a control character 0x7f at position 3"},
      {std::string("t\0k", 3), "a control character 0x00 at position 2"},
      {"proj\xC3\xA9\r", "a non-ASCII byte 0xc3 at position 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(MetadataValueProblem(c.value), c.problem) << c.value;
}

}  // namespace
}  // namespace loom
