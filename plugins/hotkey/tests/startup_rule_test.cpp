// The table's start-up through the loaded library: the user's hotkey.json when it yields entries, else the
// defaults from config.fs copied over it byte for byte, unless it is there but could not be read.
#include <optional>

#include "plugins/hotkey/tests/support/read_lock.h"
#include "plugins/hotkey/tests/support/tramble_host.h"

namespace tramble_test {
namespace {

// Formatted, with a member the reader ignores: a copy must keep all of it.
const char kDefaults[] =
    "[\r\n  {\"function\": \"new\", \"window\": \"main\", \"view\": \"list\", \"key\": \"CTRL+N\", "
    "\"note\": \"x\"},\n  {\"function\":\"reply\",\"window\":\"read\",\"view\":\"\",\"key\":\"CTRL+R\"}\n]\n";
const char kDefaultEntries[] = "new|main|list|CTRL+N;reply|read||CTRL+R";
const char kUserTable[] = R"([{"function":"new","window":"main","view":"v","key":"F2"}])";

enum class Store { kWithItem, kWithoutItem, kMissing };

struct StartupCase {
  const char* name;
  std::optional<std::string> userFile;  // nullopt: no file
  Store store;
  std::optional<std::string> userFileAfter;  // nullopt: still no file
  std::string entries;
};

class StartupRuleTest : public TrambleHostTest {};

TEST_F(StartupRuleTest, UserFileOrDefaults) {
  const std::string bom = "\xEF\xBB\xBF";
  const StartupCase cases[] = {
      {"no user file", std::nullopt, Store::kWithItem, std::string(kDefaults), kDefaultEntries},
      {"empty user file", std::string(), Store::kWithItem, std::string(kDefaults), kDefaultEntries},
      {"empty array", std::string("[]"), Store::kWithItem, std::string(kDefaults), kDefaultEntries},
      {"object root", std::string("{}"), Store::kWithItem, std::string(kDefaults), kDefaultEntries},
      {"broken JSON", std::string("[{\"function\":"), Store::kWithItem, std::string(kDefaults),
       kDefaultEntries},
      {"byte-order mark", bom + kUserTable, Store::kWithItem, bom + kUserTable, "new|main|v|F2"},
      {"byte-order mark, empty array", bom + "[]", Store::kWithItem, std::string(kDefaults), kDefaultEntries},
      {"user entries", std::string(kUserTable), Store::kWithItem, std::string(kUserTable), "new|main|v|F2"},
      {"one empty entry", std::string("[{}]"), Store::kWithItem, std::string("[{}]"), "|||"},
      {"user entries, no store", std::string(kUserTable), Store::kMissing, std::string(kUserTable),
       "new|main|v|F2"},
      {"no user file, no store", std::nullopt, Store::kMissing, std::nullopt, ""},
      {"empty array, no store", std::string("[]"), Store::kMissing, std::string("[]"), ""},
      {"no user file, store without item", std::nullopt, Store::kWithoutItem, std::string(), ""},
      {"broken JSON, store without item", std::string("[1,"), Store::kWithoutItem, std::string(), ""},
  };
  for (const StartupCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove_all(UserFolder(), ignored);
    fs::remove(AppDir() / "config.fs", ignored);
    if (c.userFile) WriteUserTable(*c.userFile);
    if (c.store == Store::kWithItem) WriteDefaults(kDefaults);
    if (c.store == Store::kWithoutItem) {
      ASSERT_TRUE(WriteStore(AppDir() / "config.fs", {{"other.json", "[]"}}));
    }

    Load();
    EXPECT_EQ(c.entries, Entries(LoadedTableText()));
    Unload();

    EXPECT_TRUE(fs::is_directory(UserFolder()));
    EXPECT_EQ(c.userFileAfter.has_value(), fs::exists(UserFile()));
    if (c.userFileAfter && fs::exists(UserFile())) {
      EXPECT_EQ(*c.userFileAfter, ReadFileBytes(UserFile()));
    }
  }
}

// A user file that is there but cannot be read still holds the user's table: the defaults serve this run
// and the file is left as it was. The lock lets writers in, so only the rule keeps the file.
TEST_F(StartupRuleTest, UnreadableUserFileIsNeverOverwritten) {
  struct Case {
    const char* name;
    Store store;
    std::string entries;
  };
  const Case cases[] = {
      {"defaults", Store::kWithItem, kDefaultEntries},
      {"store without item", Store::kWithoutItem, ""},
      {"no store", Store::kMissing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove(AppDir() / "config.fs", ignored);
    if (c.store == Store::kWithItem) WriteDefaults(kDefaults);
    if (c.store == Store::kWithoutItem) {
      ASSERT_TRUE(WriteStore(AppDir() / "config.fs", {{"other.json", "[]"}}));
    }
    WriteUserTable(kUserTable);

    ReadLock lock(UserFile());
    ASSERT_TRUE(lock.held());
    Load();
    EXPECT_EQ(c.entries, Entries(LoadedTableText()));  // the table is built on this first use
    lock.Unlock();
    Unload();
    EXPECT_EQ(kUserTable, ReadFileBytes(UserFile()));

    // Once readable again, the next start uses it.
    Load();
    EXPECT_EQ("new|main|v|F2", Entries(LoadedTableText()));
    Unload();
  }
}

TEST_F(StartupRuleTest, TableTextIsCompactJsonOfTheEntries) {
  WriteUserTable(R"([{"window":"main","key":"CTRL+N","view":"list","function":"new"}])");
  Load();
  EXPECT_EQ(R"([{"function": "new", "key": "CTRL+N", "view": "list", "window": "main"}])", LoadedTableText());
}

TEST_F(StartupRuleTest, TableIsLoadedOncePerLoad) {
  WriteDefaults(kDefaults);
  Load();
  IMiniComBase* plugin = CreatePlugin();
  ASSERT_NE(nullptr, plugin);
  const std::string first = TableText(plugin);
  // A changed file is not read again while the library stays loaded.
  WriteFileBytes(UserFile(), kUserTable);
  EXPECT_EQ(first, TableText(plugin));
  OskenarReleaseObject(plugin);
  Unload();
  Load();
  EXPECT_EQ("new|main|v|F2", Entries(LoadedTableText()));
}

}  // namespace
}  // namespace tramble_test
