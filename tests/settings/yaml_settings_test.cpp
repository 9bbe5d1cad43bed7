/*
 * Pins down how ParseYamlSettings flattens documents with aliases into lower-case dotted keys, and
 * which exact error it gives for cyclic, too deep or too large ones. Large inputs are generated,
 * and NestedMappings feeds the depth limit from both sides: one test reads the deepest mapping it
 * accepts, another expects a refusal just beyond it.
 */
#include "settings/yaml_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/text_fixtures.h"

namespace loom {
namespace {

using test::Join;
using test::Repeat;
using test::YamlAliasBomb;

// `levels` block mappings, each the value of "a" one line further in.
std::string NestedMappings(size_t levels) {
  // With 2 levels this gives "a:", "  a:", "    b: 1". The root and the mapping holding b count
  // too, so n levels make n + 1 nested mappings, and mapping k starts on line k.
  std::string out;
  for (size_t i = 0; i < levels; ++i) out += std::string(2 * i, ' ') + "a:\n";
  return out + std::string(2 * levels, ' ') + "b: 1\n";
}

// Sequences and nulls give no entry, yet an anchor inside a sequence still counts, as fromItem
// shows. TRUE becomes "true" while yes stays as written. The aliased key *k repeats name, and its
// later value w replaces v; a sequence used as a key drops its whole entry.
TEST(YamlSettingsTest, AliasesRepeatWhatTheirAnchorsGive) {
  const char* text =
      "base: &base\n"
      "  Host: h:1\n"
      "  port: &port 9050\n"
      "  flag: &flag yes\n"
      "  on: &on TRUE\n"
      "  list: &list [1, 2]\n"
      "  none: &none ~\n"
      "copy: *base\n"
      "port: *port\n"
      "on: *on\n"
      "list: *list\n"
      "none: *none\n"
      "items:\n"
      "  - &hidden {token: t}\n"
      "fromItem: *hidden\n"
      "? &k name\n"
      ": v\n"
      "*k : w\n"
      "? [x]\n"
      ": {skipped: 1}\n";
  auto got = ParseYamlSettings(text);
  ASSERT_TRUE(got) << got.error().message;
  EXPECT_EQ(*got, (SettingsMap{{"base.host", "h:1"},
                               {"base.port", "9050"},
                               {"base.flag", "yes"},
                               {"base.on", "true"},
                               {"copy.host", "h:1"},
                               {"copy.port", "9050"},
                               {"copy.flag", "yes"},
                               {"copy.on", "true"},
                               {"port", "9050"},
                               {"on", "true"},
                               {"fromitem.token", "t"},
                               {"name", "w"}}));
}

TEST(YamlSettingsTest, HostileShapesAreRefused) {
  struct Case {
    const char* name;
    std::string text;
    const char* want;
  };
  const Case cases[] = {
      {"alias inside its own mapping", "a: &x\n  b: *x\n",
       "yaml: line 2: alias refers to a mapping that contains it"},
      {"alias of an enclosing mapping", "a: &x\n  b:\n    c: 1\n    d: *x\n",
       "yaml: line 4: alias refers to a mapping that contains it"},
      {"aliases of aliases", YamlAliasBomb(),
       "yaml: line 5: too many alias expansions (more than 100000 values)"},
      {"block mappings", NestedMappings(65), "yaml: line 65: nesting deeper than 64 levels"},
      {"flow sequences", Join({"a: ", Repeat("[", 100000)}), "yaml: line 1: nesting deeper than 64 levels"},
      {"flow mappings", Join({"a:\n  ", Repeat("{b: ", 100000)}),
       "yaml: line 2: nesting deeper than 64 levels"},
      // The anchor and its key hold 1 MiB each and every alias writes the
      // value out again: the fourteenth passes 16 MiB.
      {"long aliased value", Join({"a: &a ", std::string(size_t{1} << 20, 'v'), "\n", Repeat("b: *a\n", 14)}),
       "yaml: line 15: keys and values longer than 16777216 bytes in all"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = ParseYamlSettings(c.text);
    // An ASSERT ends the whole test, so error() is read only after a failure and the cases behind
    // a wrongly accepted one do not run.
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, c.want);
  }
}

// 63 levels make 64 mappings, exactly the limit.
TEST(YamlSettingsTest, NestingUpToTheBoundIsRead) {
  auto got = ParseYamlSettings(NestedMappings(63));
  ASSERT_TRUE(got) << got.error().message;
  EXPECT_EQ(*got, (SettingsMap{{Join({Repeat("a.", 63), "b"}), "1"}}));
}

// Unlike a mapping, a sequence yields no settings, so an alias back to it is dropped without an
// error.
TEST(YamlSettingsTest, AliasOfAnEnclosingSequenceGivesNothing) {
  auto got = ParseYamlSettings("a: &x [*x, {b: *x}]\nc: *x\nd: 1\n");
  ASSERT_TRUE(got) << got.error().message;
  EXPECT_EQ(*got, (SettingsMap{{"d", "1"}}));
}

}  // namespace
}  // namespace loom
