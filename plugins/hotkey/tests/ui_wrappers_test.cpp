// The control wrappers and callback objects against stand-in host controls, with the host's calls made
// through the raw tables of operations.
#include <gtest/gtest.h>

#include <memory>

#include "plugins/common/tests/counted_from_zero.h"
#include "plugins/hotkey/tests/ui_test_host.h"
#include "plugins/hotkey/ui/button.h"
#include "plugins/hotkey/ui/click_event_wrapper.h"
#include "plugins/hotkey/ui/control_panel.h"
#include "plugins/hotkey/ui/edit_view.h"
#include "plugins/hotkey/ui/self_free_cell.h"
#include "plugins/hotkey/ui/simple_list_box.h"
#include "plugins/hotkey/ui/text_changed_callback.h"
#include "plugins/hotkey/ui/text_view.h"

namespace {

using Orvo::UI::INativeControl;
using ui_test::CountOf;
using ui_test::NewControl;
using ui_test::StandIn;

class UiWrappersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, StandIn());
    liveBefore_ = StandIn()->LiveControls();
  }
  void TearDown() override { EXPECT_EQ(liveBefore_, StandIn()->LiveControls()); }

  int liveBefore_ = 0;
};

TEST_F(UiWrappersTest, ClickHandlerRunsItsActionAndIsCountedByButtonAndControl) {
  const auto control = NewControl("btn", 0);
  int clicks = 0;
  IMiniComBase* handler = nullptr;
  {
    Vesko::UI::CButton button;
    button.Attach(control.get());
    button.BindClick([&clicks] { ++clicks; });
    handler = StandIn()->ClickHandler(control.get());
    ASSERT_NE(nullptr, handler);
    EXPECT_EQ(handler, button.GetClickHandler());
    // The handler starts at count 0; SetCallback takes the button's reference (1), and the
    // control's SetClickHandler takes its own (2).
    EXPECT_EQ(2, CountOf(handler));
    EXPECT_TRUE(StandIn()->Click(control.get()));
    EXPECT_TRUE(StandIn()->Click(control.get()));
    EXPECT_EQ(2, clicks);
  }
  // The wrapper let go; the control still holds the handler and clicks still work.
  EXPECT_EQ(1, CountOf(handler));
  // The button's destructor released slot 1, but the control's reference keeps the handler and its
  // captured function alive, so this third click still reaches clicks: 3.
  EXPECT_TRUE(StandIn()->Click(control.get()));
  EXPECT_EQ(3, clicks);
}

TEST_F(UiWrappersTest, BindingAgainReplacesAndFreesTheEarlierHandler) {
  const auto control = NewControl("btn", 0);
  auto firstState = std::make_shared<int>(0);
  auto secondState = std::make_shared<int>(0);
  Vesko::UI::CButton button;
  button.Attach(control.get());
  button.BindClick([firstState] { ++*firstState; });
  button.BindClick([secondState] { ++*secondState; });
  // A use_count of 1 leaves only the test's own shared_ptr, so the copy of firstState captured by
  // the first lambda was destroyed along with its handler.
  EXPECT_EQ(1, firstState.use_count()) << "the first handler should be gone with its function";
  StandIn()->Click(control.get());
  EXPECT_EQ(0, *firstState);
  EXPECT_EQ(1, *secondState);
}

// OnGuiNotify returns at once for an empty function and catches anything the action throws, so
// neither click lets an exception reach the host's call.
TEST_F(UiWrappersTest, EmptyOrThrowingClickActionsDoNothing) {
  const auto control = NewControl("btn", 0);
  Vesko::UI::CButton button;
  button.Attach(control.get());
  button.BindClick(std::function<void()>());
  EXPECT_TRUE(StandIn()->Click(control.get()));
  button.BindClick([] { throw std::runtime_error("no"); });
  EXPECT_TRUE(StandIn()->Click(control.get()));
}

// With a null control BindClick skips SetClickHandler, so the slot holds the handler's only
// reference: count 1.
TEST_F(UiWrappersTest, ButtonWithoutControlKeepsItsHandlerToItself) {
  Vesko::UI::CButton button;
  button.Attach(nullptr);
  button.BindClick([] {});
  ASSERT_NE(nullptr, button.GetClickHandler());
  EXPECT_EQ(1, CountOf(button.GetClickHandler()));
}

TEST_F(UiWrappersTest, EditViewForwardsEachEventToItsHandler) {
  const auto edit = NewControl("hotkey_edit", OskenarUi::kEditViewAction);
  Vesko::UI::CEditView view;
  view.Attach(edit.get());
  ASSERT_NE(nullptr, StandIn()->TextCallback(edit.get()));
  // Count 2: the view's callback_ holds one reference and the edit action's SetTextChangedCallback
  // took the other.
  EXPECT_EQ(2, CountOf(StandIn()->TextCallback(edit.get())));

  int keyValue = 0, textChanges = 0, editEvent = 0;
  view.keyDownHandler = [&](int value, bool* handled) {
    keyValue = value;
    *handled = true;
  };
  view.textChangedHandler = [&] { ++textChanges; };
  view.editEventHandler = [&](int value) { editEvent = value; };

  bool handled = false;
  // 0x300 sets bits 8 and 9, so SHIFT and CTRL are held, and the low byte 'K' is the virtual-key
  // code; the handler receives the whole value, 0x34B, unchanged.
  EXPECT_TRUE(StandIn()->PressKey(edit.get(), 0x300 | 'K', &handled));
  EXPECT_EQ(0x300 | 'K', keyValue);
  EXPECT_TRUE(handled);
  // The second argument names the callback slot: slot 4 runs OnTextChanged and drops the value 9,
  // while slot 6 runs OnEditEvent and passes 42 on.
  StandIn()->SendEditEvent(edit.get(), 4, 9);
  StandIn()->SendEditEvent(edit.get(), 6, 42);
  EXPECT_EQ(1, textChanges);
  EXPECT_EQ(42, editEvent);
}

// With keyDownHandler empty, CEditView::OnKeyDown skips RunGuarded and writes nothing through the
// handled pointer.
TEST_F(UiWrappersTest, EditViewWithoutHandlerLeavesTheHandledFlagAlone) {
  const auto edit = NewControl("hotkey_edit", OskenarUi::kEditViewAction);
  Vesko::UI::CEditView view;
  view.Attach(edit.get());
  bool handled = true;
  EXPECT_TRUE(StandIn()->PressKey(edit.get(), 'A', &handled));
  EXPECT_FALSE(handled);  // the stand-in starts every press at false
}

TEST_F(UiWrappersTest, EditControlWithoutEditActionGetsNoCallback) {
  // Without kEditViewAction the query answers null, so OnAttached returns before it makes a
  // callback, and the press reaches no view.
  const auto edit = NewControl("hotkey_edit", 0);
  Vesko::UI::CEditView view;
  bool reached = false;
  view.keyDownHandler = [&](int, bool*) { reached = true; };
  view.Attach(edit.get());
  EXPECT_EQ(nullptr, view.GetEditAction());
  EXPECT_EQ(nullptr, StandIn()->TextCallback(edit.get()));
  bool handled = false;
  EXPECT_FALSE(StandIn()->PressKey(edit.get(), 'A', &handled));
  EXPECT_FALSE(reached);
}

// The view's destructor sets the callback's owner to null and drops callback_, so only the
// control's reference remains (count 1), and events reach no handler.
TEST_F(UiWrappersTest, CallbackOutlivingItsViewDoesNothing) {
  const auto edit = NewControl("hotkey_edit", OskenarUi::kEditViewAction);
  bool reached = false;
  {
    Vesko::UI::CEditView view;
    view.Attach(edit.get());
    view.keyDownHandler = [&](int, bool*) { reached = true; };
  }
  IMiniComBase* callback = StandIn()->TextCallback(edit.get());
  ASSERT_NE(nullptr, callback);
  EXPECT_EQ(1, CountOf(callback));
  EXPECT_EQ(nullptr, static_cast<Vesko::UI::TextChangedCallbackImpl*>(callback)->GetOwner());
  bool handled = false;
  EXPECT_TRUE(StandIn()->PressKey(edit.get(), 'A', &handled));
  StandIn()->SendEditEvent(edit.get(), 4, 1);
  StandIn()->SendEditEvent(edit.get(), 6, 1);
  EXPECT_FALSE(reached);
  EXPECT_FALSE(handled);
}

// The second Attach installs a new callback, sets the old one's owner to null and releases the
// view's reference to it, so only the first control still counts it, and presses there reach
// nothing.
TEST_F(UiWrappersTest, ReattachedEditViewCutsItsEarlierCallbackLoose) {
  const auto first = NewControl("hotkey_edit", OskenarUi::kEditViewAction);
  const auto second = NewControl("hotkey_edit", OskenarUi::kEditViewAction);
  Vesko::UI::CEditView view;
  int presses = 0;
  view.keyDownHandler = [&](int, bool*) { ++presses; };
  view.Attach(first.get());
  view.Attach(second.get());
  EXPECT_EQ(1, CountOf(StandIn()->TextCallback(first.get())));
  bool handled = false;
  StandIn()->PressKey(first.get(), 'A', &handled);
  EXPECT_EQ(0, presses);
  StandIn()->PressKey(second.get(), 'A', &handled);
  EXPECT_EQ(1, presses);
}

TEST_F(UiWrappersTest, EditViewTextReadsTheControlOrNothing) {
  const auto edit = NewControl("hotkey_edit", OskenarUi::kEditViewAction);
  Vesko::UI::CEditView view;
  // With no control GetText returns an empty string; after Attach it copies the control's wide
  // text, non-ASCII characters included.
  EXPECT_EQ(L"", view.GetText());
  view.Attach(edit.get());
  edit.get()->SetText(L"CTRL+\u00C4");
  EXPECT_EQ(L"CTRL+\u00C4", view.GetText());
}

// OnAttached counts the binding steps; CBaseControlT::Attach runs it after every Attach, a null
// control included.
class TestCell : public Vesko::UI::CBaseControlSelfFreeCellT<TestCell> {
 public:
  void OnAttached() { ++bindings; }
  int bindings = 0;
};

TEST_F(UiWrappersTest, CellCountsItsControlAndReleasesTheEarlierOne) {
  const auto first = NewControl("row", 0);
  const auto second = NewControl("row", 0);
  {
    TestCell cell;
    cell.Attach(first.get());
    // Count 2: the test's holder plus the cell's counted reference; the next Attach releases the
    // previous control (back to 1).
    EXPECT_EQ(2, CountOf(first.get()));
    cell.Attach(second.get());
    EXPECT_EQ(1, CountOf(first.get()));
    EXPECT_EQ(2, CountOf(second.get()));
    EXPECT_EQ(second.get(), cell.GetControl());
    cell.Attach(nullptr);
    EXPECT_EQ(1, CountOf(second.get()));
    EXPECT_EQ(nullptr, cell.GetControl());
    cell.Attach(second.get());
    // Four Attach calls, the null one among them, each ran OnAttached once.
    EXPECT_EQ(4, cell.bindings);
  }
  EXPECT_EQ(1, CountOf(second.get()));
}

// Adding the same row twice counts as two items, and RemoveAllCount shows a single call to the
// action's slot 14.
TEST_F(UiWrappersTest, ListBoxAddsAndEmptiesThroughItsAction) {
  const auto list = NewControl("hotkey_cell_list", OskenarUi::kSimpleListBoxAction);
  const auto row = NewControl("row", 0);
  Vesko::UI::CSimpleListBoxWrapper wrapper;
  wrapper.Attach(list.get());
  ASSERT_NE(nullptr, wrapper.GetListAction());
  wrapper.AddListItem(row.get());
  wrapper.AddListItem(row.get());
  EXPECT_EQ(2, StandIn()->ListItemCount(list.get()));
  wrapper.RemoveAllItems();
  EXPECT_EQ(0, StandIn()->ListItemCount(list.get()));
  EXPECT_EQ(1, StandIn()->RemoveAllCount(list.get()));
}

TEST_F(UiWrappersTest, WrappersHoldOnlyTheActionsTheirControlAnswers) {
  const auto plain = NewControl("plain", 0);
  const auto rich = NewControl(
      "rich", OskenarUi::kContainerAction | OskenarUi::kTextViewAction | OskenarUi::kSimpleListBoxAction);
  Vesko::UI::CControlPanel panel;
  Vesko::UI::CTextView text;
  Vesko::UI::CSimpleListBoxWrapper list;

  panel.Attach(plain.get());
  text.Attach(plain.get());
  list.Attach(plain.get());
  // The plain control answers no action, so each wrapper holds null, and the list's AddListItem
  // and RemoveAllItems do nothing.
  EXPECT_EQ(nullptr, panel.GetContainerAction());
  EXPECT_EQ(nullptr, text.GetTextViewAction());
  EXPECT_EQ(nullptr, list.GetListAction());
  list.AddListItem(plain.get());  // no action: nothing happens
  list.RemoveAllItems();

  panel.Attach(rich.get());
  text.Attach(rich.get());
  list.Attach(rich.get());
  EXPECT_NE(nullptr, panel.GetContainerAction());
  EXPECT_NE(nullptr, text.GetTextViewAction());
  EXPECT_NE(nullptr, list.GetListAction());
  // Count 1: these wrappers took no reference to the control, unlike the self-free cell.
  EXPECT_EQ(1, CountOf(rich.get())) << "plain wrappers borrow their control";

  // The test expects Attach(nullptr) to clear the held container action along with the control.
  panel.Attach(nullptr);
  EXPECT_EQ(nullptr, panel.GetControl());
  EXPECT_EQ(nullptr, panel.GetContainerAction());
}

TEST(UiCallbackObjectTest, NewObjectsStartAtZeroAndDieAtTheirLastRelease) {
  ExpectCountedFromZero(new Vesko::UI::CClickEventWrapper([] {}));

  auto* text = new Vesko::UI::TextChangedCallbackImpl();
  // Without an owner every event is a no-op.
  bool handled = false;
  // CallSlot calls slots 4, 5 and 6 the way the host would; with no owner none of them reaches a
  // view, so handled stays false.
  CallSlot<void>(text, 4, 1);
  CallSlot<void>(text, 5, 'A', &handled);
  CallSlot<void>(text, 6, 1);
  EXPECT_FALSE(handled);
  ExpectCountedFromZero(text);
}

}  // namespace
