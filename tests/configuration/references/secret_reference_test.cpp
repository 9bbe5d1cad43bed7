/*
 * Checks a single secret reference from its text to its value. ParseSecretValue splits a text into
 * a literal, a reference or a mistake; CheckReferencePath judges a file path by its text alone;
 * ReadSecret then fetches the variable or file and applies the limits that need the file system.
 * FoldersOf supplies the two folders involved: the document's own, from which paths start, and the
 * one they may not leave.
 */
#include "configuration/references/secret_reference.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/temp_dir.h"

namespace loom {
namespace {

TEST(ParseSecretValue, TellsReferencesLiteralsAndMistakes) {
  // Only a text that begins with "${" can be a reference, so one further inside stays literal. A
  // leading "$${" loses one dollar, but "$$${x" begins with three and is kept whole. The bare
  // prefix LOOM_SECRET_ is refused, because at least one character must follow it.
  struct Case {
    std::string text;
    std::string literal;  // for a literal
    std::string target;   // for a reference
    std::string error;
  } cases[] = {
      {"sk_live_1", "sk_live_1", "", ""},
      {"", "", "", ""},
      {"a${env:LOOM_SECRET_X}", "a${env:LOOM_SECRET_X}", "", ""},
      {"$${env:LOOM_SECRET_X}", "${env:LOOM_SECRET_X}", "", ""},
      {"$$${x", "$$${x", "", ""},
      {"${env:LOOM_SECRET_STRIPE_KEY}", "", "LOOM_SECRET_STRIPE_KEY", ""},
      {"${file:secrets/stripe.json}", "", "secrets/stripe.json", ""},
      {"${env:ACCESSTOKEN}", "", "",
       "a reference names a variable LOOM_SECRET_ followed by letters, digits or underscores, not "
       "\"ACCESSTOKEN\""},
      {"${env:LOOM_SECRET_}", "", "",
       "a reference names a variable LOOM_SECRET_ followed by letters, digits or underscores, not "
       "\"LOOM_SECRET_\""},
      {"${env:LOOM_SECRET_A-B}", "", "",
       "a reference names a variable LOOM_SECRET_ followed by letters, digits or underscores, not "
       "\"LOOM_SECRET_A-B\""},
      {"${env:LOOM_SECRET_X", "", "",
       "a value that starts with ${ must be a reference ${env:NAME} or ${file:PATH}; $${ writes a literal "
       "${"},
      {"${file:}", "", "",
       "a value that starts with ${ must be a reference ${env:NAME} or ${file:PATH}; $${ writes a literal "
       "${"},
      {"${vault:x}", "", "",
       "a value that starts with ${ must be a reference ${env:NAME} or ${file:PATH}; $${ writes a literal "
       "${"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Expected<SecretValue> value = ParseSecretValue(c.text);
    // At most one of the three expectations is filled. When all are empty, as for the empty text,
    // the case falls to the last branch and expects an empty literal.
    if (!c.error.empty()) {
      ASSERT_FALSE(value);
      EXPECT_EQ(value.error().message, c.error);
    } else if (!c.target.empty()) {
      ASSERT_TRUE(value) << value.error().message;
      ASSERT_TRUE(std::holds_alternative<SecretReference>(*value));
      EXPECT_EQ(std::get<SecretReference>(*value).target, c.target);
      // The reference keeps its original spelling beside the target, so messages can quote it as
      // written.
      EXPECT_EQ(std::get<SecretReference>(*value).text, c.text);
    } else {
      ASSERT_TRUE(value) << value.error().message;
      ASSERT_TRUE(std::holds_alternative<std::string>(*value));
      EXPECT_EQ(std::get<std::string>(*value), c.literal);
    }
  }
}

TEST(CheckReferencePath, KeepsPathsInsideTheSelectedFolder) {
  // Paths start at the document's folder and are limited by the selected one. From configs/gbp,
  // "../secrets/key.txt" gives configs/secrets/key.txt, which is inside "configs", while
  // "../../key.txt" climbs out. Without a selected folder the document's own is the limit, so even
  // "../key.txt" is refused. Steps up that stay inside, such as "a/../key.txt", are allowed.
  struct Case {
    std::string document;
    std::string selected;
    std::string path;
    std::string error;
  } cases[] = {
      {"configs/gbp/stripe.json", "configs", "key.txt", ""},
      {"configs/gbp/stripe.json", "configs", "../secrets/key.txt", ""},
      {"configs/gbp/stripe.json", "configs/", "./../secrets/../key.txt", ""},
      {"configs/gbp/stripe.json", "configs", "../../key.txt",
       "file path \"../../key.txt\" leads outside the folder \"configs\""},
      {"configs/gbp/stripe.json", "", "../key.txt",
       "file path \"../key.txt\" leads outside the folder \"configs/gbp\""},
      {"stripe.json", "", "../key.txt", "file path \"../key.txt\" leads outside the folder \".\""},
      {"stripe.json", "", "key.txt", ""},
      {"/srv/configs/stripe.json", "", "a/../key.txt", ""},
      {"configs/stripe.json", "configs", "/etc/passwd",
       "file path \"/etc/passwd\" must be relative to the document's folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document + " " + c.path);
    Expected<void> checked = CheckReferencePath(c.path, FoldersOf(c.document, c.selected));
    if (c.error.empty()) {
      EXPECT_TRUE(checked) << checked.error().message;
    } else {
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error().message, c.error);
    }
  }
}

class ReadSecretTest : public ::testing::Test {
 protected:
  Expected<std::string> Read(const std::string& text) {
    Expected<SecretValue> value = ParseSecretValue(text);
    // An ASSERT cannot be used in a function that returns a value, so the test goes on after a
    // failure here. The cases must therefore hold texts that parse as references.
    EXPECT_TRUE(value);
    // The document's folder comes first and the limit second; "../crlf.txt" can be read only
    // because the limit is one level higher.
    const ReferenceFolders folders{(dir_.path() / "configs/gbp").string(),
                                   (dir_.path() / "configs").string()};
    return ReadSecret(std::get<SecretReference>(*value), folders, [&](const std::string& name) {
      auto found = env_.find(name);
      return found == env_.end() ? std::nullopt : std::optional<std::string>(found->second);
    });
  }

  test::TempDir dir_;
  std::map<std::string, std::string> env_;
};

TEST_F(ReadSecretTest, ReadsVariablesAndFilesAndRefusesWhatCannotBeRead) {
  // A variable keeps its line end, while a file loses exactly one: "sk_file\n\n" becomes
  // "sk_file\n", and "\r\n" counts as one. A file holding a single line end is thus empty and
  // refused.
  env_ = {{"LOOM_SECRET_SET", "sk\n"}, {"LOOM_SECRET_EMPTY", ""}};
  dir_.Write("configs/gbp/key.txt", "sk_file\n\n");
  dir_.Write("configs/crlf.txt", "sk_crlf\r\n");
  dir_.Write("configs/blank.txt", "\n");
  // One byte above the limit, the smallest size that must fail.
  dir_.Write("configs/large.txt", std::string(kMaxSecretFileBytes + 1, 'k'));
  dir_.Write("outside.txt", "sk_outside");
  // The path "link.txt" looks harmless as text, so this case is caught only once the link is
  // followed to its target outside configs.
  std::filesystem::create_symlink(dir_.path() / "outside.txt", dir_.path() / "configs/gbp/link.txt");
  // A plain blocking open of a FIFO that has no writer waits for one, so a reader that did not
  // guard against this would hang the test here.
  ASSERT_EQ(::mkfifo((dir_.path() / "configs/gbp/fifo").c_str(), 0600), 0);
  // The messages quote full paths, which depend on the temporary folder, so the expected texts are
  // built from these.
  const std::string gbp = (dir_.path() / "configs/gbp").string();
  const std::string configs = (dir_.path() / "configs").string();
  struct Case {
    std::string reference;
    std::string value;
    std::string error;
  } cases[] = {
      {"${env:LOOM_SECRET_SET}", "sk\n", ""},
      {"${env:LOOM_SECRET_UNSET}", "", "variable LOOM_SECRET_UNSET is not set"},
      {"${env:LOOM_SECRET_EMPTY}", "", "variable LOOM_SECRET_EMPTY is empty"},
      {"${file:key.txt}", "sk_file\n", ""},
      {"${file:../crlf.txt}", "sk_crlf", ""},
      {"${file:../blank.txt}", "", "file \"../blank.txt\" is empty"},
      {"${file:missing.txt}", "", "open " + gbp + "/missing.txt: no such file or directory"},
      {"${file:../large.txt}", "", "read " + configs + "/large.txt: file exceeds the limit of 64 KiB"},
      {"${file:fifo}", "", "read " + gbp + "/fifo: not a regular file"},
      {"${file:link.txt}", "",
       "file path \"link.txt\" leads outside the folder \"" + configs + "\" once its links are followed"},
      {"${file:../../outside.txt}", "",
       "file path \"../../outside.txt\" leads outside the folder \"" + configs + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    Expected<std::string> read = Read(c.reference);
    if (c.error.empty()) {
      ASSERT_TRUE(read) << read.error().message;
      EXPECT_EQ(*read, c.value);
    } else {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error().message, c.error);
    }
  }
}

}  // namespace
}  // namespace loom
