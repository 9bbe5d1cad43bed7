/*
 * Feeds short texts in several formats to ParseSettings and checks the flat map or the error that
 * comes back. Two parameterised suites share this shape, one for good input and one for bad; plain
 * tests then cover how a type is taken from a file name and how an unsupported type is reported.
 * Nested names are joined with dots and lower-cased, values become text, and lists and nulls leave
 * no key.
 */
#include "settings/settings_format.h"

#include <gtest/gtest.h>

#include <string>

namespace loom {
namespace {

struct ReadCase {
  const char* type;
  const char* text;
  SettingsMap want;
};

class SettingsReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(SettingsReadTest, ReadsFlatKeysAsLowerCaseText) {
  const ReadCase& c = GetParam();
  auto got = ParseSettings(c.type, c.text);
  // The message is evaluated only when the assertion fails, so error() is not called on a good
  // result.
  ASSERT_TRUE(got) << got.error().message;
  // Whole maps are compared, so a key that should have been left out fails the test as well.
  EXPECT_EQ(*got, c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SettingsReadTest,
    testing::Values(
        ReadCase{"json",
                 R"({"accessToken": "tok", "projectID": 12345, "apiHost": "h:1"})",
                 {{"accesstoken", "tok"}, {"projectid", "12345"}, {"apihost", "h:1"}}},
        ReadCase{"json",
                 R"({"a": 1.5, "b": true, "c": null, "d": [1], "e": {"F": "x"}, "g": -7})",
                 {{"a", "1.5"}, {"b", "true"}, {"e.f", "x"}, {"g", "-7"}}},
        ReadCase{"toml",
                 "accessToken = \"tok\"\nprojectID = 12345\n[Api]\nHost = 'h:1'\nratio = 0.25\non = false\n",
                 {{"accesstoken", "tok"},
                  {"projectid", "12345"},
                  {"api.host", "h:1"},
                  {"api.ratio", "0.25"},
                  {"api.on", "false"}}},
        ReadCase{"yaml",
                 "accessToken: tok\nprojectID: 12345\nquoted: \"true\"\nflag: True\nnothing: ~\n",
                 {{"accesstoken", "tok"}, {"projectid", "12345"}, {"quoted", "true"}, {"flag", "true"}}},
        ReadCase{"yml",
                 "AccessToken: tok\nnested:\n  Key: v\nlist: [1, 2]\n",
                 {{"accesstoken", "tok"}, {"nested.key", "v"}}},
        ReadCase{"yaml", "", {}},
        ReadCase{"properties",
                 "# comment\n! also\naccessToken=tok\nprojectID: 12345\napiHost   h:1\n",
                 {{"accesstoken", "tok"}, {"projectid", "12345"}, {"apihost", "h:1"}}},
        ReadCase{"props", "key = a\\\n    b\nesc=\\u00e9\\tx\\=\n", {{"key", "ab"}, {"esc", "\xC3\xA9\tx="}}},
        ReadCase{"prop", "accessToken=tok\r\n", {{"accesstoken", "tok"}}},
        ReadCase{"hcl",
                 "# c\naccessToken = \"tok\"\n// c\nprojectID = 12345\n/* c\n c */ debug = true\nf = 2.50\n",
                 {{"accesstoken", "tok"}, {"projectid", "12345"}, {"debug", "true"}, {"f", "2.5"}}},
        ReadCase{"tfvars",
                 "api \"main\" {\n  Host = \"h:1\"\n}\nzones = [\"a\", [\"b\"]]\nobj = { k = 1 }\n",
                 {{"api.main.host", "h:1"}, {"obj.k", "1"}}},
        ReadCase{"dotenv",
                 "# c\nACCESSTOKEN=tok\nexport PROJECTID=12345\nAPIHOST=\"h:1\" # port\n",
                 {{"accesstoken", "tok"}, {"projectid", "12345"}, {"apihost", "h:1"}}},
        ReadCase{"env",
                 "A='lit\\n'\nB=\"x\\ny\"\nC=ab#cd # comment\nD=\n",
                 {{"a", "lit\\n"}, {"b", "x\ny"}, {"c", "ab#cd"}, {"d", ""}}},
        ReadCase{"ini",
                 "accessToken = tok\n; c\n# c\n[API]\nHost = \"h:1\" ; port\nkey: a;b\n",
                 {{"accesstoken", "tok"}, {"api.host", "h:1"}, {"api.key", "a;b"}}}));

// Here want is the whole message, which also shows the parser that ran: tfvars errors say hcl and
// env errors say dotenv.
struct ErrorCase {
  const char* type;
  const char* text;
  const char* want;
};

class SettingsErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(SettingsErrorTest, ReportsTheParserMessage) {
  const ErrorCase& c = GetParam();
  auto got = ParseSettings(c.type, c.text);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message, c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SettingsErrorTest,
    testing::Values(
        ErrorCase{"json", "{\n\"a\": }", "While parsing config: json: line 2: invalid value"},
        ErrorCase{"json", "", "While parsing config: json: line 1: the document is empty"},
        ErrorCase{"json", "[1]",
                  "While parsing config: json: line 1: settings must be an object of keys and values"},
        ErrorCase{
            "toml", "a = \"x\"\nb = = 1\n",
            "While parsing config: toml: line 2: Error while parsing value: could not determine value type"},
        ErrorCase{"yaml", "a: b\n c: d\n", "While parsing config: yaml: line 2: illegal map value"},
        ErrorCase{"yaml", "- a\n",
                  "While parsing config: yaml: line 1: settings must be a mapping of keys to values"},
        ErrorCase{"properties", "a=\\u12\n",
                  "While parsing config: properties: line 1: malformed \\uXXXX escape"},
        ErrorCase{"hcl", "a = \"x\"\nb \"unclosed\n",
                  "While parsing config: hcl: line 2: unterminated string"},
        ErrorCase{"hcl", "a = b\n", "While parsing config: hcl: line 1: expected a value"},
        ErrorCase{"tfvars", "blk {\n a = 1\n", "While parsing config: hcl: line 3: unclosed block"},
        ErrorCase{"dotenv", "A=1\nnot a pair\n", "While parsing config: dotenv: line 2: expected KEY=value"},
        ErrorCase{"env", "A=\"open\n", "While parsing config: dotenv: line 1: unterminated quoted value"},
        ErrorCase{"ini", "[open\n", "While parsing config: ini: line 1: unclosed section header"},
        ErrorCase{"ini", "a = 1\nlonely\n",
                  "While parsing config: ini: line 2: key-value delimiter not found"}));

TEST(SettingsTypeTest, TakesTheTextAfterTheLastDotOfTheFileName) {
  EXPECT_EQ(SettingsType("/a/b/.loom.yaml"), "yaml");
  EXPECT_EQ(SettingsType("settings.tar.txt"), "txt");
  // A dot in a directory name does not count, so this file has no type.
  EXPECT_EQ(SettingsType("/a.d/settings"), "");
  // The leading dot of a hidden file counts like any other, so the whole name after it is the
  // type.
  EXPECT_EQ(SettingsType("/a/.loom"), "loom");
  EXPECT_EQ(SettingsType("/a/settings."), "");
  EXPECT_TRUE(IsSupportedSettingsType("yml"));
  // The check does not fold case; a type has to be given in lower case.
  EXPECT_FALSE(IsSupportedSettingsType("YAML"));
  EXPECT_FALSE(IsSupportedSettingsType(""));
}

TEST(SettingsTypeTest, UnsupportedTypeIsQuoted) {
  EXPECT_EQ(UnsupportedSettingsType("txt").message, "Unsupported Config Type \"txt\"");
  EXPECT_EQ(UnsupportedSettingsType("").message, "Unsupported Config Type \"\"");
  // The quote gets a backslash and the bytes 01 and ff are written as hex escapes, so the message
  // holds printable characters only.
  EXPECT_EQ(UnsupportedSettingsType("a\"b\x01\xff").message, "Unsupported Config Type \"a\\\"b\\x01\\xff\"");
}

}  // namespace
}  // namespace loom
