// The shortcut page on a stand-in page control: its rows, the host's shortcut switch, Apply and Reset,
// with the table instance loaded from the test's own "config.fs".
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/ref_ptr.h"
#include "plugins/common/json_util.h"
#include "plugins/hotkey/setting_hotkey_page.h"
#include "plugins/hotkey/tests/ui_test_host.h"

namespace {

using Orvo::UI::INativeControl;
using ui_test::CountOf;
using ui_test::Notification;
using ui_test::StandIn;
using ui_test::TextOf;

const auto* const kHost = ::testing::AddGlobalTestEnvironment(new ui_test::HostEnvironment);

constexpr int kCtrl = 0x200;
constexpr int kShift = 0x100;

// One list row as the page must build it: a section title or a key row, with the name it is built
// from; the page shows that name with a leading "~", as the checks on "hotkey_name" expect.
struct Row {
  bool isTitle;
  const char* text;
};
// The fourteen rows in list order, four titles and ten key rows, matching the four title-layout
// and ten key-layout factory calls; RowOf turns a function into a list index through this order,
// so reordering it moves every Press and Edit.
const Row kExpectedRows[] = {
    {true, "Global"},
    {false, "CreateNewEditor"},
    {true, "MainPage"},
    {false, "ReceiveAllEMail"},
    {false, "FocusToSearch"},
    {true, "MailPage"},
    {false, "SendMailInEditor"},
    {false, "DeleteMailInForm"},
    {false, "ShiftDeleteMailInForm"},
    {true, "MainAndMailPage"},
    {false, "ReplySelectedMail"},
    {false, "ReplyAllSelectedMail"},
    {false, "ForwardSelectedMail"},
    {false, "PrintSelectedMail"},
};

// Widens byte by byte, which gives the right text only for ASCII names such as those of
// kExpectedRows.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A page control as the settings form holds it: "btn_reset" and "hotkey_cell_list" inside.
class PageControls {
 public:
  // Either child can be left out to give the page less than the settings form would; the pointer
  // for a child left out stays null.
  explicit PageControls(bool withReset = true, bool withList = true)
      : page_(ui_test::NewControl("hotkey_pager", OskenarUi::kContainerAction)) {
    if (withReset) reset_ = ui_test::AddControl(page(), "btn_reset");
    if (withList) list_ = ui_test::AddControl(page(), "hotkey_cell_list", OskenarUi::kSimpleListBoxAction);
  }

  INativeControl* page() const { return page_.get(); }
  INativeControl* reset() const { return reset_; }
  INativeControl* list() const { return list_; }
  INativeControl* Row(int index) const { return StandIn()->ListItem(list_, index); }
  INativeControl* Edit(int index) const { return Row(index)->FindChild("hotkey_edit"); }

 private:
  // The only counted reference to the page control, since the hotkey page takes none, so CountOf
  // on it stays at one.
  pravik::RefPtr<INativeControl> page_;
  INativeControl* reset_ = nullptr;
  INativeControl* list_ = nullptr;
};

// Index of a function's row in the list.
int RowOf(const char* function) {
  // Scans all fourteen entries and gives -1 for a function without a row; the match is byte for
  // byte, so "createneweditor" gives -1 although "CreateNewEditor" has a row.
  for (int i = 0; i < 14; ++i) {
    if (std::string(kExpectedRows[i].text) == function) return i;
  }
  return -1;
}

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_test::RestoreDefaultTable();
    ui_test::ResetHost();
    GetHotKeyConfigManager()->SetListener(&listener_);
    liveBefore_ = StandIn()->LiveControls();
  }
  void TearDown() override {
    // The listener is detached before its count is checked, and the host is reset before live
    // controls are compared, so only controls the test itself left behind would still be counted.
    GetHotKeyConfigManager()->SetListener(nullptr);
    EXPECT_EQ(0, listener_.count);
    ui_test::ResetHost();
    EXPECT_EQ(liveBefore_, StandIn()->LiveControls());
  }

  // Types a combination into a function's row as the user does.
  void Press(const PageControls& controls, const char* function, int keyValue) {
    // Unlike the key-cell tests, the handled flag is not checked here; an ASSERT failure returns
    // only from Press, and the calling test goes on.
    bool handled = false;
    ASSERT_TRUE(StandIn()->PressKey(controls.Edit(RowOf(function)), keyValue, &handled));
  }

  // Records each OnHotKeyChanged call in calls; TearDown expects its count back at zero.
  ui_test::RecordingListener listener_;
  int liveBefore_ = 0;
};

TEST_F(PageTest, InitShowsTheFourteenRowsInOrder) {
  PageControls controls;
  auto page = Vesko::UI::CreateSettingHotkeyPage(controls.page());
  page->Init();
  // ASSERT rather than EXPECT, since the loop below reads rows by index.
  ASSERT_EQ(14, StandIn()->ListItemCount(controls.list()));
  EXPECT_EQ(4, StandIn()->FactoryCallCount("setting/system_setting_hotkey_cell_title.xml"));
  EXPECT_EQ(10, StandIn()->FactoryCallCount("setting/system_setting_hotkey_cell.xml"));

  // Keys the default table gives to key rows; any key row not named here, such as FocusToSearch,
  // must show an empty edit box.
  const std::map<std::string, std::wstring> keys = {{"CreateNewEditor", L"CTRL+N"},
                                                    {"ReceiveAllEMail", L"F5"},
                                                    {"DeleteMailInForm", L"DELETE"},
                                                    {"ReplySelectedMail", L"CTRL+R"}};
  for (int i = 0; i < 14; ++i) {
    SCOPED_TRACE(kExpectedRows[i].text);
    INativeControl* row = controls.Row(i);
    EXPECT_EQ(L"~" + Wide(kExpectedRows[i].text), TextOf(row->FindChild("hotkey_name")));
    // Only title rows carry a style name, exactly one, and it is "hlinearlayout_solid".
    EXPECT_EQ(kExpectedRows[i].isTitle ? 1 : 0, StandIn()->StyleNameCount(row));
    if (kExpectedRows[i].isTitle) {
      EXPECT_STREQ("hlinearlayout_solid", StandIn()->LastStyleName(row));
      EXPECT_EQ(L"", TextOf(row->FindChild("hotkey_edit")));
    } else {
      auto key = keys.find(kExpectedRows[i].text);
      EXPECT_EQ(key == keys.end() ? L"" : key->second, TextOf(row->FindChild("hotkey_edit")));
    }
  }
  // Init only reads the table, so it sends no notification.
  EXPECT_TRUE(listener_.calls.empty());
}

TEST_F(PageTest, ShortcutSwitchIsOffWhileAnyPageLives) {
  PageControls controls;
  // Each construction calls the host's shortcut switch with 0 at once, before any Init.
  auto first = Vesko::UI::CreateSettingHotkeyPage(controls.page());
  auto second = Vesko::UI::CreateSettingHotkeyPage(controls.page());
  ASSERT_EQ(2, StandIn()->ShortcutSwitchCallCount());
  EXPECT_EQ(0, StandIn()->ShortcutSwitchCall(0));
  EXPECT_EQ(0, StandIn()->ShortcutSwitchCall(1));
  EXPECT_EQ(1, CountOf(controls.page())) << "the page takes no reference on its control";

  first->Init();
  const int liveWithRows = StandIn()->LiveControls();
  // Destroying the first page calls the switch with 1 although the second page still lives;
  // liveWithRows, taken after Init built the rows, shows that the call comes before the rows are
  // freed.
  first.reset();
  ASSERT_EQ(3, StandIn()->ShortcutSwitchCallCount());
  EXPECT_EQ(1, StandIn()->ShortcutSwitchCall(2)) << "the switch is not counted: any page turns it on";
  EXPECT_EQ(liveWithRows, StandIn()->LiveControlsAtSwitchCall(2)) << "switched on before the rows go";
  second.reset();
  EXPECT_EQ(1, StandIn()->ShortcutSwitchCall(3));
}

TEST_F(PageTest, HostWithoutSwitchStillGetsAWorkingPage) {
  // A host without the switch gets no switch call at construction or destruction, while Init,
  // Apply and teardown still run and the list keeps its fourteen rows.
  StandIn()->SetShortcutSwitchPresent(false);
  PageControls controls;
  auto page = Vesko::UI::CreateSettingHotkeyPage(controls.page());
  page->Init();
  page->Apply();
  page.reset();
  EXPECT_EQ(0, StandIn()->ShortcutSwitchCallCount());
  EXPECT_EQ(14, StandIn()->ListItemCount(controls.list()));
}

TEST_F(PageTest, ApplyWithoutEditsRewritesTheFileAndNotifiesNothing) {
  PageControls controls;
  auto page = Vesko::UI::CreateSettingHotkeyPage(controls.page());
  page->Init();
  // The table Init read; with nothing edited, Apply sends nothing and the table keeps its size.
  const HotKeyTable before = GetHotKeyConfigManager()->GetEntries();
  page->Apply();
  EXPECT_TRUE(listener_.calls.empty());
  EXPECT_EQ(before.size(), GetHotKeyConfigManager()->GetEntries().size());

  const std::string file = ui_test::ReadUserFile();
  // The file opens with the row entries in row order, each object's members sorted by name
  // (function, key, view, window) and separated by ", " and ": ".
  EXPECT_EQ(0u, file.find("[{\"function\": \"CreateNewEditor\", \"key\": \"CTRL+N\", \"view\": \"frame\", "
                          "\"window\": \"main\"}, {\"function\": \"ReceiveAllEMail\", \"key\": \"F5\", "
                          "\"view\": \"frame\", \"window\": \"main\"}, {\"function\": \"DeleteMailInForm\", "
                          "\"key\": \"DELETE\", \"view\": \"read\", \"window\": \"mail\"}, "))
      << file;
  JsonNS::Value saved;
  ASSERT_TRUE(JsonNS::Parse(file, saved));
  // Six entries: CreateNewEditor, ReceiveAllEMail and DeleteMailInForm once each,
  // ReplySelectedMail in two windows, and Unlisted, which has no row.
  ASSERT_EQ(6u, JsonNS::ArrayView(saved).size()) << "one object per entry of the table";
  EXPECT_EQ("Unlisted", JsonNS::StringView(JsonNS::Member(JsonNS::Element(saved, 5), "function")))
      << "a function without a row comes after the rows";
  EXPECT_EQ(1u, GetHotKeyConfigManager()->GetEntries().count({"Unlisted", "main"}));

  // A second Apply with the same table writes the same bytes.
  page->Apply();
  EXPECT_EQ(file, ui_test::ReadUserFile());
}

TEST_F(PageTest, ApplyNotifiesEachEntryOfAnEditedFunctionBeforeStoringIt) {
  PageControls controls;
  auto page = Vesko::UI::CreateSettingHotkeyPage(controls.page());
  page->Init();
  // Ctrl+Shift+R typed into the ReplySelectedMail row replaces its CTRL+R.
  Press(controls, "ReplySelectedMail", kCtrl | kShift | 'R');

  page->Apply();
  // One notification per table entry of the edited function: ReplySelectedMail has list@main and
  // read@mail, so two, in an order the set leaves open.
  ASSERT_EQ(2u, listener_.calls.size());
  std::set<std::pair<std::string, std::string>> viewsAndWindows;
  for (const Notification& n : listener_.calls) {
    EXPECT_EQ("ReplySelectedMail", n.function);
    EXPECT_EQ("CTRL+SHIFT+R", n.key);
    viewsAndWindows.insert({n.view, n.window});
  }
  EXPECT_EQ((std::set<std::pair<std::string, std::string>>{{"list", "main"}, {"read", "mail"}}),
            viewsAndWindows);
  const HotKeyTable& entries = GetHotKeyConfigManager()->GetEntries();
  EXPECT_EQ("CTRL+SHIFT+R", entries.at({"ReplySelectedMail", "main"}).key);
  EXPECT_EQ("CTRL+SHIFT+R", entries.at({"ReplySelectedMail", "mail"}).key);
  // A row that was not edited keeps its key in the table.
  EXPECT_EQ("CTRL+N", entries.at({"CreateNewEditor", "main"}).key);

  JsonNS::Value saved;
  ASSERT_TRUE(JsonNS::Parse(ui_test::ReadUserFile(), saved));
  // Both entries of the edited function are written with the new key.
  int replies = 0;
  for (const auto& entry : JsonNS::ArrayView(saved)) {
    if (JsonNS::StringView(JsonNS::Member(entry, "function")) != "ReplySelectedMail") continue;
    ++replies;
    EXPECT_EQ("CTRL+SHIFT+R", JsonNS::StringView(JsonNS::Member(entry, "key")));
  }
  EXPECT_EQ(2, replies);

  // The table now holds CTRL+SHIFT+R, so the row's text no longer differs from it.
  listener_.calls.clear();
  page->Apply();
  EXPECT_TRUE(listener_.calls.empty()) << "an applied key is no change the second time";
}

// The rows' entries keep the bytes Apply has always written for them; the entries of every function
// without a row follow, so the next start still finds them, in byte order of function, then window.
TEST_F(PageTest, ApplyWritesTheRowsThenEveryFunctionWithoutARow) {
  // Entries without a row: ArchiveMail in two windows, an escaped non-ASCII name, an entry of
  // empty strings, Zeta, and a lower-case twin of CreateNewEditor that byte comparison keeps apart
  // from the row's entry.
  ui_test::LoadTable(
      R"([{"function": "ArchiveMail", "window": "main", "view": "list", "key": "CTRL+E"},)"
      R"( {"function": "\u00c4nderung", "window": "main", "view": "list", "key": "F2"},)"
      R"( {"function": "PrintSelectedMail", "window": "main", "view": "list", "key": "CTRL+P"},)"
      R"( {"function": "", "window": "", "view": "", "key": ""},)"
      R"( {"function": "Zeta", "window": "main", "view": "list", "key": "F3"},)"
      R"( {"function": "ArchiveMail", "window": "mail", "view": "read", "key": "CTRL+E"},)"
      R"( {"function": "CreateNewEditor", "window": "main", "view": "frame", "key": "CTRL+N"},)"
      R"( {"function": "createneweditor", "window": "main", "view": "frame", "key": "CTRL+Q"}])");
  PageControls controls;
  auto page = Vesko::UI::CreateSettingHotkeyPage(controls.page());
  page->Init();
  // Editing PrintSelectedMail gives its row entry a new key in the written file.
  Press(controls, "PrintSelectedMail", kCtrl | kShift | 'P');
  page->Apply();

  const std::string file = ui_test::ReadUserFile();
  // Row entries come first, in list order: CreateNewEditor (row 1) before PrintSelectedMail (row
  // 13), although the loaded text has them the other way round.
  const std::string rows =
      "[{\"function\": \"CreateNewEditor\", \"key\": \"CTRL+N\", \"view\": \"frame\", \"window\": "
      "\"main\"}, {\"function\": \"PrintSelectedMail\", \"key\": \"CTRL+SHIFT+P\", \"view\": \"list\", "
      "\"window\": \"main\"}";
  EXPECT_EQ(rows, file.substr(0, rows.size()));

  JsonNS::Value saved;
  ASSERT_TRUE(JsonNS::Parse(file, saved));
  std::vector<std::string> withoutRow;
  std::set<std::pair<std::string, std::string>> pairs;
  for (const auto& object : JsonNS::ArrayView(saved)) {
    const std::string function = JsonNS::StringView(JsonNS::Member(object, "function"));
    const std::string window = JsonNS::StringView(JsonNS::Member(object, "window"));
    // Eight loaded entries give eight distinct function@window pairs here, so none is dropped and
    // none is written twice.
    EXPECT_TRUE(pairs.insert({function, window}).second) << function << "@" << window << " twice";
    // Row entries were checked by prefix above; only entries without a row are collected here.
    if (RowOf(function.c_str()) < 0) {
      withoutRow.push_back(function + "|" + window + "|" +
                           JsonNS::StringView(JsonNS::Member(object, "view")) + "|" +
                           JsonNS::StringView(JsonNS::Member(object, "key")));
    }
  }
  // Capitals before small letters, and a UTF-8 lead byte after both.
  const std::vector<std::string> expected = {"|||",
                                             "ArchiveMail|mail|read|CTRL+E",
                                             "ArchiveMail|main|list|CTRL+E",
                                             "Zeta|main|list|F3",
                                             "createneweditor|main|frame|CTRL+Q",
                                             "\xC3\x84nderung|main|list|F2"};
  // Traced in byte order: "" sorts first; ArchiveMail|mail comes before ArchiveMail|main because
  // 'l' (0x6C) < 'n' (0x6E); "Zeta" (0x5A) comes before "createneweditor" (0x63); the lead byte
  // 0xC3 comes last.
  EXPECT_EQ(expected, withoutRow);
  EXPECT_EQ(8u, pairs.size());

  // Applying the table as it was just written writes it unchanged.
  page->Apply();
  EXPECT_EQ(file, ui_test::ReadUserFile());
}

// The listener sees the table as it was: Apply replaces it only after all notifications.
class TableWatchingListener final : public ui_test::RecordingListener {
 public:
  // Records the call first, then reads the key the table holds for the notified function and
  // window; at() throws if that entry is missing.
  void OnHotKeyChanged(const char* view, const char* window, const char* function, const char* key) override {
    RecordingListener::OnHotKeyChanged(view, window, function, key);
    keysInTable.push_back(GetHotKeyConfigManager()->GetEntries().at({function, window}).key);
  }
  // The table's key at each notification, in call order.
  std::vector<std::string> keysInTable;
};

TEST_F(PageTest, ApplyReplacesTheTableOnlyAfterEveryNotification) {
  TableWatchingListener watcher;
  // The watcher takes listener_'s place and is detached again before it goes out of scope at the
  // end of the test.
  GetHotKeyConfigManager()->SetListener(&watcher);
  PageControls controls;
  auto page = Vesko::UI::CreateSettingHotkeyPage(controls.page());
  page->Init();
  Press(controls, "CreateNewEditor", kCtrl | 'E');
  Press(controls, "ReplySelectedMail", kShift | 'R');
  page->Apply();
  // Three notifications, one for CreateNewEditor and two for ReplySelectedMail, each seeing the
  // old key (CTRL+N, then CTRL+R twice), so the table still held the keys from before Apply.
  EXPECT_EQ((std::vector<std::string>{"CTRL+N", "CTRL+R", "CTRL+R"}), watcher.keysInTable);
  GetHotKeyConfigManager()->SetListener(nullptr);
  EXPECT_EQ(0, watcher.count);
}

TEST_F(PageTest, KeysCompareByteForByte) {
  PageControls controls;
  auto page = Vesko::UI::CreateSettingHotkeyPage(controls.page());
  page->Init();
  // Text set straight into the edit box bypasses the key handler; Apply compares "ctrl+n" with the
  // stored "CTRL+N" byte for byte, finds a change and notifies with the text as shown.
  controls.Edit(RowOf("CreateNewEditor"))->SetText(L"ctrl+n");  // the host's edit box holds another case
  page->Apply();
  EXPECT_EQ((std::vector<Notification>{{"frame", "main", "CreateNewEditor", "ctrl+n"}}), listener_.calls);
}

TEST_F(PageTest, ResetRestoresTheDefaultsAtOnce) {
  PageControls controls;
  auto page = Vesko::UI::CreateSettingHotkeyPage(controls.page());
  page->Init();
  Press(controls, "CreateNewEditor", kCtrl | 'E');
  // The applied CTRL+E is what Reset has to undo.
  page->Apply();
  listener_.calls.clear();
  const int liveWithRows = StandIn()->LiveControls();
  // The extra reference keeps a row from the first build alive, so that after Reset its count
  // shows whether the list and the cell released theirs.
  pravik::RefPtr<INativeControl> oldRow(controls.Row(0));  // watch one row of the first build

  // Reset takes effect on the click itself, with no Apply after it.
  ASSERT_TRUE(StandIn()->Click(controls.reset()));

  EXPECT_EQ(ui_test::DefaultTableText(), ui_test::ReadUserFile()) << "written as stored, not re-serialised";
  const HotKeyTable& entries = GetHotKeyConfigManager()->GetEntries();
  // Six entries are back, with CreateNewEditor on CTRL+N again.
  EXPECT_EQ(6u, entries.size());
  EXPECT_EQ("CTRL+N", entries.at({"CreateNewEditor", "main"}).key);

  // The list is emptied once and rebuilt with fourteen new rows.
  EXPECT_EQ(1, StandIn()->RemoveAllCount(controls.list()));
  ASSERT_EQ(14, StandIn()->ListItemCount(controls.list()));
  EXPECT_NE(oldRow.get(), controls.Row(0));
  EXPECT_EQ(1, CountOf(oldRow.get())) << "the list and the cell let go of the earlier row";
  oldRow.reset();
  // With oldRow gone, the live count matches the count before Reset: fourteen rows were freed and
  // fourteen built.
  EXPECT_EQ(liveWithRows, StandIn()->LiveControls()) << "the earlier rows are gone";
  EXPECT_EQ(L"CTRL+N", TextOf(controls.Edit(RowOf("CreateNewEditor"))));

  // Every entry of the default table, changed or not, with its own view and window.
  std::set<std::string> notified;
  for (const Notification& n : listener_.calls) {
    const HotKeyEntry& entry = entries.at({n.function, n.window});
    EXPECT_EQ(entry.view, n.view);
    EXPECT_EQ(entry.key, n.key);
    notified.insert(n.function + "@" + n.window);
  }
  // Six notifications for six distinct function@window pairs, so each default entry is reported
  // exactly once.
  EXPECT_EQ(6u, listener_.calls.size());
  EXPECT_EQ(6u, notified.size());

  // The key cells' conflict check follows the restored keys.
  Press(controls, "FocusToSearch", kCtrl | 'N');
  // The conflict hint waits in the host's task queue until the tasks run; CTRL+N belongs to
  // CreateNewEditor again.
  OskenarRunTasks();
  ASSERT_EQ(1, OskenarHintCount());
  EXPECT_STREQ(L"~HotKeyConflict", OskenarHint(0));
  // CTRL+E, CreateNewEditor's key before Reset, is free again and is accepted.
  Press(controls, "FocusToSearch", kCtrl | 'E');
  EXPECT_EQ(L"CTRL+E", TextOf(controls.Edit(RowOf("FocusToSearch"))));
}

// A host list need not count its rows. It still shows the earlier rows when Reset begins, so it must be
// emptied before the cells let go of them.
TEST_F(PageTest, ResetEmptiesTheHostListBeforeItsRowsAreFreed) {
  PageControls controls;
  StandIn()->SetListCountsRows(controls.list(), false);
  auto page = Vesko::UI::CreateSettingHotkeyPage(controls.page());
  page->Init();
  ASSERT_EQ(14, StandIn()->ListItemCount(controls.list()));

  ASSERT_TRUE(StandIn()->Click(controls.reset()));
  EXPECT_EQ(1, StandIn()->RemoveAllCount(controls.list()));
  EXPECT_EQ(0, StandIn()->DestroyedRowsTouched(controls.list())) << "rows freed while the list showed them";
  ASSERT_EQ(14, StandIn()->ListItemCount(controls.list()));
  EXPECT_EQ(L"CTRL+N", TextOf(controls.Edit(RowOf("CreateNewEditor"))));
}

// Key bytes that are not UTF-8 do not survive the way through the edit box's UTF-16 text; a row the user
// did not touch keeps its key byte for byte, while an edited row still stores what the box shows.
TEST_F(PageTest, UneditedRowKeepsItsKeyByteForByte) {
  // 0xC4 on its own is no UTF-8 sequence, so this key cannot come back unchanged through the
  // UTF-16 edit text.
  const std::string latin1Key = "CTRL+\xC4";
  ui_test::LoadTable(
      "[{\"function\": \"PrintSelectedMail\", \"window\": \"main\", \"view\": \"list\", "
      "\"key\": \"" +
      latin1Key +
      "\"}, {\"function\": \"FocusToSearch\", \"window\": "
      "\"main\", \"view\": \"frame\", \"key\": \"CTRL+\xD6\"}]");
  PageControls controls;
  auto page = Vesko::UI::CreateSettingHotkeyPage(controls.page());
  page->Init();
  // Only FocusToSearch is edited, which replaces its own non-UTF-8 key.
  Press(controls, "FocusToSearch", kCtrl | 'K');
  page->Apply();

  // A single notification: the untouched PrintSelectedMail row is not reported as changed.
  EXPECT_EQ((std::vector<Notification>{{"frame", "main", "FocusToSearch", "CTRL+K"}}), listener_.calls);
  const HotKeyTable& entries = GetHotKeyConfigManager()->GetEntries();
  EXPECT_EQ(latin1Key, entries.at({"PrintSelectedMail", "main"}).key);
  EXPECT_EQ("CTRL+K", entries.at({"FocusToSearch", "main"}).key);
  JsonNS::Value saved;
  ASSERT_TRUE(JsonNS::Parse(ui_test::ReadUserFile(), saved));
  // Keying by function is enough here, because each function has one entry in this table.
  std::map<std::string, std::string> savedKeys;
  for (const auto& entry : JsonNS::ArrayView(saved)) {
    savedKeys[JsonNS::StringView(JsonNS::Member(entry, "function"))] =
        JsonNS::StringView(JsonNS::Member(entry, "key"));
  }
  EXPECT_EQ(
      (std::map<std::string, std::string>{{"FocusToSearch", "CTRL+K"}, {"PrintSelectedMail", latin1Key}}),
      savedKeys);
}

TEST_F(PageTest, PageWithoutItsChildrenLeavesThosePartsOut) {
  // Without a list or a reset button, Init builds no rows, and Apply still writes all six entries
  // of the table while notifying nothing.
  PageControls controls(/*withReset=*/false, /*withList=*/false);
  auto page = Vesko::UI::CreateSettingHotkeyPage(controls.page());
  page->Init();
  page->Apply();
  EXPECT_TRUE(listener_.calls.empty());
  JsonNS::Value saved;
  ASSERT_TRUE(JsonNS::Parse(ui_test::ReadUserFile(), saved));
  EXPECT_EQ(6u, JsonNS::ArrayView(saved).size());
}

TEST_F(PageTest, RowsTheHostCouldNotBuildKeepTheirKeysOnApply) {
  // The factory returns no control, so Init adds no rows.
  StandIn()->SetFactoryMode(OskenarUi::kFactoryNoControl);
  PageControls controls;
  auto page = Vesko::UI::CreateSettingHotkeyPage(controls.page());
  page->Init();
  EXPECT_EQ(0, StandIn()->ListItemCount(controls.list()));
  page->Apply();
  EXPECT_TRUE(listener_.calls.empty()) << "no shortcut is blanked by a row that was never shown";
  // ReplySelectedMail@mail keeps CTRL+R.
  EXPECT_EQ("CTRL+R", GetHotKeyConfigManager()->GetEntries().at({"ReplySelectedMail", "mail"}).key);
}

TEST_F(PageTest, ResetClickAfterThePageIsGoneDoesNothing) {
  PageControls controls;
  auto page = Vesko::UI::CreateSettingHotkeyPage(controls.page());
  page->Init();
  // The reset button's click handler, held once by the page and once by the button, hence a count
  // of 2.
  IMiniComBase* handler = StandIn()->ClickHandler(controls.reset());
  ASSERT_NE(nullptr, handler);
  EXPECT_EQ(2, CountOf(handler));
  page.reset();
  EXPECT_EQ(1, CountOf(handler)) << "the page released its reference; the button keeps its own";
  // Puts table and file in a state a live Reset would change: the default table in memory and "[]"
  // on disk.
  ui_test::RestoreDefaultTable();
  GetHotKeyConfigManager()->WriteTextFile(GetHotKeyConfigManager()->GetUserFilePath(), "[]");
  // The click still reaches the handler the button holds, but with the page gone the handler
  // leaves "[]" in place.
  EXPECT_TRUE(StandIn()->Click(controls.reset()));
  EXPECT_EQ("[]", ui_test::ReadUserFile());
}

}  // namespace
