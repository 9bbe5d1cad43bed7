/*
 * Checks GetInfo, which reads only the header of a configuration document: kind, metadata and spec
 * version. It accepts either raw text or an already parsed JsonDocument, and the raw text must
 * hold exactly one JSON value.
 */
#include "configuration/object/config_info.h"

#include <gtest/gtest.h>

#include "support/record_checks.h"

namespace loom {
namespace {

TEST(ConfigInfo, RecordTable) { test::CheckRecordTable<ConfigInfo>(); }

TEST(ConfigInfo, ReadsTheHeaderWithoutRegardToCase) {
  // Keys match in any case, and members the header does not know, such as "extra" and "spec", are
  // skipped without an error.
  auto info = GetInfo(R"({"KIND":"ConnectorPool","MetaData":{"Name":"pool","projectId":"p","extra":1},
                          "specversion":"v2","spec":{"anything":[1,2]},"other":true})");
  ASSERT_TRUE(info) << info.error().message;
  EXPECT_EQ(info->Kind, "ConnectorPool");
  EXPECT_EQ(info->MetaData.Name, "pool");
  EXPECT_EQ(info->MetaData.ProjectID, "p");
  EXPECT_EQ(info->SpecVersion, "v2");
}

TEST(ConfigInfo, NeedsTheWholeInputToBeOneValue) {
  // A bare null succeeds, and so does trailing white space, but a second value does not. The first
  // object below fills columns 1 to 18 and a blank follows, so the error points at column 20.
  struct Case {
    const char* input;
    const char* error;  // null when the read succeeds
  } cases[] = {
      {"{\"kind\":\"Project\"}  \n", nullptr},
      {"null", nullptr},
      {"{\"kind\":\"Project\"} {}",
       "invalid JSON at line 1, column 20: unexpected text after the top-level value"},
      {"", "unexpected end of JSON input"},
      {"{\"kind\":", "unexpected end of JSON input"},
      {"{\"kind\":5}", "json: cannot unmarshal number 5 into field ConfigInfo.Kind of type string"},
      {"[]", "json: cannot unmarshal array into field ConfigInfo of type ConfigInfo"},
  };
  for (const auto& c : cases) {
    auto info = GetInfo(c.input);
    if (c.error == nullptr) {
      EXPECT_TRUE(info) << c.input << ": " << info.error().message;
    } else {
      ASSERT_FALSE(info) << c.input;
      EXPECT_EQ(info.error().message, c.error) << c.input;
    }
  }
}

TEST(ConfigInfo, SharesAParsedDocument) {
  std::string text = R"({"kind":"Project","metadata":{"name":"main"}})";
  JsonDocument document(text);
  auto info = GetInfo(document);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Kind, "Project");
  EXPECT_EQ(info->MetaData.Name, "main");
}

}  // namespace
}  // namespace loom
