// Key cells and title cells built through the stand-in host's control factory; key presses arrive as the
// host delivers them, through the edit control's text callback.
#include <gtest/gtest.h>

#include "base/ref_ptr.h"
#include "plugins/hotkey/hotkey_cells.h"
#include "plugins/hotkey/tests/ui_test_host.h"

namespace {

using Orvo::UI::INativeControl;
using ui_test::CountOf;
using ui_test::ShownHints;
using ui_test::StandIn;
using ui_test::TextOf;

const auto* const kHost = ::testing::AddGlobalTestEnvironment(new ui_test::HostEnvironment);

// The cell code's own modifier bits, OR'd onto a key code to form a packed key value.
constexpr int kShift = Vesko::UI::kPackedShiftBit;
constexpr int kCtrl = Vesko::UI::kPackedCtrlBit;

class KeyCellTest : public ::testing::Test {
 protected:
  // Each test starts from the default table and a fresh host; the live-control count taken here
  // lets TearDown check that cells freed their rows.
  void SetUp() override {
    ui_test::RestoreDefaultTable();
    ui_test::ResetHost();
    liveBefore_ = StandIn()->LiveControls();
  }
  void TearDown() override {
    ui_test::ResetHost();
    EXPECT_EQ(liveBefore_, StandIn()->LiveControls()) << "every row control goes with its cell";
  }

  static INativeControl* Edit(INativeControl* row) { return row->FindChild("hotkey_edit"); }
  static INativeControl* Name(INativeControl* row) { return row->FindChild("hotkey_name"); }

  // Presses a key in the cell's edit box as the host does; the handled flag must come back set.
  static void Press(INativeControl* row, int keyValue) {
    // Unlike Press in the page tests, this checks the handled flag: every key sent through it
    // here, whether accepted or refused, must come back handled.
    bool handled = false;
    ASSERT_TRUE(StandIn()->PressKey(Edit(row), keyValue, &handled));
    EXPECT_TRUE(handled) << "key value " << keyValue;
  }

  int liveBefore_ = 0;
};

TEST_F(KeyCellTest, BuiltFromTheKeyLayoutWithItsTexts) {
  auto cell = Vesko::UI::CreateHotkeySettingCell("CreateNewEditor", L"New mail", L"CTRL+N");
  INativeControl* row = cell->GetControl();
  ASSERT_NE(nullptr, row);
  EXPECT_EQ(1, StandIn()->FactoryCallCount("setting/system_setting_hotkey_cell.xml"));
  // Count 1: nothing else holds the row.
  EXPECT_EQ(1, CountOf(row)) << "the cell holds the only reference of a fresh row";
  EXPECT_EQ(L"New mail", TextOf(Name(row)));
  EXPECT_EQ(L"CTRL+N", TextOf(Edit(row)));
  EXPECT_EQ("CreateNewEditor", cell->GetFunction());
  EXPECT_EQ("CTRL+N", cell->GetKey());
}

TEST_F(KeyCellTest, KeyPressesBecomeCombinationsOrHints) {
  struct Case {
    int keyValue;
    const wchar_t* text;  // the edit text afterwards
    const wchar_t* hint;  // the one hint shown, or null
  };
  // Each case uses the default table and a CreateNewEditor cell on CTRL+N. Bare function keys
  // count up from 112 = F1, so 116 is F5 and 119 is F8. A refused key leaves CTRL+N in place and
  // shows at most one hint.
  const Case cases[] = {
      {112, L"F1", nullptr},  // function keys stand alone
      {123, L"F12", nullptr},
      {124, L"CTRL+N", nullptr},  // F13 has no name
      {'A', L"CTRL+A", nullptr},  // other bare keys get CTRL+
      {13, L"CTRL+ENTER", nullptr},
      {146, L"CTRL+=", nullptr},
      {kShift | 'A', L"SHIFT+A", nullptr},
      {kCtrl | kShift | 116, L"CTRL+SHIFT+F5", nullptr},
      {kCtrl | 'N', L"CTRL+N", nullptr},  // the cell's own key is no conflict
      {kCtrl | 17, L"CTRL+N", nullptr},   // modifiers alone
      {kShift | 16, L"CTRL+N", nullptr},
      {18, L"CTRL+N", nullptr},  // ALT has no name
      {45, L"CTRL+N", nullptr},
      {kCtrl | 0x1000 | 'Q', L"CTRL+Q", nullptr},  // bits beyond 9 carry nothing
      {8, L"CTRL+N", L"~SetHotkeyDirectly"},       // Backspace deletes nothing
      {kCtrl | 8, L"CTRL+N", L"~SetHotkeyDirectly"},
      {119, L"CTRL+N", L"~HotkeyOccupied"},  // F8
      {kShift | 121, L"CTRL+N", L"~HotkeyOccupied"},
      {kCtrl | kShift | '0', L"CTRL+N", L"~HotkeyOccupied"},
      {187, L"CTRL+N", L"~HotkeyOccupied"},          // bare "+" becomes CTRL++
      {kCtrl | 'R', L"CTRL+N", L"~HotKeyConflict"},  // ReplySelectedMail's key
      {116, L"CTRL+N", L"~HotKeyConflict"},          // F5 of ReceiveAllEMail
      {46, L"CTRL+N", L"~HotKeyConflict"},           // DELETE alone, DeleteMailInForm's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyValue);
    // Each case restores the table and the host and builds a fresh cell, because an accepted key
    // stays in the function keys and would change the conflicts of later cases.
    ui_test::RestoreDefaultTable();
    ui_test::ResetHost();
    auto cell = Vesko::UI::CreateHotkeySettingCell("CreateNewEditor", L"New mail", L"CTRL+N");
    Press(cell->GetControl(), c.keyValue);
    EXPECT_EQ(c.text, TextOf(Edit(cell->GetControl())));
    EXPECT_EQ(0, OskenarHintCount()) << "hints wait for the host's task queue";
    const std::vector<std::wstring> hints = ShownHints();
    // A null hint means no hint at all.
    if (c.hint == nullptr) {
      EXPECT_TRUE(hints.empty());
    } else {
      EXPECT_EQ(std::vector<std::wstring>{c.hint}, hints);
    }
  }
}

TEST_F(KeyCellTest, RefusedKeysLeaveTheFunctionKeysAlone) {
  auto cell = Vesko::UI::CreateHotkeySettingCell("CreateNewEditor", L"", L"CTRL+N");
  const FunctionKeyMap before = GetHotKeyConfigManager()->GetFunctionKeys();
  // Backspace, F8, a clash with CTRL+R, ALT and Ctrl alone are each refused or ignored, and the
  // function-key map stays as it was.
  for (int keyValue : {8, 119, kCtrl | 'R', 18, kCtrl | 17}) Press(cell->GetControl(), keyValue);
  EXPECT_EQ(before, GetHotKeyConfigManager()->GetFunctionKeys());
}

TEST_F(KeyCellTest, AcceptedKeyConflictsInOtherCellsBeforeAnyApply) {
  auto editor = Vesko::UI::CreateHotkeySettingCell("CreateNewEditor", L"", L"CTRL+N");
  auto receive = Vesko::UI::CreateHotkeySettingCell("ReceiveAllEMail", L"", L"F5");
  Press(editor->GetControl(), kCtrl | 'E');
  // An accepted key goes into the function-key map at once, where the other cell's conflict check
  // finds it.
  EXPECT_EQ("CTRL+E", GetHotKeyConfigManager()->GetFunctionKeys().at("CreateNewEditor"));

  Press(receive->GetControl(), kCtrl | 'E');
  // Refused, so the edit box keeps F5.
  EXPECT_EQ(L"F5", TextOf(Edit(receive->GetControl())));
  EXPECT_EQ(std::vector<std::wstring>{L"~HotKeyConflict"}, ShownHints());

  // The key given up by the first cell is free again.
  Press(receive->GetControl(), kCtrl | 'N');
  EXPECT_EQ(L"CTRL+N", TextOf(Edit(receive->GetControl())));
  EXPECT_EQ("CTRL+N", GetHotKeyConfigManager()->GetFunctionKeys().at("ReceiveAllEMail"));
  // The cell's key follows the accepted text.
  EXPECT_EQ("CTRL+N", receive->GetKey());
  EXPECT_EQ("CTRL+N", GetHotKeyConfigManager()->GetEntries().at({"CreateNewEditor", "main"}).key)
      << "the table itself waits for Apply";
}

TEST_F(KeyCellTest, FunctionWithoutAnEntryShowsTheKeyButAddsNone) {
  // FocusToSearch has no entry in the default table and is given an empty key.
  auto cell = Vesko::UI::CreateHotkeySettingCell("FocusToSearch", L"", L"");
  const FunctionKeyMap before = GetHotKeyConfigManager()->GetFunctionKeys();
  Press(cell->GetControl(), kCtrl | 'F');
  EXPECT_EQ(L"CTRL+F", TextOf(Edit(cell->GetControl())));
  // The edit box shows CTRL+F, but no function key is added for it.
  EXPECT_EQ(before, GetHotKeyConfigManager()->GetFunctionKeys());
}

TEST_F(KeyCellTest, TitleCellUsesItsLayoutAndIgnoresKeys) {
  auto title = Vesko::UI::CreateHotkeyTitleCell("Global", L"Everywhere", L"");
  INativeControl* row = title->GetControl();
  ASSERT_NE(nullptr, row);
  EXPECT_EQ(1, StandIn()->FactoryCallCount("setting/system_setting_hotkey_cell_title.xml"));
  EXPECT_EQ(0, StandIn()->FactoryCallCount("setting/system_setting_hotkey_cell.xml"));
  EXPECT_EQ(L"Everywhere", TextOf(Name(row)));
  bool handled = false;
  // The title row has a "hotkey_edit" child, but the key is not handled: the text stays empty and
  // no hint shows.
  StandIn()->PressKey(Edit(row), kCtrl | 'A', &handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(L"", TextOf(Edit(row)));
  EXPECT_TRUE(ShownHints().empty());
}

TEST_F(KeyCellTest, MissingFactoryPartsLeaveTheirStepsOut) {
  // With no control, or no factory at all, the cell has no row, and GetKey still gives the key the
  // cell was created with.
  for (int mode : {OskenarUi::kFactoryNoControl, OskenarUi::kFactoryMissing}) {
    StandIn()->SetFactoryMode(mode);
    auto cell = Vesko::UI::CreateHotkeySettingCell("CreateNewEditor", L"", L"CTRL+N");
    EXPECT_EQ(nullptr, cell->GetControl());
    EXPECT_EQ("CTRL+N", cell->GetKey()) << "a cell without an edit box keeps the key it was given";
  }

  // A row without children has no edit box to read, so the given key stays.
  StandIn()->SetFactoryMode(OskenarUi::kFactoryNoChildren);
  auto bare = Vesko::UI::CreateHotkeySettingCell("CreateNewEditor", L"", L"CTRL+N");
  ASSERT_NE(nullptr, bare->GetControl());
  EXPECT_EQ("CTRL+N", bare->GetKey());

  // An edit box without its action: PressKey returns false and the text stays as it was.
  StandIn()->SetFactoryMode(OskenarUi::kFactoryEditWithoutAction);
  auto deaf = Vesko::UI::CreateHotkeySettingCell("CreateNewEditor", L"", L"CTRL+N");
  bool handled = false;
  EXPECT_FALSE(StandIn()->PressKey(Edit(deaf->GetControl()), kCtrl | 'A', &handled))
      << "an edit box without its action never reaches the key handler";
  EXPECT_EQ(L"CTRL+N", TextOf(Edit(deaf->GetControl())));
}

TEST_F(KeyCellTest, KeyPressAfterTheCellIsGoneDoesNothing) {
  auto cell = Vesko::UI::CreateHotkeySettingCell("CreateNewEditor", L"", L"CTRL+N");
  // The extra reference keeps the row alive after the cell is gone.
  const pravik::RefPtr<INativeControl> row(cell->GetControl());  // the host keeps the row a while longer
  cell.reset();
  bool handled = false;
  // The press reaches the edit box, but nothing handles it, and neither the text nor the function
  // key changes.
  EXPECT_TRUE(StandIn()->PressKey(Edit(row.get()), kCtrl | 'A', &handled));
  EXPECT_FALSE(handled);
  EXPECT_EQ(L"CTRL+N", TextOf(Edit(row.get())));
  EXPECT_EQ("CTRL+N", GetHotKeyConfigManager()->GetFunctionKeys().at("CreateNewEditor"));
}

TEST_F(KeyCellTest, ComposeNeedsANameFromTheGivenMap) {
  // ComposeHotkeyText uses only the map it is given: 'A' (65) gets CTRL+, 46 stands alone as
  // DELETE, and both an empty name and a code absent from the map compose "".
  const KeyNameMap names = {{65, "A"}, {46, "DELETE"}, {120, ""}};
  EXPECT_EQ("CTRL+A", Vesko::UI::ComposeHotkeyText('A', names));
  EXPECT_EQ("DELETE", Vesko::UI::ComposeHotkeyText(46, names));
  EXPECT_EQ("", Vesko::UI::ComposeHotkeyText(120, names)) << "an empty name composes nothing";
  EXPECT_EQ("", Vesko::UI::ComposeHotkeyText('B', names));
}

}  // namespace
