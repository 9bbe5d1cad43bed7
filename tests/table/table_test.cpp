/*
 * Pins the exact text that RenderTable returns for a header and its rows, borders and final line
 * feed included. Each test makes one call and compares the whole string, so a single space moved
 * in the layout fails it. Together the expected tables fix how column widths follow the content,
 * where text wraps, how cells align and how control bytes are spelled. The tests share only a
 * constant header, so their order does not matter.
 */
#include "table/table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace loom {
namespace {

const std::vector<std::string> kListingHeader = {"#", "KIND", "ID", "DISABLED", "DESCRIPTION"};

// Header cells are centred, with an odd spare column going to the right: ID in the 11-column field
// leaves 9 spare, 4 before it and 5 after.
TEST(TableTest, RendersHeaderAndRows) {
  std::string got =
      RenderTable(kListingHeader, {{"1", "Connector", "stripe-main", "", "Main card connector"},
                                   {"3", "PolicyMethodVerify", "verify-all", "DISABLED", "Verify"}});
  EXPECT_EQ(got,
            "+---+--------------------+-------------+----------+---------------------+\n"
            "| # |        KIND        |     ID      | DISABLED |     DESCRIPTION     |\n"
            "+---+--------------------+-------------+----------+---------------------+\n"
            "| 1 | Connector          | stripe-main |          | Main card connector |\n"
            "| 3 | PolicyMethodVerify | verify-all  | DISABLED | Verify              |\n"
            "+---+--------------------+-------------+----------+---------------------+\n");
}

// Without rows the widths come from the header alone, and the closing border still follows the one
// under the header.
TEST(TableTest, NoRowsDrawsTheHeaderOnly) {
  EXPECT_EQ(RenderTable(kListingHeader, {}),
            "+---+------+----+----------+-------------+\n"
            "| # | KIND | ID | DISABLED | DESCRIPTION |\n"
            "+---+------+----+----------+-------------+\n"
            "+---+------+----+----------+-------------+\n");
}

// The first line ends after 28 columns, as "the" would take it to 32. The column is then as wide
// as its longest wrapped line, not as the 45-character text.
TEST(TableTest, LongTextWrapsAtSpacesWithBlankCellsBeside) {
  const std::string description = "Routes every card payment to the new acquirer";
  ASSERT_EQ(description.size(), 45u);
  EXPECT_EQ(
      RenderTable(kListingHeader, {{"1", "Connector", "c1", "", description}, {"2", "Pool", "p", "", "x"}}),
      "+---+-----------+----+----------+------------------------------+\n"
      "| # |   KIND    | ID | DISABLED |         DESCRIPTION          |\n"
      "+---+-----------+----+----------+------------------------------+\n"
      "| 1 | Connector | c1 |          | Routes every card payment to |\n"
      "|   |           |    |          | the new acquirer             |\n"
      "| 2 | Pool      | p  |          | x                            |\n"
      "+---+-----------+----+----------+------------------------------+\n");
}

// A word is not split: the URL widens the column to its own 41 characters.
TEST(TableTest, WordLongerThanTheLimitStandsAlone) {
  EXPECT_EQ(RenderTable({"ID", "NOTE"}, {{"x", "see https://docs.example.com/connectors/setup now"}}),
            "+----+-------------------------------------------+\n"
            "| ID |                   NOTE                    |\n"
            "+----+-------------------------------------------+\n"
            "| x  | see                                       |\n"
            "|    | https://docs.example.com/connectors/setup |\n"
            "|    | now                                       |\n"
            "+----+-------------------------------------------+\n");
}

// The two ideographs take six bytes but four columns, exactly the width of NAME. Counting bytes
// would widen the column to six.
TEST(TableTest, WideCharactersTakeTwoColumns) {
  EXPECT_EQ(RenderTable({"NAME", "N"}, {{"\xE6\x97\xA5\xE6\x9C\xAC", "1"}, {"abc", "22"}}),
            "+------+----+\n"
            "| NAME | N  |\n"
            "+------+----+\n"
            "| \xE6\x97\xA5\xE6\x9C\xAC |  1 |\n"
            "| abc  | 22 |\n"
            "+------+----+\n");
}

// Alignment is decided cell by cell. "12,34" stays left because its last group has two digits,
// "1." because no digit follows the point, and "+5" because of its plus sign.
TEST(TableTest, NumbersAlignRight) {
  EXPECT_EQ(RenderTable({"VALUE"}, {{"-1,000"}, {"3.5"}, {"12,34"}, {"1."}, {"+5"}, {"1,000.25"}, {"7"}}),
            "+----------+\n"
            "|  VALUE   |\n"
            "+----------+\n"
            "|   -1,000 |\n"
            "|      3.5 |\n"
            "| 12,34    |\n"
            "| 1.       |\n"
            "| +5       |\n"
            "| 1,000.25 |\n"
            "|        7 |\n"
            "+----------+\n");
}

// A row shorter than the header is filled with blank cells, while a longer one adds a column with
// an empty heading, as "z" does here.
TEST(TableTest, LineFeedsAndShortRowsKeepTheBorders) {
  EXPECT_EQ(RenderTable({"A", "B"}, {{"one\ntwo"}, {"x", "y", "z"}}),
            "+-----+---+---+\n"
            "|  A  | B |   |\n"
            "+-----+---+---+\n"
            "| one |   |   |\n"
            "| two |   |   |\n"
            "| x   | y | z |\n"
            "+-----+---+---+\n");
}

// Text from the platform can hold escape sequences; shown spelled out, they
// neither act on the terminal nor push the borders out of line.
TEST(TableTest, ControlCharactersAreShownNotSent) {
  // The line feed still splits its cell, but the carriage return and U+009B (bytes C2 9B) are
  // escaped. The byte 0xFF is not UTF-8 and is shown as a byte. Widths count the spelled-out text:
  // the first ID takes 6 + 8 + 6 = 20 columns.
  EXPECT_EQ(RenderTable({"ID", "DESCRIPTION"}, {{"\x1b]0;owned\x07", "a\rb\nc\xC2\x9B"}, {"\xff", "ok"}}),
            "+----------------------+-------------+\n"
            "|          ID          | DESCRIPTION |\n"
            "+----------------------+-------------+\n"
            "| \\u001b]0;owned\\u0007 | a\\u000db    |\n"
            "|                      | c\\u009b     |\n"
            "| \\xff                 | ok          |\n"
            "+----------------------+-------------+\n");
}

}  // namespace
}  // namespace loom
