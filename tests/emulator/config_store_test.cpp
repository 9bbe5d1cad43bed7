/*
 * Checks ConfigStore through its public calls (Open, Put, Get, List and Remove) and through the
 * files it leaves on disk. Small helpers build items, flatten a listing to "Kind/ID" strings, and
 * read, write and inspect files; LegacyFile produces the older file format that Open must still
 * accept. The tests work in temporary folders of their own, with the store in a "data" folder
 * below. Where a test looks at what was kept, the first store must be gone before the folder is
 * opened again, so those stores live in an inner scope or in a child process.
 */
#include "config_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace loom::emulator {
namespace {

StoredConfiguration Item(std::string kind, std::string id, std::string document = "{}") {
  return StoredConfiguration{std::move(kind), std::move(id), "about " + id, false, std::move(document)};
}

// Keeps the order of the listing, so callers can compare order as well as content. A failed
// listing is recorded as a test failure and gives an empty vector, so a check for an empty result
// cannot pass unnoticed on an error. An empty ID leaves the slash at the end, as in
// "PolicyFraud/".
std::vector<std::string> Keys(const Expected<std::vector<StoredConfiguration>>& items) {
  EXPECT_TRUE(items);
  std::vector<std::string> keys;
  if (!items) return keys;
  for (const auto& item : *items) keys.push_back(item.Kind + "/" + item.ID);
  return keys;
}

// The document stored under `kind` and `id`, or "(none)".
std::string DocumentOf(const ConfigStore& store, const std::string& kind, const std::string& id) {
  // Get answers on two levels: the outer one says whether the lookup worked, the inner one whether
  // the item exists. Both misses return "(none)", but only a failed lookup fails the test.
  auto item = store.Get(kind, id);
  EXPECT_TRUE(item) << item.error().message;
  if (!item || !*item) return "(none)";
  return (*item)->Document;
}

// Replaces the whole file, in binary mode so that the bytes arrive unchanged. The stream closes on
// return, so the content is written out before a store opens the file.
void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives only the nine permission bits. The struct starts zeroed, so a failed stat yields 0 besides
// the recorded failure.
int Mode(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return static_cast<int>(info.st_mode & 0777);
}

std::vector<std::string> Names(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  // A directory iterator promises no order, so the names are sorted to be comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// A store file in the format that emulators before the database wrote.
std::string LegacyFile(const std::vector<StoredConfiguration>& items) {
  // After the header line, each item is a line with four byte lengths (kind, ID, description,
  // document) and the disabled flag, then the four texts with nothing between them. Kind
  // "Connector", ID "a", no description and document "{}" give "9 1 0 2 0", a line feed and
  // "Connectora{}". As lengths mark the ends, texts may hold line feeds and NUL bytes.
  std::string text = "loom-emulator-store 1\n";
  for (const auto& item : items) {
    text += std::to_string(item.Kind.size()) + " " + std::to_string(item.ID.size()) + " " +
            std::to_string(item.Description.size()) + " " + std::to_string(item.Document.size()) + " " +
            (item.Disabled ? "1" : "0") + "\n" + item.Kind + item.ID + item.Description + item.Document;
  }
  return text;
}

// The store in memory and the store in a data folder answer alike.
TEST(ConfigStore, ReplacesByKindAndIdAndListsInByteOrderInMemoryAndOnDisk) {
  test::TempDir temp;
  // One way of opening for each form of the store, so that the same steps and expectations run
  // against both.
  const std::function<Expected<ConfigStore>()> opens[] = {
      [] { return Expected<ConfigStore>(ConfigStore()); },
      [&temp] { return ConfigStore::Open((temp.path() / "data").string()); },
  };
  for (const auto& open : opens) {
    auto opened = open();
    ASSERT_TRUE(opened) << opened.error().message;
    ConfigStore& store = *opened;
    // Only a store in a folder has a file path; the flag is printed with a failure to tell which
    // form broke.
    const bool on_disk = !store.file_path().empty();
    // The items go in out of order, so a listing in insertion order would not pass.
    ASSERT_TRUE(store.Put(Item("PolicySCA", "b")));
    ASSERT_TRUE(store.Put(Item("Connector", "z")));
    ASSERT_TRUE(store.Put(Item("Connector", "a", "first")));
    ASSERT_TRUE(store.Put(Item("Connector", "a", "second")));
    // Kinds are told apart by exact letter case; bytes beyond ASCII sort
    // after it, a prefix before what it starts.
    ASSERT_TRUE(store.Put(Item("connector", "a")));
    ASSERT_TRUE(store.Put(Item("Connector", "\xC3\xA9t\xC3\xA9")));
    ASSERT_TRUE(store.Put(Item("Connector", "aa")));

    // Bytes decide the order: "C" (0x43) comes before "P" (0x50) and "c" (0x63), so the kind
    // "connector" is last. Among the IDs, "z" (0x7A) comes before the first byte of the accented
    // one (0xC3).
    EXPECT_EQ(Keys(store.List("")),
              (std::vector<std::string>{"Connector/a", "Connector/aa", "Connector/z",
                                        "Connector/\xC3\xA9t\xC3\xA9", "PolicySCA/b", "connector/a"}))
        << on_disk;
    EXPECT_EQ(Keys(store.List("Connector")),
              (std::vector<std::string>{"Connector/a", "Connector/aa", "Connector/z",
                                        "Connector/\xC3\xA9t\xC3\xA9"}))
        << on_disk;
    // A kind without items is an empty listing, not an error; Keys would record an error.
    EXPECT_TRUE(Keys(store.List("Nothing")).empty());
    EXPECT_EQ(DocumentOf(store, "Connector", "a"), "second");
    EXPECT_EQ(DocumentOf(store, "Connector", "missing"), "(none)");

    // Remove succeeds whether or not the item exists, and its value tells whether something was
    // removed.
    auto removed = store.Remove("Connector", "a");
    ASSERT_TRUE(removed);
    EXPECT_TRUE(*removed);
    auto again = store.Remove("Connector", "a");
    ASSERT_TRUE(again);
    EXPECT_FALSE(*again);
    EXPECT_EQ(DocumentOf(store, "Connector", "a"), "(none)");
  }
}

TEST(ConfigStore, SurvivesAReopenInPrivateFiles) {
  // The umask of the process takes nothing from the files' modes.
  for (int umask : {0, 022, 077}) {
    test::TempDir temp;
    const std::string dir = (temp.path() / "data").string();
    // Documents are kept byte for byte, line feeds and NUL bytes included.
    const std::string awkward("{\"a\":\n\"b\"}\0tail\n", 17);
    // Set before Open, since the mask acts when the folder and files are created. With 0 nothing
    // is masked, so the private modes must come from the store itself.
    mode_t previous = ::umask(static_cast<mode_t>(umask));
    {
      auto store = ConfigStore::Open(dir);
      ASSERT_TRUE(store) << store.error().message;
      ASSERT_TRUE(store->Put(Item("Connector", "one", awkward)));
      StoredConfiguration disabled = Item("PolicyFraud", "two");
      disabled.Disabled = true;
      disabled.Description = "with\nline feed";
      ASSERT_TRUE(store->Put(disabled));
      ASSERT_TRUE(store->Put(Item("PolicyFraud", "three")));
      // An empty ID and an empty document are valid and must come back as empty, not as missing.
      ASSERT_TRUE(store->Put(Item("PolicyFraud", "", "")));
      ASSERT_TRUE(store->Remove("PolicyFraud", "three"));
      // While open, the database's log beside it is private too.
      for (const std::string& name : Names(dir))
        EXPECT_EQ(Mode(std::filesystem::path(dir) / name), 0600) << name;
    }
    ::umask(previous);
    // None of the three masks touches the owner's bits, so the folder is 0700 each time.
    EXPECT_EQ(Mode(dir), 0700 & ~umask);
    auto reopened = ConfigStore::Open(dir);
    ASSERT_TRUE(reopened) << reopened.error().message;
    EXPECT_EQ(Mode(reopened->file_path()), 0600);
    EXPECT_EQ(Keys(reopened->List("")),
              (std::vector<std::string>{"Connector/one", "PolicyFraud/", "PolicyFraud/two"}));
    EXPECT_EQ(DocumentOf(*reopened, "Connector", "one"), awkward);
    EXPECT_EQ(DocumentOf(*reopened, "PolicyFraud", ""), "");
    auto two = reopened->Get("PolicyFraud", "two");
    ASSERT_TRUE(two && *two);
    EXPECT_TRUE((*two)->Disabled);
    EXPECT_EQ((*two)->Description, "with\nline feed");
  }
}

// Closed, the folder holds the store file alone.
TEST(ConfigStore, LeavesOnlyTheStoreFileWhenClosed) {
  test::TempDir temp;
  const std::string dir = (temp.path() / "data").string();
  {
    auto store = ConfigStore::Open(dir);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Put(Item("Connector", "one")));
  }
  EXPECT_EQ(Names(dir), std::vector<std::string>{"configurations.store"});
}

// A folder written by an earlier emulator is imported once, keeping every
// item; a second open finds the database.
TEST(ConfigStore, ImportsTheEarlierFormatOnce) {
  test::TempDir temp;
  // The length is given because the text holds a NUL byte; without it the string would end after
  // 10 bytes. The 17 bytes are the 16 spelled out plus the literal's own terminating NUL, so the
  // document also ends in one.
  const std::string awkward("{\"a\":\n\"b\"}\0tail\n", 17);
  StoredConfiguration disabled = Item("PolicyFraud", "two");
  disabled.Disabled = true;
  // The older format is written under the very name the database uses, so Open has to tell the two
  // apart by content.
  temp.Write("data/configurations.store", LegacyFile({Item("Connector", "one", awkward), disabled}));
  const std::string dir = (temp.path() / "data").string();
  // The first pass imports and the second finds the database. Each adds an item of its own, so
  // "new0" in the final listing shows that the second open did not start again from the old
  // content.
  for (int open = 0; open < 2; ++open) {
    auto store = ConfigStore::Open(dir);
    ASSERT_TRUE(store) << store.error().message;
    EXPECT_EQ(DocumentOf(*store, "Connector", "one"), awkward);
    EXPECT_TRUE((*store->Get("PolicyFraud", "two"))->Disabled);
    ASSERT_TRUE(store->Put(Item("Connector", "new" + std::to_string(open))));
  }
  auto store = ConfigStore::Open(dir);
  ASSERT_TRUE(store);
  EXPECT_EQ(Keys(store->List("")), (std::vector<std::string>{"Connector/new0", "Connector/new1",
                                                             "Connector/one", "PolicyFraud/two"}));
  EXPECT_EQ(Mode(store->file_path()), 0600);
}

// Many changes fill the database's log several times over, so that it is
// taken into the file again and again, and every change is there after a
// reopen, whether the store was closed or its process ended without closing
// it (as when killed).
TEST(ConfigStore, KeepsEveryChangeAcrossCheckpointsWhetherClosedOrNot) {
  constexpr int kItems = 300;
  // Large documents take several pages of log each.
  auto document = [](int i) {
    // The number and the padding letter both depend on i, so a replaced document differs visibly:
    // 0 pads with "a", 7 with "h".
    return "{\"n\":" + std::to_string(i) + ",\"pad\":\"" +
           std::string(12000, static_cast<char>('a' + i % 26)) + "\"}";
  };
  // Starting at 1000 keeps the numbers at four digits, so byte order equals numeric order and the
  // expected list can be built by counting up.
  auto id = [](int i) { return "conn-" + std::to_string(1000 + i); };
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "ended without closing");
    test::TempDir temp;
    const std::string dir = (temp.path() / "data").string();
    const std::string file = dir + "/configurations.store";
    // Stores every item, replaces every third and removes the one after it.
    auto fill = [&](ConfigStore& store) {
      for (int i = 0; i < kItems; ++i) ASSERT_TRUE(store.Put(Item("Connector", id(i), document(i))));
      // Replaces 0, 3, ... 297 and removes 1, 4, ... 298: 100 of each, which leaves 200 items.
      for (int i = 0; i + 1 < kItems; i += 3) {
        ASSERT_TRUE(store.Put(Item("Connector", id(i), document(i + 7))));
        auto removed = store.Remove("Connector", id(i + 1));
        ASSERT_TRUE(removed && *removed);
      }
      // More than 150 * 12000 = 1,800,000 bytes must be in the main file while the store is still
      // open, which shows that changes had moved there from the log before any close.
      EXPECT_GT(std::filesystem::file_size(file), static_cast<std::uintmax_t>(kItems / 2 * 12000));
    };
    if (closed) {
      auto store = ConfigStore::Open(dir);
      ASSERT_TRUE(store) << store.error().message;
      fill(*store);
    } else {
      // A child process lets the store end unclosed without ending the test run. It opens the
      // store after the fork, so the parent never shares an open database with it.
      pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        auto store = ConfigStore::Open(dir);
        if (!store) ::_exit(2);
        // A failed ASSERT inside fill only leaves the lambda, and the parent does not see failures
        // recorded in the child. The exit status carries them across: 2 for a failed open, 1 for a
        // failed check, 0 for success.
        fill(*store);
        // Ends with the store open: no checkpoint, no log removed.
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      // The log left behind shows that the store was not closed, so the reopen below has to
      // recover from it.
      ASSERT_TRUE(std::filesystem::exists(file + "-wal"));
    }
    auto reopened = ConfigStore::Open(dir);
    ASSERT_TRUE(reopened) << reopened.error().message;
    std::vector<std::string> expected;
    for (int i = 0; i < kItems; ++i) {
      // Mirrors the steps of fill by index: remainder 1 was removed, remainder 0 holds the
      // document of i + 7, and remainder 2 is untouched.
      const bool removed = i % 3 == 1;
      const bool replaced = i % 3 == 0 && i + 1 < kItems;
      if (!removed) expected.push_back("Connector/" + id(i));
      EXPECT_EQ(DocumentOf(*reopened, "Connector", id(i)),
                removed ? "(none)" : document(replaced ? i + 7 : i))
          << id(i);
    }
    EXPECT_EQ(Keys(reopened->List("")), expected);
  }
}

TEST(ConfigStore, RefusesADamagedFile) {
  // Cutting three bytes off leaves "0123456" where the item's line promises a document of 10
  // bytes.
  const std::string legacy = LegacyFile({Item("Connector", "one", "0123456789")});
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path& file)> damage;
  };
  const Case cases[] = {
      {"an earlier-format file cut inside a document",
       [&](const std::filesystem::path& file) { WriteFile(file, legacy.substr(0, legacy.size() - 3)); }},
      {"neither format", [](const std::filesystem::path& file) { WriteFile(file, "{}\n"); }},
      {"a database whose pages are overwritten",
       [](const std::filesystem::path& file) {
         {
           // The inner scope closes the store first, so its content is in the one file before the
           // bytes are overwritten.
           auto store = ConfigStore::Open(file.parent_path().string());
           ASSERT_TRUE(store);
           for (int i = 0; i < 200; ++i) ASSERT_TRUE(store->Put(Item("Connector", std::to_string(i))));
         }
         std::string bytes = ReadFile(file);
         ASSERT_GT(bytes.size(), 8192u);
         // The first 4096 bytes stay intact, so the file still begins as a database and the damage
         // shows only further in. The size check above makes sure there is plenty beyond them to
         // overwrite.
         for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
         WriteFile(file, bytes);
       }},
  };
  for (const Case& c : cases) {
    test::TempDir temp;
    const std::filesystem::path dir = temp.path() / "data";
    // WriteFile does not create folders, so this one must exist before the damage is done.
    std::filesystem::create_directory(dir);
    const std::filesystem::path file = dir / "configurations.store";
    c.damage(file);
    auto damaged = ConfigStore::Open(dir.string());
    ASSERT_FALSE(damaged) << c.what;
    EXPECT_EQ(damaged.error().message, "store file " + file.string() + " is damaged") << c.what;
  }
}

// A listing sends every item's texts as UTF-8 text fields: one item that is
// not UTF-8 would make every listing fail, so the store refuses it at once,
// in either format.
TEST(ConfigStore, RefusesItemsWhoseTextsAreNotUtf8) {
  // One bad text in each field: a byte that UTF-8 never uses, two lead bytes without what must
  // follow, and an encoded surrogate. The first ID is split into two literals because "b" would
  // otherwise be read as part of the hex escape. The expected problems are raw strings: the
  // message spells a bad byte of a kind or ID as visible characters such as \xff.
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
    for (bool legacy : {false, true}) {
      test::TempDir temp;
      const std::string dir = (temp.path() / "data").string();
      if (legacy) {
        // A valid item stands beside the bad one in both formats, so a single bad item is enough
        // for the whole store to be refused.
        temp.Write("data/configurations.store", LegacyFile({Item("Connector", "fine"), c.item}));
      } else {
        auto store = ConfigStore::Open(dir);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->Put(Item("Connector", "fine")));
        // Put accepts the item; the refusal under test comes from the next Open.
        ASSERT_TRUE(store->Put(c.item));
      }
      auto refused = ConfigStore::Open(dir);
      ASSERT_FALSE(refused) << c.problem;
      EXPECT_EQ(refused.error().message, "store file " + dir +
                                             "/configurations.store holds a configuration whose " +
                                             c.problem + "; the API can send only UTF-8 text");
    }
  }
}

}  // namespace
}  // namespace loom::emulator
