// The whole settings page as the host drives it: Tramble.dll loaded beside the stand-in host, the
// settings event raised with a host form, key presses and clicks delivered through the plug-in's
// callback objects, and the window destroyed at the end.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "plugins/hotkey/tests/host_settings_form.h"
#include "plugins/hotkey/tests/support/read_lock.h"
#include "plugins/hotkey/tests/support/tramble_host.h"
#include "plugins/hotkey/tests/ui_test_host.h"

namespace {

using Orvo::UI::INativeControl;
using ui_test::CountOf;
using ui_test::StandIn;
namespace fs = std::filesystem;

const char kSetting[] = "core.ui.systemsetting";

class TrambleSettingsTest : public tramble_test::TrambleHostTest {
 protected:
  void SetUp() override {
    TrambleHostTest::SetUp();
    ui_test::SetLanguageTexts();
    StandIn()->Connect();
    WriteDefaults(ui_test::DefaultTableText());
    liveControls_ = StandIn()->LiveControls();
    liveForms_ = StandIn()->LiveForms();
    host_.emplace();
  }

  void TearDown() override {
    host_.reset();
    TrambleHostTest::TearDown();
    EXPECT_EQ(liveControls_, StandIn()->LiveControls());
    EXPECT_EQ(liveForms_, StandIn()->LiveForms());
  }

  INativeControl* Edit(int row) const {
    return StandIn()->ListItem(host_->list(), row)->FindChild("hotkey_edit");
  }

  // Loads the library and makes a plug-in object that tells listener_ of every change.
  void LoadWithListener() {
    Load();
    plugin_ = CreatePlugin();
    ASSERT_NE(nullptr, plugin_);
    SetListener(plugin_, listener_.AsBase());
  }
  void ReleasePlugin() {
    SetListener(plugin_, nullptr);
    OskenarReleaseObject(plugin_);
    plugin_ = nullptr;
  }
  int FireSettingsEvent() { return OskenarFireEvent(kSetting, reinterpret_cast<intptr_t>(host_->form())); }
  // The host lets go of its controls' handlers before the library goes away.
  void ReleaseFormAndUnload() {
    host_.reset();
    Unload();
  }

  IMiniComBase* plugin_ = nullptr;
  tramble_test::CountingListener listener_;
  std::optional<ui_test::HostForm> host_;
  int liveControls_ = 0;
  int liveForms_ = 0;
};

TEST_F(TrambleSettingsTest, SettingsEventBuildsThePageThatAppliesAndEndsWithTheWindow) {
  ASSERT_NO_FATAL_FAILURE(LoadWithListener());

  ASSERT_EQ(1, FireSettingsEvent());
  ASSERT_EQ(1, StandIn()->ListenerCount(host_->form()));
  ASSERT_EQ(14, StandIn()->ListItemCount(host_->list()));
  EXPECT_EQ(L"~CreateNewEditor",
            std::wstring(StandIn()->ListItem(host_->list(), 1)->FindChild("hotkey_name")->GetText()));
  EXPECT_EQ(L"CTRL+N", std::wstring(Edit(1)->GetText()));
  ASSERT_EQ(1, StandIn()->ShortcutSwitchCallCount());
  EXPECT_EQ(0, StandIn()->ShortcutSwitchCall(0));

  // A key press in the first function row, refused and then accepted.
  bool handled = false;
  ASSERT_TRUE(StandIn()->PressKey(Edit(1), 0x200 | 'R', &handled));
  EXPECT_TRUE(handled);
  EXPECT_EQ(std::vector<std::wstring>{L"~HotKeyConflict"}, ui_test::ShownHints());
  ASSERT_TRUE(StandIn()->PressKey(Edit(1), 0x200 | 'E', &handled));
  EXPECT_EQ(L"CTRL+E", std::wstring(Edit(1)->GetText()));

  ASSERT_TRUE(StandIn()->Click(host_->ok()));
  EXPECT_EQ(std::vector<std::string>{"frame|main|CreateNewEditor|CTRL+E"}, listener_.calls());
  const std::string saved = tramble_test::ReadFileBytes(UserFile());
  EXPECT_NE(std::string::npos, saved.find("\"key\": \"CTRL+E\"")) << saved;
  EXPECT_NE(std::string::npos, TableText(plugin_).find("CTRL+E"));

  ASSERT_TRUE(StandIn()->Click(host_->reset()));
  EXPECT_EQ(ui_test::DefaultTableText(), tramble_test::ReadFileBytes(UserFile()));
  EXPECT_EQ(1u + 6u, listener_.calls().size()) << "Reset tells the host of every default entry";
  EXPECT_EQ(L"CTRL+N", std::wstring(Edit(1)->GetText()));

  StandIn()->DestroyWindow(host_->form());
  EXPECT_EQ(0, StandIn()->ListenerCount(host_->form()));
  EXPECT_EQ(1, CountOf(host_->form()));
  ASSERT_EQ(2, StandIn()->ShortcutSwitchCallCount());
  EXPECT_EQ(1, StandIn()->ShortcutSwitchCall(1));
  // The host's buttons still hold their handlers; a late click reaches nothing that is gone.
  EXPECT_TRUE(StandIn()->Click(host_->apply()));
  EXPECT_EQ(7u, listener_.calls().size());

  ReleasePlugin();
  ReleaseFormAndUnload();
  EXPECT_EQ(0, listener_.refs());
}

// With no default table to go back to (no "config.fs", no item in it, or an item that is no JSON), Reset
// changes nothing: neither the user's file nor the table, and the host hears of nothing.
struct NoDefaultsCase {
  const char* name;
  std::optional<std::map<std::string, std::string>> store;  // nullopt: no "config.fs"
};
void PrintTo(const NoDefaultsCase& c, std::ostream* out) { *out << c.name; }

class ResetWithoutDefaultsTest : public TrambleSettingsTest,
                                 public ::testing::WithParamInterface<NoDefaultsCase> {};

TEST_P(ResetWithoutDefaultsTest, ChangesNothing) {
  const std::string userTable =
      R"([{"function": "CreateNewEditor", "key": "CTRL+E", "view": "frame", "window": "main"}])";
  std::error_code ignored;
  fs::remove(AppDir() / "config.fs", ignored);
  if (GetParam().store) {
    ASSERT_TRUE(tramble_test::WriteStore(AppDir() / "config.fs", *GetParam().store));
  }
  WriteUserTable(userTable);

  ASSERT_NO_FATAL_FAILURE(LoadWithListener());
  ASSERT_EQ(1, FireSettingsEvent());
  ASSERT_EQ(L"CTRL+E", std::wstring(Edit(1)->GetText()));

  ASSERT_TRUE(StandIn()->Click(host_->reset()));
  EXPECT_EQ(userTable, tramble_test::ReadFileBytes(UserFile()));
  EXPECT_EQ(userTable, TableText(plugin_));
  EXPECT_TRUE(listener_.calls().empty());
  EXPECT_EQ(0, StandIn()->RemoveAllCount(host_->list())) << "the rows stay as they are";
  EXPECT_EQ(L"CTRL+E", std::wstring(Edit(1)->GetText()));

  StandIn()->DestroyWindow(host_->form());
  ReleasePlugin();
}

INSTANTIATE_TEST_SUITE_P(
    NoDefaults, ResetWithoutDefaultsTest,
    ::testing::Values(NoDefaultsCase{"NoStore", std::nullopt},
                      NoDefaultsCase{"NoItem", std::map<std::string, std::string>{{"other.json", "[]"}}},
                      NoDefaultsCase{"ItemNotJson",
                                     std::map<std::string, std::string>{{"hotkey.json", "[{\"function\":"}}}),
    [](const ::testing::TestParamInfo<NoDefaultsCase>& info) { return std::string(info.param.name); });

// Apply, then the host's next start. The user file that Apply wrote is the whole table from then on (the
// defaults are read only while it yields nothing), so every shortcut must be in it: the functions without a
// row as well as the rows, with the edit made before Apply.
struct RestartCase {
  const char* name;
  std::string defaults;                  // the item in "config.fs"
  std::optional<std::string> userTable;  // nullopt: a new user, no "hotkey.json" yet
  int editRow;                           // the row that gets a key press before Apply; 0: none
  int keyValue;
  std::string entriesAfterRestart;
};
void PrintTo(const RestartCase& c, std::ostream* out) { *out << c.name; }

class ApplyThenRestartTest : public TrambleSettingsTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(ApplyThenRestartTest, KeepsEveryShortcut) {
  const RestartCase& c = GetParam();
  WriteDefaults(c.defaults);
  if (c.userTable) WriteUserTable(*c.userTable);
  Load();
  ASSERT_EQ(1, FireSettingsEvent());
  if (c.editRow != 0) {
    bool handled = false;
    ASSERT_TRUE(StandIn()->PressKey(Edit(c.editRow), c.keyValue, &handled));
    ASSERT_TRUE(ui_test::ShownHints().empty());
  }
  ASSERT_TRUE(StandIn()->Click(host_->apply()));
  StandIn()->DestroyWindow(host_->form());
  ReleaseFormAndUnload();

  Load();
  EXPECT_EQ(c.entriesAfterRestart, tramble_test::Entries(LoadedTableText()));
  EXPECT_EQ(c.entriesAfterRestart, tramble_test::Entries(tramble_test::ReadFileBytes(UserFile())));
}

INSTANTIATE_TEST_SUITE_P(
    Apply, ApplyThenRestartTest,
    ::testing::Values(
        RestartCase{
            "NewUserAppliesWithoutEdits",
            R"([{"function": "ReplySelectedMail", "window": "main", "view": "list", "key": "CTRL+R"},)"
            R"( {"function": "ArchiveMail", "window": "main", "view": "list", "key": "CTRL+E"},)"
            R"( {"function": "OtherFunction", "window": "main", "view": "frame", "key": "CTRL+Q"}])",
            std::nullopt, 0, 0,
            "ArchiveMail|main|list|CTRL+E;OtherFunction|main|frame|CTRL+Q;"
            "ReplySelectedMail|main|list|CTRL+R"},
        RestartCase{
            "UserTableWithAnEditedRow", ui_test::DefaultTableText(),
            std::string(
                R"([{"function": "ArchiveMail", "window": "main", "view": "list", "key": "CTRL+E"},)"
                R"( {"function": "CreateNewEditor", "window": "main", "view": "frame", "key": "CTRL+N"},)"
                R"( {"function": "ArchiveMail", "window": "mail", "view": "read", "key": "SHIFT+E"},)"
                R"( {"function": "ReplySelectedMail", "window": "mail", "view": "read", "key": "CTRL+R"},)"
                R"( {"function": "OtherFunction", "window": "main", "view": "frame", "key": "F2"}])"),
            1, 0x200 | 'K',
            "ArchiveMail|mail|read|SHIFT+E;ArchiveMail|main|list|CTRL+E;CreateNewEditor|main|frame|CTRL+K;"
            "OtherFunction|main|frame|F2;ReplySelectedMail|mail|read|CTRL+R"}),
    [](const ::testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

// Reading the user file at start-up changes the table's iteration order; without edits the file must still
// come out the same, however often the host starts again: for the functions without a row, and for a row
// whose function has entries in several windows (two of them differing only in case).
TEST_F(TrambleSettingsTest, RestartAndApplyWithoutEditsWriteTheSameBytes) {
  WriteUserTable(R"([{"function": "Zeta", "window": "main", "view": "frame", "key": "F2"},)"
                 R"( {"function": "CreateNewEditor", "window": "main", "view": "frame", "key": "CTRL+N"},)"
                 R"( {"function": "ReplySelectedMail", "window": "mail", "view": "read", "key": "CTRL+R"},)"
                 R"( {"function": "Archive", "window": "main", "view": "list", "key": "CTRL+E"},)"
                 R"( {"function": "ReplySelectedMail", "window": "Mail", "view": "read", "key": "CTRL+R"},)"
                 R"( {"function": "Other", "window": "read", "view": "read", "key": "F3"},)"
                 R"( {"function": "Archive", "window": "mail", "view": "read", "key": "SHIFT+E"},)"
                 R"( {"function": "ReplySelectedMail", "window": "main", "view": "list", "key": "CTRL+R"},)"
                 R"( {"function": "Alpha", "window": "main", "view": "frame", "key": "F4"},)"
                 R"( {"function": "Other", "window": "compose", "view": "edit", "key": "F6"}])");
  std::vector<std::string> written;
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    if (!host_) host_.emplace();
    Load();
    ASSERT_EQ(1, FireSettingsEvent());
    ASSERT_TRUE(StandIn()->Click(host_->apply()));
    written.push_back(tramble_test::ReadFileBytes(UserFile()));
    StandIn()->DestroyWindow(host_->form());
    ReleaseFormAndUnload();
  }
  EXPECT_EQ(written[0], written[1]) << "the first restart changed the file";
  EXPECT_EQ(written[1], written[2]) << "the second restart changed the file";
  // A row's entries go in byte order of window: capitals first.
  const std::string rows =
      R"([{"function": "CreateNewEditor", "key": "CTRL+N", "view": "frame", "window": "main"}, )"
      R"({"function": "ReplySelectedMail", "key": "CTRL+R", "view": "read", "window": "Mail"}, )"
      R"({"function": "ReplySelectedMail", "key": "CTRL+R", "view": "read", "window": "mail"}, )"
      R"({"function": "ReplySelectedMail", "key": "CTRL+R", "view": "list", "window": "main"}, )";
  EXPECT_EQ(0u, written[0].find(rows)) << written[0];
}

// A start that found the user's file there but could not read it (another program held it open without
// read sharing) serves the defaults for that run. Apply, or OK with no edit at all, must not put that table
// in the file's place: the file is read again and keeps its entries, with the rows this Apply changed;
// while it still cannot be read, it keeps its bytes.
struct UnreadStartCase {
  const char* name;
  bool withDefaults;  // "config.fs" holds the default table
  int editRow;        // the row that gets a key press before OK; 0: none
  int keyValue;
  bool lockedAtOk;
  // The user's entries after OK, and after the next start: the user's own with from replaced by to.
  std::string from, to;
};
void PrintTo(const UnreadStartCase& c, std::ostream* out) { *out << c.name; }

class UnreadUserFileTest : public TrambleSettingsTest,
                           public ::testing::WithParamInterface<UnreadStartCase> {};

TEST_P(UnreadUserFileTest, OkKeepsTheUsersTable) {
  const UnreadStartCase& c = GetParam();
  const std::string& userTable = tramble_test::TwelveEntryUserTable();
  std::string expected = tramble_test::Entries(userTable);
  if (!c.from.empty()) {
    ASSERT_NE(std::string::npos, expected.find(c.from));
    expected.replace(expected.find(c.from), c.from.size(), c.to);
  }
  std::error_code ignored;
  if (!c.withDefaults) fs::remove(AppDir() / "config.fs", ignored);
  WriteUserTable(userTable);

  std::optional<tramble_test::ReadLock> lock(UserFile());
  ASSERT_TRUE(lock->held());
  ASSERT_NO_FATAL_FAILURE(LoadWithListener());
  ASSERT_EQ(1, FireSettingsEvent());  // the table is built here, while the file is held
  ASSERT_NE(tramble_test::Entries(userTable), tramble_test::Entries(TableText(plugin_)));
  if (!c.lockedAtOk) lock.reset();
  if (c.editRow != 0) {
    bool handled = false;
    ASSERT_TRUE(StandIn()->PressKey(Edit(c.editRow), c.keyValue, &handled));
    ASSERT_TRUE(ui_test::ShownHints().empty());
  }
  ASSERT_TRUE(StandIn()->Click(host_->ok()));
  lock.reset();

  if (c.lockedAtOk) {
    EXPECT_EQ(userTable, tramble_test::ReadFileBytes(UserFile()));
  }
  EXPECT_EQ(expected, tramble_test::Entries(tramble_test::ReadFileBytes(UserFile())));
  // The host heard of the run's own change, and the run goes on with its table.
  EXPECT_EQ(c.editRow == 0, listener_.calls().empty());
  EXPECT_NE(tramble_test::Entries(userTable), tramble_test::Entries(TableText(plugin_)));

  StandIn()->DestroyWindow(host_->form());
  ReleasePlugin();
  ReleaseFormAndUnload();
  Load();
  EXPECT_EQ(expected, tramble_test::Entries(LoadedTableText()));
}

INSTANTIATE_TEST_SUITE_P(
    UnreadStart, UnreadUserFileTest,
    ::testing::Values(
        UnreadStartCase{"OkWithoutEdits", true, 0, 0, false, "", ""},
        UnreadStartCase{"OkWithoutEditsOrDefaults", false, 0, 0, false, "", ""},
        UnreadStartCase{"EditedRow", true, 1, 0x200 | 'E', false, "CreateNewEditor|main|frame|CTRL+K",
                        "CreateNewEditor|main|frame|CTRL+E"},
        // The defaults bind the function in two windows, the user in one: the user's entry takes the key.
        UnreadStartCase{"EditedRowInOneWindowOfTheFile", true, 10, 0x100 | 'R', false,
                        "ReplySelectedMail|main|list|CTRL+SHIFT+R", "ReplySelectedMail|main|list|SHIFT+R"},
        // The user's file has no entry of the function: the run's entries carry the edit into it.
        UnreadStartCase{"EditedRowTheFileLacks", true, 7, 0x200 | 'D', false,
                        "CreateNewEditor|main|frame|CTRL+K;",
                        "CreateNewEditor|main|frame|CTRL+K;DeleteMailInForm|mail|read|CTRL+D;"},
        UnreadStartCase{"StillHeldAtOk", true, 1, 0x200 | 'E', true, "", ""}),
    [](const ::testing::TestParamInfo<UnreadStartCase>& info) { return std::string(info.param.name); });

// The file that Apply writes after a start that could not read it has the bytes, in their order, that the
// same edit gives after a start that could.
TEST_F(TrambleSettingsTest, ApplyAfterAnUnreadStartWritesWhatAReadStartWould) {
  std::string written[2];
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "file held at start" : "file read at start");
    if (!host_) host_.emplace();
    WriteUserTable(tramble_test::TwelveEntryUserTable());
    std::optional<tramble_test::ReadLock> lock;
    if (run == 0) lock.emplace(UserFile());
    Load();
    ASSERT_EQ(1, FireSettingsEvent());
    lock.reset();
    bool handled = false;
    ASSERT_TRUE(StandIn()->PressKey(Edit(1), 0x200 | 'E', &handled));
    ASSERT_TRUE(StandIn()->Click(host_->apply()));
    written[run] = tramble_test::ReadFileBytes(UserFile());
    StandIn()->DestroyWindow(host_->form());
    ReleaseFormAndUnload();
  }
  EXPECT_NE(std::string::npos, written[1].find("\"key\": \"CTRL+E\""));
  EXPECT_EQ(written[1], written[0]);
}

// A file that yields no entries by the time of OK (emptied, or gone) holds nothing of the user's to keep:
// OK writes the run's table with its edit, as after a start that had read such a file.
TEST_F(TrambleSettingsTest, OkAfterAnUnreadStartWritesTheRunsTableWhereTheFileHasNoEntries) {
  std::string expected = tramble_test::Entries(ui_test::DefaultTableText());
  const std::string unedited = "CreateNewEditor|main|frame|CTRL+N";
  expected.replace(expected.find(unedited), unedited.size(), "CreateNewEditor|main|frame|CTRL+E");
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "file gone" : "file emptied");
    if (!host_) host_.emplace();
    WriteUserTable(tramble_test::TwelveEntryUserTable());
    std::optional<tramble_test::ReadLock> lock(UserFile());
    Load();
    ASSERT_EQ(1, FireSettingsEvent());
    lock.reset();
    if (gone) {
      fs::remove(UserFile());
    } else {
      tramble_test::WriteFileBytes(UserFile(), "[]");
    }
    bool handled = false;
    ASSERT_TRUE(StandIn()->PressKey(Edit(1), 0x200 | 'E', &handled));
    ASSERT_TRUE(StandIn()->Click(host_->ok()));
    EXPECT_EQ(expected, tramble_test::Entries(tramble_test::ReadFileBytes(UserFile())));
    StandIn()->DestroyWindow(host_->form());
    ReleaseFormAndUnload();
  }
}

}  // namespace
