/*
 * Reads expected output from the fixture tree under LOOM_SOURCE_DIR, so the working directory of
 * the test run does not matter, and compacts JSON for comparison.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace loom::test {
namespace {

std::filesystem::path FixturePath(std::string_view name) {
  return std::filesystem::path(LOOM_SOURCE_DIR) / "tests" / "fixtures" / std::filesystem::path(name);
}

}  // namespace

std::string ReadFixture(std::string_view name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  // EXPECT does not return: a missing file marks the test failed and the caller gets an empty
  // string.
  EXPECT_TRUE(in) << "no fixture " << FixturePath(name);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

size_t CountFixtures(std::string_view folder) {
  size_t count = 0;
  // Subfolders are neither entered nor counted; a missing folder throws.
  for (const auto& entry : std::filesystem::directory_iterator(FixturePath(folder))) {
    if (entry.is_regular_file()) ++count;
  }
  return count;
}

std::string WithoutLayout(std::string_view json) {
  std::string out;
  bool in_text = false;
  bool escaped = false;
  for (char c : json) {
    if (in_text) {
      out += c;
      // The character after a backslash never ends the text, so in "a\" b" the inner quote is
      // passed over and the space stays.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_text = false;
      }
    } else if (c == '"') {
      in_text = true;
      out += c;
    } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      out += c;
    }
  }
  return out;
}

}  // namespace loom::test
