// Where the plug-in's calls on the host's UI interfaces land. The stand-in host implements the same
// declarations the plug-in calls through, so a declaration that puts an operation at the wrong slot would
// pass every other test and fail only against the real host. Here each call goes to an object whose table
// of operations is laid out by hand, and records the slot it reached.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "plugins/hotkey/ui/host_control_interfaces.h"
#include "plugins/hotkey/ui/host_form_interfaces.h"
#include "plugins/hotkey/ui/host_shortcut_switch.h"

namespace {

using namespace Orvo::UI;

constexpr int kTableSize = 64;
int g_reachedSlot = -1;

// Every entry accepts up to two register arguments and returns null / zero; the x64 convention lets a
// callee ignore arguments it does not take.
template <int N>
intptr_t RecordSlot(void*, intptr_t, intptr_t) {
  g_reachedSlot = N;
  return 0;
}

template <int... N>
std::array<void*, sizeof...(N)> MakeTable(std::integer_sequence<int, N...>) {
  return {{reinterpret_cast<void*>(&RecordSlot<N>)...}};
}

// An object of no C++ class: nothing but the pointer to its table, as a foreign object looks.
struct ForeignObject {
  void* const* table;
};

template <class Interface>
Interface* As(ForeignObject& object) {
  return reinterpret_cast<Interface*>(&object);
}

int SlotReachedBy(const std::function<void(ForeignObject&)>& call) {
  static const auto table = MakeTable(std::make_integer_sequence<int, kTableSize>());
  ForeignObject object{table.data()};
  g_reachedSlot = -1;
  call(object);
  return g_reachedSlot;
}

struct Case {
  const char* operation;
  int slot;
  std::function<void(ForeignObject&)> call;
};

TEST(HostUiLayoutTest, EachCalledOperationReachesItsSlot) {
#if defined(__i386__)
  GTEST_SKIP() << "callee-cleaned member calls need exact argument counts";
#endif
  const Case cases[] = {
      {"INativeControl::QueryAction", 4, [](ForeignObject& o) { As<INativeControl>(o)->QueryAction("a"); }},
      {"INativeControl::FindChild", 11, [](ForeignObject& o) { As<INativeControl>(o)->FindChild("c"); }},
      {"INativeControl slot 18", 18, [](ForeignObject& o) { As<INativeControl>(o)->ApplyStyleName("s"); }},
      {"INativeControl::SetText", 23, [](ForeignObject& o) { As<INativeControl>(o)->SetText(L"t"); }},
      {"INativeControl::GetText", 24, [](ForeignObject& o) { As<INativeControl>(o)->GetText(); }},
      {"INativeControl::SetClickHandler", 47,
       [](ForeignObject& o) { As<INativeControl>(o)->SetClickHandler(nullptr); }},
      {"IEditViewAction::SetTextChangedCallback", 1,
       [](ForeignObject& o) { As<IEditViewAction>(o)->SetTextChangedCallback(nullptr); }},
      {"ISimpleListBoxAction::AddListItem", 1,
       [](ForeignObject& o) { As<ISimpleListBoxAction>(o)->AddListItem(nullptr); }},
      {"ISimpleListBoxAction::RemoveAllItems", 14,
       [](ForeignObject& o) { As<ISimpleListBoxAction>(o)->RemoveAllItems(); }},
      {"IControlFactory::CreateFromLayout", 2,
       [](ForeignObject& o) { As<IControlFactory>(o)->CreateFromLayout("l"); }},
      {"IShortcutSwitch::SetEnabled", 6, [](ForeignObject& o) { As<IShortcutSwitch>(o)->SetEnabled(true); }},
      {"INativeForm::CloseWindow", 6, [](ForeignObject& o) { As<INativeForm>(o)->CloseWindow(1); }},
      {"INativeForm slot 7", 7, [](ForeignObject& o) { As<INativeForm>(o)->FormSlot7(); }},
      {"INativeForm slot 8", 8, [](ForeignObject& o) { As<INativeForm>(o)->FormSlot8(); }},
      {"INativeForm slot 9", 9, [](ForeignObject& o) { As<INativeForm>(o)->FormSlot9(0); }},
      {"INativeForm::AddWindowListener", 14,
       [](ForeignObject& o) { As<INativeForm>(o)->AddWindowListener(nullptr); }},
      {"INativeForm::RemoveWindowListener", 15,
       [](ForeignObject& o) { As<INativeForm>(o)->RemoveWindowListener(nullptr); }},
      {"INativeForm::FindControl", 22, [](ForeignObject& o) { As<INativeForm>(o)->FindControl("c"); }},
      {"INativeForm slot 33", 33, [](ForeignObject& o) { As<INativeForm>(o)->FormSlot33(1); }},
      {"INativeForm slot 34", 34, [](ForeignObject& o) { As<INativeForm>(o)->FormSlot34(); }},
      {"INativeForm::SetOwner", 41, [](ForeignObject& o) { As<INativeForm>(o)->SetOwner(nullptr); }},
      {"INativeForm slot 46", 46, [](ForeignObject& o) { As<INativeForm>(o)->FormSlot46(); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.slot, SlotReachedBy(c.call)) << c.operation;
  }
}

TEST(HostUiLayoutTest, KeyRecordIsACodeAndThreeFlagBytes) {
  EXPECT_EQ(0u, offsetof(NativeKeyEvent, virtualKey));
  EXPECT_EQ(4u, sizeof(NativeKeyEvent::virtualKey));
  EXPECT_EQ(4u, offsetof(NativeKeyEvent, shift));
  EXPECT_EQ(5u, offsetof(NativeKeyEvent, ctrl));
  EXPECT_EQ(6u, offsetof(NativeKeyEvent, alt));
}

}  // namespace
