// The process-wide UI stand-in behind OskenarUiStandIn.
#include <memory>

#include "base/ref_ptr.h"
#include "host/raw_slot_call.h"
#include "host/ui_controls.h"
#include "host/ui_factory.h"
#include "host/ui_forms.h"
#include "host/ui_test_api.h"

namespace OskenarUi {
namespace {

StandInControl* AsControl(Orvo::UI::INativeControl* control) { return static_cast<StandInControl*>(control); }
StandInForm* AsForm(Orvo::UI::INativeForm* form) { return static_cast<StandInForm*>(form); }

class UiStandIn final : public IUiStandIn {
 public:
  // ResetRecords already installs the switch and the factory in row mode. The two calls after it
  // hand them to the UI root again.
  void Connect() override {
    ResetRecords();
    OskenarSetControlFactory(&factory_);
    OskenarSetShortcutSwitch(&switch_);
  }

  void ResetRecords() override {
    switch_.calls.clear();
    switch_.liveControlsAtCall.clear();
    // The reset goes through the setters, so the environment gets the switch and the factory back
    // even if a test removed them.
    SetShortcutSwitchPresent(true);
    SetFactoryMode(kFactoryRows);
    factory_.calls.clear();
  }

  void SetShortcutSwitchPresent(bool present) override {
    OskenarSetShortcutSwitch(present ? &switch_ : nullptr);
  }
  int ShortcutSwitchCallCount() override { return static_cast<int>(switch_.calls.size()); }
  int ShortcutSwitchCall(int index) override { return switch_.calls.at(index); }
  int LiveControlsAtSwitchCall(int index) override { return switch_.liveControlsAtCall.at(index); }

  void SetFactoryMode(int mode) override {
    factory_.mode = mode;
    // kFactoryMissing takes the factory out of the environment but keeps the mode. Any other mode
    // installs it again.
    OskenarSetControlFactory(mode == kFactoryMissing ? nullptr : &factory_);
  }
  int FactoryCallCount(const char* layoutPath) override {
    auto found = factory_.calls.find(layoutPath);
    // A path that was never requested gives 0.
    return found == factory_.calls.end() ? 0 : found->second;
  }

  Orvo::UI::INativeControl* CreateControl(const char* name, unsigned actions) override {
    auto* control = new StandInControl(name == nullptr ? "" : name, actions);
    // Starts with a count of 0, so this AddRef is the caller's one reference.
    control->AddRef();
    return control;
  }
  void AddChild(Orvo::UI::INativeControl* parent, Orvo::UI::INativeControl* child) override {
    // The parent takes its own reference through RefPtr, and the caller keeps its reference.
    AsControl(parent)->AddChild(AsControl(child));
  }
  Orvo::UI::INativeForm* CreateForm() override {
    auto* form = new StandInForm();
    form->AddRef();
    return form;
  }
  void AddFormControl(Orvo::UI::INativeForm* form, Orvo::UI::INativeControl* control) override {
    AsForm(form)->AddControl(AsControl(control));
  }
  int LiveControls() override { return StandInControl::Live(); }
  int LiveForms() override { return StandInForm::Live(); }

  int QueryActionCount(Orvo::UI::INativeControl* control) override {
    return AsControl(control)->queryActionCount;
  }
  const char* LastStyleName(Orvo::UI::INativeControl* control) override {
    const auto& names = AsControl(control)->styleNames;
    // Gives an empty string when no style was ever applied.
    return names.empty() ? "" : names.back().c_str();
  }
  int StyleNameCount(Orvo::UI::INativeControl* control) override {
    return static_cast<int>(AsControl(control)->styleNames.size());
  }
  IMiniComBase* ClickHandler(Orvo::UI::INativeControl* control) override {
    return AsControl(control)->clickHandler.get();
  }
  bool Click(Orvo::UI::INativeControl* control) override {
    // A copy: a click may replace the handler while it runs.
    const pravik::RefPtr<IMiniComBase> handler = AsControl(control)->clickHandler;
    if (handler == nullptr) return false;
    // The click goes to the handler's slot 4 with two zero arguments.
    CallSlot<void>(handler.get(), 4, 0, 0);
    return true;
  }
  IMiniComBase* TextCallback(Orvo::UI::INativeControl* edit) override {
    return AsControl(edit)->editAction.callback.get();
  }
  bool PressKey(Orvo::UI::INativeControl* edit, int keyValue, bool* handled) override {
    IMiniComBase* callback = AsControl(edit)->editAction.callback.get();
    // handled is cleared before the call, so the caller reads false when there is no callback or
    // the callback leaves it alone.
    if (handled != nullptr) *handled = false;
    if (callback == nullptr) return false;
    CallSlot<void>(callback, 5, keyValue, handled);
    return true;
  }
  bool SendEditEvent(Orvo::UI::INativeControl* edit, int slot, int value) override {
    IMiniComBase* callback = AsControl(edit)->editAction.callback.get();
    // Only slots 4 and 6 are passed on. For example, slot 5 returns false without calling
    // anything.
    if (callback == nullptr || (slot != 4 && slot != 6)) return false;
    CallSlot<void>(callback, slot, value);
    return true;
  }
  int ListItemCount(Orvo::UI::INativeControl* list) override {
    return static_cast<int>(AsControl(list)->listAction.items.size());
  }
  Orvo::UI::INativeControl* ListItem(Orvo::UI::INativeControl* list, int index) override {
    // at() throws for an index out of range. The returned row carries no new reference.
    return AsControl(list)->listAction.items.at(index);
  }
  int RemoveAllCount(Orvo::UI::INativeControl* list) override {
    return AsControl(list)->listAction.removeAllCount;
  }

  int ListenerCount(Orvo::UI::INativeForm* form) override {
    return static_cast<int>(AsForm(form)->listeners.size());
  }
  IMiniComBase* Listener(Orvo::UI::INativeForm* form, int index) override {
    return AsForm(form)->listeners.at(index);
  }
  void* Owner(Orvo::UI::INativeForm* form) override { return AsForm(form)->owner; }
  int CloseCount(Orvo::UI::INativeForm* form) override { return AsForm(form)->slotCalls[6]; }
  int FormSlotCalls(Orvo::UI::INativeForm* form, int slot) override {
    // at() limits slot to 0 through 46, the size of slotCalls.
    return AsForm(form)->slotCalls.at(slot);
  }
  void SetFormSlot34Result(Orvo::UI::INativeForm* form, int result) override {
    AsForm(form)->slot34Result = result;
  }

  void DestroyWindow(Orvo::UI::INativeForm* form) override {
    const pravik::RefPtr<Orvo::UI::INativeForm> hold(form);  // the form outlives the listeners' calls
    // Iterating a copy lets a listener remove itself during slot 13 without disturbing the loop.
    // The copy holds plain pointers and adds no references.
    const std::vector<IMiniComBase*> listeners = AsForm(form)->listeners;
    for (IMiniComBase* listener : listeners) CallSlot<void>(listener, 13);
  }

  void KeyDown(Orvo::UI::INativeForm* form, int virtualKey, bool shift, bool ctrl, bool alt) override {
    // The event lives on this stack frame, so its pointer is valid only during each listener's
    // call. The bools become bytes of 0 or 1.
    Orvo::UI::NativeKeyEvent event{virtualKey, static_cast<uint8_t>(shift), static_cast<uint8_t>(ctrl),
                                   static_cast<uint8_t>(alt)};
    const pravik::RefPtr<Orvo::UI::INativeForm> hold(form);
    const std::vector<IMiniComBase*> listeners = AsForm(form)->listeners;
    for (IMiniComBase* listener : listeners) CallSlot<void>(listener, 17, &event, 0);
  }

  void CallListener(Orvo::UI::INativeForm* form, int slot, int value) override {
    const pravik::RefPtr<Orvo::UI::INativeForm> hold(form);
    const std::vector<IMiniComBase*> listeners = AsForm(form)->listeners;
    for (IMiniComBase* listener : listeners) {
      // The argument shape depends on the slot: slot 4 gets value twice, slots 11 and 16 get it
      // once, and every other slot gets no argument. For example, slot 16 with value 3 becomes
      // CallSlot(listener, 16, 3).
      if (slot == 4) {
        CallSlot<void>(listener, slot, value, value);
      } else if (slot == 11 || slot == 16) {
        CallSlot<void>(listener, slot, value);
      } else {
        CallSlot<void>(listener, slot);
      }
    }
  }

  void SetListCountsRows(Orvo::UI::INativeControl* list, bool counts) override {
    AsControl(list)->listAction.countsRows = counts;
  }
  int DestroyedRowsTouched(Orvo::UI::INativeControl* list) override {
    return AsControl(list)->listAction.destroyedRowsTouched;
  }

 private:
  StandInFactory factory_;
  StandInSwitch switch_;
};

}  // namespace
}  // namespace OskenarUi

OSKENAR_TEST_API OskenarUi::IUiStandIn* OskenarUiStandIn() {
  // Created on the first call and never deleted, so the factory and switch addresses handed to the
  // environment stay valid until the process exits.
  static OskenarUi::UiStandIn* standIn = new OskenarUi::UiStandIn();
  return standIn;
}
