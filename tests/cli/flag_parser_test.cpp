/*
 * Feeds argument lists to ParseFlags and checks the plain arguments it returns, the variables it
 * writes and the text of its errors. The fixture owns a table of flags that point into one Values
 * object, so a whole parse can be compared with an expected object at once. A last test asks
 * FlagTakesNextArg about single words, which tells whether a flag's value is still to come without
 * parsing anything.
 */
#include "cli/flag_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace loom {
namespace {

// The variables a test command's flags write to.
struct Values {
  // The initial values equal the defaults in the flag table, so an untouched Values is what a
  // command line without flags should give. For jobs that is 0, outside the accepted 1 to 64,
  // which a user therefore cannot enter.
  std::vector<std::string> files{};
  std::string dir{};
  bool recursive = false;
  bool pretty = true;
  std::string version = "v1";
  std::string config_file{};
  bool verbose = false;
  int jobs = 0;

  // Compares the fields one by one, so a case also fails when parsing changes a variable it should
  // have left alone.
  bool operator==(const Values&) const = default;
};

class FlagParserTest : public ::testing::Test {
 protected:
  // Builds the list of pointers that ParseFlags takes. They point into flags_, so that vector must
  // not grow or shrink during the call.
  Expected<std::vector<std::string>> Parse(const std::vector<std::string>& args) {
    std::vector<const Flag*> set;
    for (const Flag& flag : flags_) set.push_back(&flag);
    return ParseFlags(set, args);
  }

  Values values_;
  // Some variables start away from their defaults, to show that parsing resets them.
  std::vector<Flag> flags_ = {
      {"file", 'f', &values_.files, "", "files"},
      {"dir", 'd', &values_.dir, "", "directory"},
      {"recursive", 'R', &values_.recursive, "false", "recurse"},
      {"pretty", 'p', &values_.pretty, "true", "pretty"},
      {"version", 'v', &values_.version, "v1", "version"},
      {"config-file", 0, &values_.config_file, "", "settings"},
      {"verbose", 0, &values_.verbose, "false", "chatty"},
      {"jobs", 'j', IntTarget{&values_.jobs, 1, 64}, "", "threads"},
  };
};

struct ParseCase {
  std::vector<std::string> args;
  std::vector<std::string> positional;
  Values want;
};

// Each case gives the arguments, the plain arguments left over and the variables afterwards.
TEST_F(FlagParserTest, ReadsEverySyntaxForm) {
  // Names only what differs from the defaults, which keeps a case to its own flags.
  const auto with = [](auto change) {
    Values v;
    change(v);
    return v;
  };
  // A flag that needs a value takes the next word whatever it looks like, so `--dir -R` sets dir
  // to `-R`. A boolean does not: `--recursive false` sets it to true and leaves `false` as an
  // argument. In a group of short flags the first that needs a value takes the rest: `-Rdd` is -R
  // and then -d with the value `d`. An `=` right after the letter is not part of the value. A lone
  // `-` is an argument.
  const std::vector<ParseCase> cases = {
      {{}, {}, {}},
      {{"--dir", "d"}, {}, with([](Values& v) { v.dir = "d"; })},
      {{"--dir=d"}, {}, with([](Values& v) { v.dir = "d"; })},
      {{"--dir="}, {}, {}},
      {{"-d", "d"}, {}, with([](Values& v) { v.dir = "d"; })},
      {{"-dd"}, {}, with([](Values& v) { v.dir = "d"; })},
      {{"-d=d"}, {}, with([](Values& v) { v.dir = "d"; })},
      {{"--dir", "-R"}, {}, with([](Values& v) { v.dir = "-R"; })},
      {{"--config-file", "s.yaml"}, {}, with([](Values& v) { v.config_file = "s.yaml"; })},
      {{"-R"}, {}, with([](Values& v) { v.recursive = true; })},
      {{"--recursive"}, {}, with([](Values& v) { v.recursive = true; })},
      {{"--recursive", "false"}, {"false"}, with([](Values& v) { v.recursive = true; })},
      {{"--pretty=false"}, {}, with([](Values& v) { v.pretty = false; })},
      {{"-p=false"}, {}, with([](Values& v) { v.pretty = false; })},
      {{"-p"}, {}, {}},
      {{"-Rp=false"}, {}, with([](Values& v) { v.recursive = true, v.pretty = false; })},
      {{"-Rd", "d"}, {}, with([](Values& v) { v.recursive = true, v.dir = "d"; })},
      {{"-Rdd"}, {}, with([](Values& v) { v.recursive = true, v.dir = "d"; })},
      {{"-Rv", "v2"}, {}, with([](Values& v) { v.recursive = true, v.version = "v2"; })},
      {{"a", "-R", "b", "--dir", "d", "c"}, {"a", "b", "c"}, with([](Values& v) {
         v.recursive = true, v.dir = "d";
       })},
      {{"a", "--", "-R", "--dir"}, {"a", "-R", "--dir"}, {}},
      {{"-", "x"}, {"-", "x"}, {}},
      {{"-f", "a.json,b.json", "-f", "c.json"}, {}, with([](Values& v) {
         // Values are split at commas, and a repeated flag adds to the list instead of replacing
         // it.
         v.files = {"a.json", "b.json", "c.json"};
       })},
      {{"--file=\"a,b.json\",c.json"}, {}, with([](Values& v) {
         // The list follows CSV quoting: a comma inside quotes does not split, so this gives two
         // names and not three.
         v.files = {"a,b.json", "c.json"};
       })},
      {{"-f", "\"say \"\"hi\"\"\""}, {}, with([](Values& v) { v.files = {"say \"hi\""}; })},
      {{"-f", "a,,b,"}, {}, with([](Values& v) {
         // Empty fields count, the one after the last comma included, so `a,,b,` has four entries.
         // An entirely empty value, in the next case, gives no entries.
         v.files = {"a", "", "b", ""};
       })},
      {{"-f", ""}, {}, {}},
      {{"--jobs", "4"}, {}, with([](Values& v) { v.jobs = 4; })},
      {{"--jobs=64"}, {}, with([](Values& v) { v.jobs = 64; })},
      {{"-j1"}, {}, with([](Values& v) { v.jobs = 1; })},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Assigned in place because the flags hold the addresses of these members. The stale file name
    // must be gone even where -f is given, so the first -f starts a new list and later ones add to
    // it.
    values_ = Values{.files = {"stale"}, .dir = "stale", .recursive = true, .pretty = false, .jobs = 9};
    auto positional = Parse(c.args);
    // Stops here on an error, since the result is read in the next check.
    ASSERT_TRUE(positional) << positional.error().message;
    EXPECT_EQ(*positional, c.positional);
    EXPECT_EQ(values_, c.want);
  }
}

TEST_F(FlagParserTest, ReadsEveryBooleanSpelling) {
  for (const char* text : {"1", "t", "T", "TRUE", "true", "True"}) {
    // The default of recursive is false, so a true value can come only from the text under test.
    // For pretty, below, it is the other way round.
    ASSERT_TRUE(Parse({"--pretty=false", std::string("--recursive=") + text}));
    EXPECT_TRUE(values_.recursive) << text;
  }
  for (const char* text : {"0", "f", "F", "FALSE", "false", "False"}) {
    ASSERT_TRUE(Parse({std::string("-p=") + text}));
    EXPECT_FALSE(values_.pretty) << text;
  }
}

TEST_F(FlagParserTest, ReportsErrors) {
  // An error for a short flag names the letter and the whole word, as in 'x' in -Rx. Invalid
  // values are quoted with their own quotes escaped. Columns count from 1: in `a"b` the quote is
  // at 2, in `"ab` the end of the text is at 4, and in `"a"b` the stray b is at 4. `-j -3` takes
  // `-3` as its value and rejects it by range, and a number too large for an int gets the same
  // message.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--bogus"}, "unknown flag: --bogus"},
      {{"--bogus=1"}, "unknown flag: --bogus"},
      {{"-x"}, "unknown shorthand flag: 'x' in -x"},
      {{"-Rx"}, "unknown shorthand flag: 'x' in -Rx"},
      {{"---x"}, "bad flag syntax: ---x"},
      {{"--dir"}, "flag needs an argument: --dir"},
      {{"--config-file"}, "flag needs an argument: --config-file"},
      {{"-d"}, "flag needs an argument: 'd' in -d"},
      {{"-Rd"}, "flag needs an argument: 'd' in -Rd"},
      {{"--recursive=x"},
       "invalid argument \"x\" for \"-R, --recursive\" flag: parsing \"x\": invalid syntax"},
      {{"-p=yes"}, "invalid argument \"yes\" for \"-p, --pretty\" flag: parsing \"yes\": invalid syntax"},
      {{"--verbose=on"}, "invalid argument \"on\" for \"--verbose\" flag: parsing \"on\": invalid syntax"},
      {{"-f", "a\"b"},
       "invalid argument \"a\\\"b\" for \"-f, --file\" flag: parse error on line 1, column 2: bare \" in "
       "non-quoted-field"},
      {{"-f", "\"ab"},
       "invalid argument \"\\\"ab\" for \"-f, --file\" flag: parse error on line 1, column 4: extraneous or "
       "missing \" in quoted-field"},
      {{"-f", "\"a\"b"},
       "invalid argument \"\\\"a\\\"b\" for \"-f, --file\" flag: parse error on line 1, column 4: extraneous "
       "or "
       "missing \" in quoted-field"},
      {{"--jobs"}, "flag needs an argument: --jobs"},
      {{"--jobs", "0"},
       "invalid argument \"0\" for \"-j, --jobs\" flag: must be a whole number from 1 to 64"},
      {{"--jobs=65"}, "invalid argument \"65\" for \"-j, --jobs\" flag: must be a whole number from 1 to 64"},
      {{"-j", "-3"}, "invalid argument \"-3\" for \"-j, --jobs\" flag: must be a whole number from 1 to 64"},
      {{"-j", "2x"}, "invalid argument \"2x\" for \"-j, --jobs\" flag: must be a whole number from 1 to 64"},
      {{"-j", " 2"}, "invalid argument \" 2\" for \"-j, --jobs\" flag: must be a whole number from 1 to 64"},
      {{"-j", "99999999999999999999"},
       "invalid argument \"99999999999999999999\" for \"-j, --jobs\" flag: must be a whole number from 1 to "
       "64"},
      // The first error wins, even after valid flags.
      {{"-R", "a", "--bogus", "--nope"}, "unknown flag: --bogus"},
  };
  for (const auto& [args, message] : cases) {
    auto result = Parse(args);
    ASSERT_FALSE(result) << ::testing::PrintToString(args);
    EXPECT_EQ(result.error().message, message);
  }
}

// True where the value must come from the next word. `--dir=x` and `-dx` carry it already,
// booleans do not need one, and an unknown flag counts as taking none.
TEST_F(FlagParserTest, TellsWhichFlagsTakeTheNextArgument) {
  std::vector<const Flag*> set;
  for (const Flag& flag : flags_) set.push_back(&flag);
  EXPECT_TRUE(FlagTakesNextArg(set, "--dir"));
  EXPECT_TRUE(FlagTakesNextArg(set, "-d"));
  EXPECT_TRUE(FlagTakesNextArg(set, "--config-file"));
  EXPECT_FALSE(FlagTakesNextArg(set, "--dir=x"));
  EXPECT_FALSE(FlagTakesNextArg(set, "-dx"));
  EXPECT_FALSE(FlagTakesNextArg(set, "-R"));
  EXPECT_FALSE(FlagTakesNextArg(set, "--recursive"));
  EXPECT_FALSE(FlagTakesNextArg(set, "--bogus"));
  EXPECT_TRUE(FlagTakesNextArg(set, "--jobs"));
}

}  // namespace
}  // namespace loom
