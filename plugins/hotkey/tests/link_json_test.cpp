// Where the user's table lives: the host's data folder + "Pravik", or the "DataPath" of a link.json there.
#include "plugins/hotkey/tests/support/tramble_host.h"

namespace tramble_test {
namespace {

// Written as the defaults before each test. StartTable expects the loaded table to equal it, and
// the tests compare file bytes with it to find where the start-up copy landed.
const char kDefaults[] = R"([{"function":"new","window":"main","view":"","key":"CTRL+N"}])";

class LinkJsonTest : public TrambleHostTest {
 protected:
  void SetUp() override {
    TrambleHostTest::SetUp();
    WriteDefaults(kDefaults);
  }

  // The user folder may not exist yet, and link.json has to sit inside it.
  void WriteLink(const std::string& text) {
    fs::create_directories(UserFolder());
    WriteFileBytes(UserFolder() / "link.json", text);
  }

  // Loads the library and builds the table, which resolves the data folder.
  void StartTable() {
    Load();
    // The loaded table serialised compactly, with members sorted, which is kDefaults rewritten in
    // that form.
    EXPECT_EQ(std::string(R"([{"function": "new", "key": "CTRL+N", "view": "", "window": "main"}])"),
              LoadedTableText());
  }

  // A JSON string of a path, backslashes escaped.
  static std::string JsonPath(const fs::path& path) {
    std::string quoted = "\"";
    // Only backslashes are doubled; for example C:\a becomes "C:\\a".
    for (char c : path.u8string()) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return quoted + "\"";
  }
};

TEST_F(LinkJsonTest, DataPathMovesTheUserFolder) {
  const fs::path moved = folder_.path() / "moved";
  // The unknown "other" member is ignored. The moved folder does not exist beforehand and gets
  // created with a byte-for-byte copy of the defaults.
  WriteLink("{\"DataPath\": " + JsonPath(moved) + ", \"other\": 1}");
  StartTable();
  EXPECT_TRUE(fs::is_directory(moved));
  EXPECT_EQ(kDefaults, ReadFileBytes(moved / "hotkey.json"));
  EXPECT_FALSE(fs::exists(UserFile()));
}

// A link.json inside the moved folder is never read.
TEST_F(LinkJsonTest, LinkInTheMovedFolderIsIgnored) {
  const fs::path moved = folder_.path() / "moved";
  const fs::path further = folder_.path() / "further";
  fs::create_directories(moved);
  WriteFileBytes(moved / "link.json", "{\"DataPath\": " + JsonPath(further) + "}");
  // The moved folder's own link.json points further on, yet the further folder is never created.
  WriteLink("{\"DataPath\": " + JsonPath(moved) + "}");
  StartTable();
  EXPECT_TRUE(fs::exists(moved / "hotkey.json"));
  EXPECT_FALSE(fs::exists(further));
}

TEST_F(LinkJsonTest, UnusableLinksKeepTheDefaultFolder) {
  // Cases: a DataPath that is not a non-empty string, a link that is not an object, a link that
  // cannot be parsed, a BOM-prefixed link, and an empty file.
  const std::string unusable[] = {
      R"({"DataPath": 5})",
      R"({"DataPath": true})",
      R"({"DataPath": ""})",
      R"({"DataPath": null})",
      R"({"DataPath": ["C:\\x"]})",
      R"({"Other": "C:\\x"})",
      R"(["C:\\x"])",
      R"({"DataPath": "C:\\x")",
      "\xEF\xBB\xBF{\"DataPath\": " + JsonPath(folder_.path() / "bom") + "}",
      "",
  };
  for (const std::string& link : unusable) {
    SCOPED_TRACE(link);
    std::error_code ignored;
    // Each case starts without the user folder, and Unload lets the next Load resolve the folder
    // again.
    fs::remove_all(UserFolder(), ignored);
    WriteLink(link);
    StartTable();
    Unload();
    EXPECT_EQ(kDefaults, ReadFileBytes(UserFile()));
    // The BOM-prefixed link's target is never created.
    EXPECT_FALSE(fs::exists(folder_.path() / "bom"));
  }
}

TEST_F(LinkJsonTest, OnlyTheLastLevelIsCreated) {
  // Only the last folder level is created, so with "missing" absent neither folder comes into
  // being.
  const fs::path deep = folder_.path() / "missing" / "deeper";
  WriteLink("{\"DataPath\": " + JsonPath(deep) + "}");
  // The table still holds the defaults in memory; nothing can be written.
  StartTable();
  EXPECT_FALSE(fs::exists(folder_.path() / "missing"));
  EXPECT_FALSE(fs::exists(UserFile()));
}

TEST_F(LinkJsonTest, DataPathNamingAFileIsUsedAsItIs) {
  const fs::path file = folder_.path() / "plain-file";
  WriteFileBytes(file, "x");
  WriteLink("{\"DataPath\": " + JsonPath(file) + "}");
  StartTable();
  // The named file keeps its bytes, and no hotkey.json appears in the default folder.
  EXPECT_EQ("x", ReadFileBytes(file));
  EXPECT_FALSE(fs::exists(UserFile()));
}

TEST_F(LinkJsonTest, DataFolderEndingInABackslash) {
  // A data folder ending in a backslash still resolves to the same user file.
  OskenarSetAppPaths((DataDir().wstring() + L"\\").c_str(), AppDir().wstring().c_str());
  StartTable();
  EXPECT_EQ(kDefaults, ReadFileBytes(UserFile()));
}

TEST_F(LinkJsonTest, NonAsciiDataPath) {
  // The folder name is given as UTF-8 through u8path, and JsonPath writes the path's UTF-8 form
  // into the link.
  const fs::path moved = folder_.path() / fs::u8path("\xC3\xA9t\xC3\xA9");
  WriteLink("{\"DataPath\": " + JsonPath(moved) + "}");
  StartTable();
  EXPECT_EQ(kDefaults, ReadFileBytes(moved / "hotkey.json"));
}

}  // namespace
}  // namespace tramble_test
