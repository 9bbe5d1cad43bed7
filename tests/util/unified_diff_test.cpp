#include "util/unified_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace loom {
namespace {

struct DiffCase {
  const char* name;
  std::string before;
  std::string after;
  std::string expected;
};

const std::string kHeader = "--- a/f\n+++ b/f\n";

TEST(UnifiedDiff, PrintsHunksAsDiffUDoes) {
  const DiffCase cases[] = {
      {"equal texts give nothing", "a\nb\n", "a\nb\n", ""},
      {"one changed line among context", "1\n2\n3\n4\n5\n6\n7\n", "1\n2\n3\nX\n5\n6\n7\n",
       kHeader + "@@ -1,7 +1,7 @@\n 1\n 2\n 3\n-4\n+X\n 5\n 6\n 7\n"},
      {"context is cut at three lines", "1\n2\n3\n4\n5\n6\n7\n8\n9\n", "1\n2\n3\n4\nX\n6\n7\n8\n9\n",
       kHeader + "@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+X\n 6\n 7\n 8\n"},
      {"everything added to an empty text", "", "a\nb\n", kHeader + "@@ -0,0 +1,2 @@\n+a\n+b\n"},
      {"everything removed", "a\n", "", kHeader + "@@ -1 +0,0 @@\n-a\n"},
      {"insertion between lines", "a\nb\n", "a\nx\nb\n", kHeader + "@@ -1,2 +1,3 @@\n a\n+x\n b\n"},
      {"a missing final line feed is marked", "a\nb", "a\nb\n",
       kHeader + "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"},
      {"changes seven lines apart get two hunks", "A\n1\n2\n3\n4\n5\n6\n7\nB\n",
       "a\n1\n2\n3\n4\n5\n6\n7\nb\n",
       kHeader + "@@ -1,4 +1,4 @@\n-A\n+a\n 1\n 2\n 3\n@@ -6,4 +6,4 @@\n 5\n 6\n 7\n-B\n+b\n"},
      {"changes six lines apart share one", "A\n1\n2\n3\n4\n5\n6\nB\n", "a\n1\n2\n3\n4\n5\n6\nb\n",
       kHeader + "@@ -1,8 +1,8 @@\n-A\n+a\n 1\n 2\n 3\n 4\n 5\n 6\n-B\n+b\n"},
  };
  for (const DiffCase& c : cases) {
    EXPECT_EQ(UnifiedDiff(c.before, c.after, "a/f", "b/f"), c.expected) << c.name;
  }
}

TEST(UnifiedDiff, ColoursEachKindOfLine) {
  EXPECT_EQ(UnifiedDiff("a\n", "b\n", "x", "y", {.colour = true}),
            "\x1b[1m--- x\x1b[m\n\x1b[1m+++ y\x1b[m\n\x1b[36m@@ -1 +1 @@\x1b[m\n"
            "\x1b[31m-a\x1b[m\n\x1b[32m+b\x1b[m\n");
}

// Applies the hunks of `diff` to `before`, checking each context and removed
// line against it; what a patch program would make of the diff.
std::string Apply(const std::string& before, const std::string& diff) {
  std::vector<std::string> lines;
  std::istringstream in(before);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<std::string> out;
  size_t next = 0;  // the first line of `before` not yet copied
  std::istringstream patch(diff);
  std::string line;
  std::getline(patch, line);
  std::getline(patch, line);
  while (std::getline(patch, line)) {
    if (line.rfind("@@ -", 0) == 0) {
      size_t start = std::stoul(line.substr(4));
      size_t count = line.find(',') < line.find(' ', 4) ? std::stoul(line.substr(line.find(',') + 1)) : 1;
      size_t first = count == 0 ? start : start - 1;
      EXPECT_GE(first, next);
      while (next < first) out.push_back(lines[next++]);
    } else if (line[0] == ' ' || line[0] == '-') {
      EXPECT_LT(next, lines.size());
      EXPECT_EQ(line.substr(1), lines[next]);
      if (line[0] == ' ') out.push_back(lines[next]);
      ++next;
    } else if (line[0] == '+') {
      out.push_back(line.substr(1));
    }
  }
  while (next < lines.size()) out.push_back(lines[next++]);
  std::string text;
  for (const std::string& l : out) text += l + "\n";
  return text;
}

TEST(UnifiedDiff, RandomEditsPatchBackToTheNewText) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    // Few distinct lines, so that many lines match in more than one way.
    std::string before;
    std::string after;
    int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      std::string line(1, static_cast<char>('a' + random() % 4));
      line += '\n';
      before += line;
      switch (random() % 4) {
        case 0:
          break;  // removed
        case 1:
          after += line + "x\n";  // kept, one added
          break;
        default:
          after += line;
      }
    }
    std::string diff = UnifiedDiff(before, after, "a", "b", {.context = random() % 4});
    EXPECT_EQ(diff.empty(), before == after);
    if (!diff.empty()) {
      EXPECT_EQ(Apply(before, diff), after) << before << "\n=>\n" << after << "\n" << diff;
    }
  }
}

TEST(UnifiedDiff, VeryDifferentTextsStillGiveACorrectDiff) {
  // Past the search bound, the differing middle is shown as removed and added.
  std::string before;
  std::string after;
  for (int i = 0; i < 5000; ++i) {
    before.append("b").append(std::to_string(i)).append("\n");
    after.append("a").append(std::to_string(i)).append("\n");
  }
  std::string diff = UnifiedDiff("same\n" + before + "end\n", "same\n" + after + "end\n", "a", "b");
  EXPECT_EQ(diff.substr(0, 30), "--- a\n+++ b\n@@ -1,5002 +1,5002");
  EXPECT_EQ(Apply("same\n" + before + "end\n", diff), "same\n" + after + "end\n");
}

// Ordinary names stay as they are; a name with a control character or a
// stray byte is quoted with git's escapes, which git apply and patch both
// decode; a space gets the tab that lets patch read the whole name.
TEST(PatchLabel, WritesNamesAsGitDoes) {
  struct Case {
    std::string_view path;
    const char* label;
  } cases[] = {
      {"a.json", "a/a.json"},
      {"configs/\xC3\xA9 t\"q\\.json", "a/configs/\xC3\xA9 t\"q\\.json\t"},
      {"x\ny.json", "\"a/x\\ny.json\""},
      {"e\x1b[31m\a\t\r.json", "\"a/e\\033[31m\\a\\t\\r.json\""},
      {"bad\xFF q\"\x7f.json", "\"a/bad\\377 q\\\"\\177.json\"\t"},
      {"c1\xC2\x85\\.json", "\"a/c1\\302\\205\\\\.json\""},
  };
  for (const auto& c : cases) EXPECT_EQ(PatchLabel("a/", c.path), c.label) << c.label;
}

}  // namespace
}  // namespace loom
