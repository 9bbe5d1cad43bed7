#include "config_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace loom::emulator {
namespace {

StoredConfiguration Item(std::string kind, std::string id, std::string document = "{}") {
  return StoredConfiguration{std::move(kind), std::move(id), "about " + id, false, std::move(document)};
}

std::vector<std::string> Keys(const std::vector<StoredConfiguration>& items) {
  std::vector<std::string> keys;
  for (const auto& item : items) keys.push_back(item.Kind + "/" + item.ID);
  return keys;
}

int Mode(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return static_cast<int>(info.st_mode & 0777);
}

TEST(ConfigStore, ReplacesByKindAndIdAndListsInOrder) {
  ConfigStore store;
  ASSERT_TRUE(store.Put(Item("PolicySCA", "b")));
  ASSERT_TRUE(store.Put(Item("Connector", "z")));
  ASSERT_TRUE(store.Put(Item("Connector", "a", "first")));
  ASSERT_TRUE(store.Put(Item("Connector", "a", "second")));
  // Kinds are told apart by exact letter case.
  ASSERT_TRUE(store.Put(Item("connector", "a")));

  EXPECT_EQ(Keys(store.List("")),
            (std::vector<std::string>{"Connector/a", "Connector/z", "PolicySCA/b", "connector/a"}));
  EXPECT_EQ(Keys(store.List("Connector")), (std::vector<std::string>{"Connector/a", "Connector/z"}));
  EXPECT_TRUE(store.List("Nothing").empty());
  ASSERT_TRUE(store.Get("Connector", "a"));
  EXPECT_EQ(store.Get("Connector", "a")->Document, "second");
  EXPECT_FALSE(store.Get("Connector", "missing"));

  auto removed = store.Remove("Connector", "a");
  ASSERT_TRUE(removed);
  EXPECT_TRUE(*removed);
  auto again = store.Remove("Connector", "a");
  ASSERT_TRUE(again);
  EXPECT_FALSE(*again);
  EXPECT_FALSE(store.Get("Connector", "a"));
}

TEST(ConfigStore, SurvivesAReopenInPrivateFiles) {
  test::TempDir temp;
  const std::string dir = (temp.path() / "data").string();
  // Documents are kept byte for byte, line feeds and NUL bytes included.
  const std::string awkward("{\"a\":\n\"b\"}\0tail\n", 17);
  {
    auto store = ConfigStore::Open(dir);
    ASSERT_TRUE(store) << store.error().message;
    ASSERT_TRUE(store->Put(Item("Connector", "one", awkward)));
    StoredConfiguration disabled = Item("PolicyFraud", "two");
    disabled.Disabled = true;
    disabled.Description = "with\nline feed";
    ASSERT_TRUE(store->Put(disabled));
    ASSERT_TRUE(store->Put(Item("PolicyFraud", "three")));
    ASSERT_TRUE(store->Remove("PolicyFraud", "three"));
  }
  EXPECT_EQ(Mode(dir), 0700);
  auto reopened = ConfigStore::Open(dir);
  ASSERT_TRUE(reopened) << reopened.error().message;
  EXPECT_EQ(Mode(reopened->file_path()), 0600);
  EXPECT_EQ(Keys(reopened->List("")), (std::vector<std::string>{"Connector/one", "PolicyFraud/two"}));
  EXPECT_EQ(reopened->Get("Connector", "one")->Document, awkward);
  auto two = reopened->Get("PolicyFraud", "two");
  EXPECT_TRUE(two->Disabled);
  EXPECT_EQ(two->Description, "with\nline feed");
  // Nothing but the store itself is left in the folder.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"configurations.store"});
}

TEST(ConfigStore, RefusesADamagedFile) {
  test::TempDir temp;
  const std::string dir = (temp.path() / "data").string();
  {
    auto store = ConfigStore::Open(dir);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Put(Item("Connector", "one", "0123456789")));
  }
  const std::filesystem::path file = std::filesystem::path(dir) / "configurations.store";
  std::string text = temp.Read(std::filesystem::relative(file, temp.path()).string());
  std::filesystem::resize_file(file, text.size() - 3);  // cut inside the document

  auto damaged = ConfigStore::Open(dir);
  ASSERT_FALSE(damaged);
  EXPECT_EQ(damaged.error().message, "store file " + file.string() + " is damaged");
}

// A listing sends every item's texts as UTF-8 text fields: one item that is
// not UTF-8 would make every listing fail, so the store refuses it at once.
TEST(ConfigStore, RefusesItemsWhoseTextsAreNotUtf8) {
  const struct {
    StoredConfiguration item;
    std::string problem;
  } cases[] = {
      {{"Connector",
        "a\xff"
        "b",
        "", false, "{}"},
       R"(ID is not UTF-8 text (kind "Connector", ID "a\xffb"))"},
      {{"Conn\xC3", "a", "", false, "{}"}, R"(kind is not UTF-8 text (kind "Conn\xc3", ID "a"))"},
      {{"Connector", "a", "caf\xE9", false, "{}"},
       R"(description is not UTF-8 text (kind "Connector", ID "a"))"},
      {{"Connector", "a", "", false, "{\"x\":\"\xED\xA0\x80\"}"},
       R"(document is not UTF-8 text (kind "Connector", ID "a"))"},
  };
  for (const auto& c : cases) {
    test::TempDir temp;
    const std::string dir = (temp.path() / "data").string();
    {
      auto store = ConfigStore::Open(dir);
      ASSERT_TRUE(store);
      ASSERT_TRUE(store->Put(Item("Connector", "fine")));
      ASSERT_TRUE(store->Put(c.item));
    }
    auto refused = ConfigStore::Open(dir);
    ASSERT_FALSE(refused) << c.problem;
    EXPECT_EQ(refused.error().message, "store file " + dir +
                                           "/configurations.store holds a configuration whose " + c.problem +
                                           "; the API can send only UTF-8 text");
  }
}

}  // namespace
}  // namespace loom::emulator
