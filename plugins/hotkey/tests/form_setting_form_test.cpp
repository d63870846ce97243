// The settings form wrapper on a stand-in host form: its buttons, its page, the Esc rule, the forwarding
// of the window listener, and its end when the host destroys the window.
#include <gtest/gtest.h>

#include "base/ref_ptr.h"
#include "plugins/hotkey/system_setting_form.h"
#include "plugins/hotkey/tests/host_settings_form.h"
#include "plugins/hotkey/tests/ui_test_host.h"
#include "plugins/hotkey/ui/dummy_window_listener.h"
#include "plugins/hotkey/ui/xml_form.h"

namespace {

using Orvo::UI::INativeControl;
using ui_test::CountOf;
using ui_test::HostForm;
using ui_test::StandIn;

// This registers the host environment once for the whole test binary; the constant only exists so
// that the call runs during static initialisation.
const auto* const kHost = ::testing::AddGlobalTestEnvironment(new ui_test::HostEnvironment);

class SettingFormTest : public ::testing::Test {
 protected:
  // The listener set here records every change that Apply reports. The live control and form
  // counts are saved so TearDown can check that nothing leaked.
  void SetUp() override {
    ui_test::RestoreDefaultTable();
    ui_test::ResetHost();
    GetHotKeyConfigManager()->SetListener(&listener_);
    liveControls_ = StandIn()->LiveControls();
    liveForms_ = StandIn()->LiveForms();
  }
  // A test that leaves a control or form alive fails here, after the host is reset.
  void TearDown() override {
    GetHotKeyConfigManager()->SetListener(nullptr);
    ui_test::ResetHost();
    EXPECT_EQ(liveControls_, StandIn()->LiveControls());
    EXPECT_EQ(liveForms_, StandIn()->LiveForms());
  }

  // As the plug-in does on "core.ui.systemsetting": make the wrapper and drop the returned reference.
  static void RaiseSettingEvent(const HostForm& host) {
    // The wrapper reference is dropped at the end of this function, so the form has to stay alive
    // through what it registered with the host.
    auto wrapper = Vesko::UI::CreateSystemSettingForm(host.form());
    ASSERT_NE(nullptr, wrapper);
  }

  // Edits a row's key in the host's edit box, so that the next Apply has one change to report.
  static void EditFirstKeyRow(const HostForm& host, const wchar_t* key) {
    // The edit goes straight into the host's edit box, bypassing key handling, so no conflict
    // check runs.
    StandIn()->ListItem(host.list(), 1)->FindChild("hotkey_edit")->SetText(key);
  }

  static INativeControl* KeyEdit(const HostForm& host, int row) {
    return StandIn()->ListItem(host.list(), row)->FindChild("hotkey_edit");
  }
  static std::wstring KeyText(const HostForm& host, int row) { return KeyEdit(host, row)->GetText(); }
  // A key press in a row's edit box, as the user types it.
  static void Press(const HostForm& host, int row, int keyValue) {
    bool handled = false;
    // PressKey reports whether the press was delivered. Whether the handler took it is not checked
    // here.
    ASSERT_TRUE(StandIn()->PressKey(KeyEdit(host, row), keyValue, &handled));
  }

  ui_test::RecordingListener listener_;
  int liveControls_ = 0;
  int liveForms_ = 0;
};

TEST_F(SettingFormTest, EventBuildsAFormThatLivesUntilItsWindowIsDestroyed) {
  HostForm host;
  RaiseSettingEvent(host);
  ASSERT_EQ(1, StandIn()->ListenerCount(host.form()));
  EXPECT_NE(nullptr, host.wrapper());
  // The host form is held twice: once by the host and once by the wrapper.
  EXPECT_EQ(2, CountOf(host.form()));
  EXPECT_EQ(14, StandIn()->ListItemCount(host.list()));
  EXPECT_NE(nullptr, StandIn()->ClickHandler(host.apply()));
  EXPECT_NE(nullptr, StandIn()->ClickHandler(host.ok()));
  ASSERT_EQ(1, StandIn()->ShortcutSwitchCallCount());
  // The first shortcut switch call, made when the page is built, carries 0; the second, made when
  // the window goes, carries 1.
  EXPECT_EQ(0, StandIn()->ShortcutSwitchCall(0));

  // Watch the listener beyond the form's end.
  const pravik::RefPtr<IMiniComBase> listener(StandIn()->Listener(host.form(), 0));
  // Three references: this local RefPtr, the host's registration and the wrapper's own.
  EXPECT_EQ(3, CountOf(listener.get()));
  IMiniComBase* applyHandler = StandIn()->ClickHandler(host.apply());

  StandIn()->DestroyWindow(host.form());

  EXPECT_EQ(0, StandIn()->ListenerCount(host.form()));
  EXPECT_EQ(1, CountOf(host.form())) << "the wrapper released the host form";
  // After the window is destroyed, this local reference is the only one left.
  EXPECT_EQ(1, CountOf(listener.get())) << "the wrapper's reference is gone with it";
  EXPECT_EQ(1, CountOf(applyHandler)) << "only the host's button still holds the handler";
  ASSERT_EQ(2, StandIn()->ShortcutSwitchCallCount());
  EXPECT_EQ(1, StandIn()->ShortcutSwitchCall(1)) << "the page went with the form";

  // A late click on a button the host still shows reaches nothing.
  EditFirstKeyRow(host, L"CTRL+E");
  // The host's Apply button still holds its handler, so the click is delivered, but no change
  // reaches the listener.
  EXPECT_TRUE(StandIn()->Click(host.apply()));
  EXPECT_TRUE(listener_.calls.empty());
}

// A key accepted in a window that was closed without Apply holds nothing: the next window checks conflicts
// against the table its rows show, so no Apply can give one key to two functions.
TEST_F(SettingFormTest, KeyAcceptedInAWindowClosedWithoutApplyIsFreeInTheNext) {
  // In this table, rows 10 and 12 are the reply and forward functions. A key value is the 0x200
  // flag ORed with a character, and it is shown as "CTRL+" plus that character.
  constexpr int kReply = 10;
  constexpr int kForward = 12;
  constexpr int kCtrl = 0x200;
  ui_test::LoadTable(
      R"([{"function": "ReplySelectedMail", "window": "main", "view": "list", "key": "CTRL+R"},
          {"function": "ForwardSelectedMail", "window": "main", "view": "list", "key": "CTRL+F"}])");
  {
    HostForm first;
    RaiseSettingEvent(first);
    Press(first, kReply, kCtrl | 'G');
    EXPECT_EQ(L"CTRL+G", KeyText(first, kReply));
    // 27 is Esc with no modifier, which closes a form that is not the main form.
    StandIn()->KeyDown(first.form(), 27, false, false, false);  // Esc
    ASSERT_EQ(1, StandIn()->CloseCount(first.form()));
    StandIn()->DestroyWindow(first.form());
  }
  EXPECT_TRUE(ui_test::ShownHints().empty());

  HostForm second;
  RaiseSettingEvent(second);
  // The second window shows the stored keys: the CTRL+G accepted in the first window was never
  // applied.
  EXPECT_EQ(L"CTRL+R", KeyText(second, kReply));
  EXPECT_EQ(L"CTRL+F", KeyText(second, kForward));
  // CTRL+R belongs to the reply row, so the press is refused, the edit keeps CTRL+F and a conflict
  // hint is shown.
  Press(second, kForward, kCtrl | 'R');
  EXPECT_EQ(L"CTRL+F", KeyText(second, kForward));
  EXPECT_EQ(std::vector<std::wstring>{L"~HotKeyConflict"}, ui_test::ShownHints())
      << "ReplySelectedMail holds it";
  // Hints are cleared so that the next check sees only what the next press shows.
  OskenarClearHints();
  Press(second, kForward, kCtrl | 'G');
  EXPECT_EQ(L"CTRL+G", KeyText(second, kForward));
  EXPECT_TRUE(ui_test::ShownHints().empty()) << "no function holds CTRL+G";

  ASSERT_TRUE(StandIn()->Click(second.apply()));
  // Apply reports just the one changed row. The reply row keeps CTRL+R in the stored entries.
  EXPECT_EQ((std::vector<ui_test::Notification>{{"list", "main", "ForwardSelectedMail", "CTRL+G"}}),
            listener_.calls);
  const HotKeyTable& entries = GetHotKeyConfigManager()->GetEntries();
  EXPECT_EQ("CTRL+R", entries.at({"ReplySelectedMail", "main"}).key);
  EXPECT_EQ("CTRL+G", entries.at({"ForwardSelectedMail", "main"}).key);
  StandIn()->DestroyWindow(second.form());
}

TEST_F(SettingFormTest, BothButtonsApplyOncePerClick) {
  HostForm host;
  RaiseSettingEvent(host);
  struct Step {
    INativeControl* button;
    const wchar_t* key;
  };
  // Apply and OK alternate, each with a new key, so that a count growing by exactly one per click
  // shows neither button applies twice.
  const Step steps[] = {{host.apply(), L"CTRL+E"}, {host.ok(), L"CTRL+G"}, {host.apply(), L"CTRL+H"}};
  size_t expected = 0;
  for (const Step& step : steps) {
    EditFirstKeyRow(host, step.key);
    ASSERT_TRUE(StandIn()->Click(step.button));
    ++expected;
    ASSERT_EQ(expected, listener_.calls.size());
    EXPECT_EQ(std::wstring(step.key),
              std::wstring(listener_.calls.back().key.begin(), listener_.calls.back().key.end()));
  }
  StandIn()->DestroyWindow(host.form());
}

TEST_F(SettingFormTest, FormWithoutPagesBindsButtonsAndNoPage) {
  HostForm host(/*withPages=*/false);
  RaiseSettingEvent(host);
  EXPECT_NE(nullptr, StandIn()->ClickHandler(host.apply()));
  EXPECT_NE(nullptr, StandIn()->ClickHandler(host.ok()));
  EXPECT_TRUE(StandIn()->Click(host.apply()));
  EXPECT_TRUE(StandIn()->Click(host.ok()));
  // Without pages, no shortcut switch is made, and clicks report no change.
  EXPECT_EQ(0, StandIn()->ShortcutSwitchCallCount());
  EXPECT_TRUE(listener_.calls.empty());
  StandIn()->DestroyWindow(host.form());
  EXPECT_EQ(0, StandIn()->ListenerCount(host.form()));
}

TEST_F(SettingFormTest, FormWithoutControlsStillEndsCleanly) {
  // AdoptRef takes over the creation reference, so after the host destroys the window the count is
  // back to one.
  const auto bare = pravik::AdoptRef(StandIn()->CreateForm());
  auto wrapper = Vesko::UI::CreateSystemSettingForm(bare.get());
  wrapper.reset();
  // Dropping the wrapper's returned reference leaves its listener registered until the window is
  // destroyed.
  EXPECT_EQ(1, StandIn()->ListenerCount(bare.get()));
  StandIn()->DestroyWindow(bare.get());
  EXPECT_EQ(0, StandIn()->ListenerCount(bare.get()));
  EXPECT_EQ(1, CountOf(bare.get()));
  // A null host form gives no wrapper.
  EXPECT_EQ(nullptr, Vesko::UI::CreateSystemSettingForm(nullptr));
}

TEST_F(SettingFormTest, TwoEventsGiveTwoIndependentForms) {
  HostForm first;
  HostForm second;
  RaiseSettingEvent(first);
  RaiseSettingEvent(second);
  EXPECT_NE(first.wrapper(), second.wrapper());
  // Destroying one window removes only that window's listener.
  StandIn()->DestroyWindow(first.form());
  EXPECT_EQ(0, StandIn()->ListenerCount(first.form()));
  EXPECT_EQ(1, StandIn()->ListenerCount(second.form()));

  EditFirstKeyRow(second, L"CTRL+E");
  StandIn()->Click(second.ok());
  EXPECT_EQ(1u, listener_.calls.size()) << "the second form's page still applies";
  StandIn()->DestroyWindow(second.form());
  EXPECT_EQ(0, StandIn()->ListenerCount(second.form()));
}

TEST_F(SettingFormTest, EscClosesOnlyAPlainEscOnAFormThatIsNotTheMainForm) {
  struct Case {
    bool flag;
    int key;
    bool shift, ctrl, alt;
    bool isMainForm;
    int closes;
  };
  // Only the first case closes: flag on, key 27, no modifier and not the main form. Each other
  // case changes exactly one of these conditions.
  const Case cases[] = {
      {true, 27, false, false, false, false, 1},  {true, 27, true, false, false, false, 0},
      {true, 27, false, true, false, false, 0},   {true, 27, false, false, true, false, 0},
      {true, 13, false, false, false, false, 0},  {true, 27, false, false, false, true, 0},
      {false, 27, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    HostForm host(/*withPages=*/false);
    RaiseSettingEvent(host);
    EXPECT_TRUE(host.wrapper()->ClosesOnEsc()) << "Esc closes by default";
    host.wrapper()->SetClosesOnEsc(c.flag);
    // The host form is made the main form only in the case that checks that rule, and the main
    // form is cleared again after the key press.
    OskenarSetMainForm(c.isMainForm ? host.form() : nullptr);
    StandIn()->KeyDown(host.form(), c.key, c.shift, c.ctrl, c.alt);
    EXPECT_EQ(c.closes, StandIn()->CloseCount(host.form()));
    OskenarSetMainForm(nullptr);
    StandIn()->DestroyWindow(host.form());
  }
}

TEST_F(SettingFormTest, FormOperationsForwardAtTheirSlots) {
  // The wrapper's own table, called as the host would through the owner pointer it was given.
  struct Case {
    int slot;
    int slot34;      // what host form slot 34 answers
    int hostSlot;    // the host form slot the call reaches, or -1
    int secondSlot;  // a further host form slot, or -1
  };
  // Slot 15 depends on what host slot 34 answers. With 0 it reaches host slots 33 and 46; with 1
  // it reaches 8 and 46. Slots 1, 4, 5, 7, 20 and 22 reach no host slot, and slot 1 returns 0.
  const Case cases[] = {
      {11, 0, 7, -1}, {12, 0, 8, -1},  {13, 0, 6, -1}, {14, 0, 9, -1},  {15, 0, 33, 46},
      {15, 1, 8, 46}, {16, 0, 46, -1}, {17, 0, 7, -1}, {18, 0, 8, -1},  {1, 0, -1, -1},
      {4, 0, -1, -1}, {5, 0, -1, -1},  {7, 0, -1, -1}, {20, 0, -1, -1}, {22, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    HostForm host(/*withPages=*/false);
    RaiseSettingEvent(host);
    StandIn()->SetFormSlot34Result(host.form(), c.slot34);
    // Every host slot counter is saved first, so only the calls made by this one case are
    // compared.
    std::array<int, 47> before{};
    for (int s = 0; s < 47; ++s) before[s] = StandIn()->FormSlotCalls(host.form(), s);
    void* wrapper = host.wrapper();
    // The slots that take an integer are given 5. The other slots are called with no argument.
    switch (c.slot) {
      case 1:
        EXPECT_EQ(0, CallSlot<int>(wrapper, 1, 5));
        break;
      case 4:
      case 5:
      case 14:
      case 17:
      case 18:
      case 20:
        CallSlot<void>(wrapper, c.slot, 5);
        break;
      default:
        CallSlot<void>(wrapper, c.slot);
        break;
    }
    for (int s = 0; s < 47; ++s) {
      // Slot 34 is skipped because slot 15 queries it; only the slots that the call should change
      // are counted.
      if (s == 34) continue;
      const int expected = (s == c.hostSlot ? 1 : 0) + (s == c.secondSlot ? 1 : 0);
      EXPECT_EQ(before[s] + expected, StandIn()->FormSlotCalls(host.form(), s)) << "host slot " << s;
    }
    StandIn()->DestroyWindow(host.form());
  }
}

TEST_F(SettingFormTest, ListenerSlotsReachTheFormAndReleasedFormIsLeftAlone) {
  HostForm host(/*withPages=*/false);
  RaiseSettingEvent(host);
  // None of these listener slots may close the setting form, whatever value they carry.
  for (int slot : {5, 6, 7, 8, 9, 10, 12, 14, 15}) StandIn()->CallListener(host.form(), slot, 0);
  for (int slot : {4, 11, 16}) StandIn()->CallListener(host.form(), slot, 3);
  EXPECT_EQ(0, StandIn()->CloseCount(host.form()));

  Vesko::UI::CXmlForm* wrapper = host.wrapper();
  wrapper->ReleaseForm();
  // ReleaseForm drops the wrapper's reference to the host form, which leaves only the host's.
  EXPECT_EQ(nullptr, wrapper->GetForm());
  EXPECT_EQ(1, CountOf(host.form()));
  // With the form released, closing and slots 15 and 16 must not reach the host.
  wrapper->CloseForm();
  wrapper->FormSlot15();
  wrapper->FormSlot16();
  EXPECT_EQ(0, StandIn()->CloseCount(host.form()));
  EXPECT_EQ(0, StandIn()->FormSlotCalls(host.form(), 46));
  // The listener stays registered with the host until the window goes.
  StandIn()->DestroyWindow(host.form());
  EXPECT_EQ(1, StandIn()->ListenerCount(host.form())) << "a released form is not told to remove it";
}

// A plain form that records which of its operations the listener reached, and with what.
struct ReachedOperation {
  int slot;
  int value;
};
// Each RecordingForm override stores its slot and value here. It is reset to -1 before every case,
// so -1 means no form operation was reached.
ReachedOperation g_reached{-1, -1};

class RecordingForm final : public Vesko::UI::CXmlForm {
 public:
  using CXmlForm::CXmlForm;
  void FormSlot4(int value) override { g_reached = {4, value}; }
  void FormSlot5(int value) override { g_reached = {5, value}; }
  void FormSlot7() override { g_reached = {7, 0}; }
  void FormSlot8() override { g_reached = {8, 0}; }
  void FormSlot9() override { g_reached = {9, 0}; }
  void FormSlot10() override { g_reached = {10, 0}; }
};

TEST_F(SettingFormTest, ListenerSlotsForwardToTheirFormOperations) {
  struct Case {
    int listenerSlot;
    int formSlot;  // -1: the listener slot does nothing
    int value;     // what reaches the form operation
  };
  // Listener slots 9, 10, 12 and 15 reach form operations 7, 9, 8 and 10. Slots 11 and 16 pass
  // their value on to operations 4 and 5. All other listener slots reach nothing.
  const Case cases[] = {
      {4, -1, 0}, {5, -1, 0},  {6, -1, 0}, {7, -1, 0},  {8, -1, 0},  {9, 7, 0},
      {10, 9, 0}, {11, 4, 31}, {12, 8, 0}, {14, -1, 0}, {15, 10, 0}, {16, 5, 32},
  };
  HostForm host(/*withPages=*/false);
  new RecordingForm(host.form());  // ends itself when its window is destroyed
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listenerSlot);
    g_reached = {-1, -1};
    StandIn()->CallListener(host.form(), c.listenerSlot, c.value);
    EXPECT_EQ(c.formSlot, g_reached.slot);
    if (c.formSlot != -1) {
      EXPECT_EQ(c.value, g_reached.value);
    }
  }
  EXPECT_EQ(0, StandIn()->CloseCount(host.form()));
  StandIn()->DestroyWindow(host.form());  // ends the plain form
  EXPECT_EQ(0, StandIn()->ListenerCount(host.form()));
}

TEST_F(SettingFormTest, PlainFormEndsItselfWhenItsWindowIsDestroyed) {
  HostForm host(/*withPages=*/false);
  auto* plain = new Vesko::UI::CXmlForm(host.form());
  // The plain form registers itself with the host as the window's owner, and its listener reports
  // the same owner.
  EXPECT_EQ(plain, StandIn()->Owner(host.form()));
  const pravik::RefPtr<IMiniComBase> listener(StandIn()->Listener(host.form(), 0));
  EXPECT_EQ(plain, static_cast<Vesko::UI::CDummyNativeWindowListener*>(listener.get())->GetOwner());
  CallSlot<void>(plain, 2);  // Init: nothing but the hook
  StandIn()->DestroyWindow(host.form());
  EXPECT_EQ(0, StandIn()->ListenerCount(host.form()));
  // Both counts are back to one, held by the host and by the local RefPtr only, so the plain form
  // released both when the window went.
  EXPECT_EQ(1, CountOf(host.form()));
  EXPECT_EQ(1, CountOf(listener.get()));
}

}  // namespace
