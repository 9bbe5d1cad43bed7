/*
 * Tests FieldTableProblems, which inspects the field table of a record type and returns one
 * sentence per problem. The records below are its input: one with valid rules, one with many
 * mistakes and one with a single misspelled field name. The first two are checked by comparing the
 * complete list of sentences. The third goes through test::CheckRecordTable, where a problem has
 * to surface as a test failure.
 */
#include "record/table_check.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/record_checks.h"

namespace loom {
namespace {

// Holds the parameter forms a table may use: a quoted word in oneof, two names in required_with,
// and a duration given as text or as a whole number. In "max=3,dive,gte=250ms" the rule before
// dive counts the items and takes a number, while the one after it applies to a Duration element
// and may take a duration.
struct Sound {
  std::string Name;
  std::optional<std::string> Secret;
  std::string Note;
  std::optional<Duration> Delay;
  List<Duration> Delays;
  IntMap<int32_t> Weights;
  static constexpr std::string_view kRecordName = "Sound";
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(Sound, Name, "name", "required,oneof=a 'b c',max=1000", "The sample's name"),
        LOOM_FIELD(Sound, Secret, "secret", "omitempty,gt=0", "The sample's secret"),
        LOOM_FIELD(Sound, Note, "note", "required_with=Name Secret,lowercase", "The sample's note"),
        LOOM_FIELD(Sound, Delay, "delay", "required,gte=1h30m,lte=86400000000000", "The sample's delay"),
        LOOM_FIELD(Sound, Delays, "delays", "max=3,dive,gte=250ms", "The sample's delays"),
        LOOM_FIELD(Sound, Weights, "weights", "omitempty,min=1,dive,min=0,max=1.5", "The sample's weights"));
    return fields;
  }
};

// Packs several mistakes into one table: keys used twice, Name listed twice, and unsuitable
// parameters. In "max=1O" the last character is a letter, not a zero.
struct Flawed {
  std::string Name;
  std::string Note;
  int32_t Count = 0;
  Duration Delay;
  // The elements are plain integers, so "1m" is refused after dive as well as before it.
  List<int64_t> Sizes;
  static constexpr std::string_view kRecordName = "Flawed";
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(Flawed, Name, "name", "required,lowercase=yes", "The sample's name"),
        LOOM_FIELD(Flawed, Note, "name", "required_with=Name Nmae,required_with", "The sample's name"),
        LOOM_FIELD(Flawed, Count, "count", "gte=1s,max=1O,oneof=,requried", "The sample's count"),
        LOOM_FIELD(Flawed, Delay, "delay", "gte=1s,lte=abc", "The sample's delay"),
        LOOM_FIELD(Flawed, Sizes, "sizes", "max=1m,dive,gte=1m", "The sample's sizes"),
        LOOM_FIELD(Flawed, Name, "count", "", "The sample's count"));
    return fields;
  }
};

// A required_with naming a field the record does not have never demands
// anything, so the table is refused.
struct MisnamedRequiredWith {
  std::optional<std::string> Secret;
  std::string Note;
  static constexpr std::string_view kRecordName = "MisnamedRequiredWith";
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(MisnamedRequiredWith, Secret, "secret", "omitempty", "The sample's secret"),
        LOOM_FIELD(MisnamedRequiredWith, Note, "note", "required_with=Secrte", "The sample's note"));
    return fields;
  }
};

TEST(FieldTableProblems, NoneForASoundTable) {
  EXPECT_EQ(FieldTableProblems<Sound>(), std::vector<std::string>{});
}

// The order is part of the expectation: duplicate keys and names come first, then rule problems
// field by field in table order and, within a field, in the order of its rules. Comparing whole
// vectors also catches a surplus sentence.
TEST(FieldTableProblems, NamesEveryProblemOfAFlawedTable) {
  EXPECT_EQ(FieldTableProblems<Flawed>(),
            (std::vector<std::string>{
                "Flawed.Note: duplicate key \"name\"",
                "Flawed.Name: duplicate key \"count\"",
                "Flawed.Name: duplicate name",
                "Flawed.Name: rule \"lowercase\" takes no parameter",
                "Flawed.Note: rule \"required_with\" names \"Nmae\", which is no field of the record",
                "Flawed.Note: rule \"required_with\" needs a field name",
                "Flawed.Count: rule \"gte\" needs a number, not \"1s\"",
                "Flawed.Count: rule \"max\" needs a number, not \"1O\"",
                "Flawed.Count: rule \"oneof\" needs at least one word",
                "Flawed.Count: unknown rule \"requried\"",
                "Flawed.Delay: rule \"lte\" needs a number or a duration, not \"abc\"",
                "Flawed.Sizes: rule \"max\" needs a number, not \"1m\"",
                "Flawed.Sizes: rule \"gte\" needs a number, not \"1m\"",
            }));
}

// The macro passes when the statement causes exactly one nonfatal failure whose text contains the
// given part. The failure message prints the sentence as a quoted string, so the part sought holds
// a backslash before each inner quote.
TEST(FieldTableProblems, TheCheckRunOverEveryTableRefusesAMisnamedRequiredWith) {
  EXPECT_NONFATAL_FAILURE(test::CheckRecordTable<MisnamedRequiredWith>(),
                          "MisnamedRequiredWith.Note: rule \\\"required_with\\\" names \\\"Secrte\\\"");
}

}  // namespace
}  // namespace loom
