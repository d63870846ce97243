// The test-facing side of the stand-in host's UI objects: one process-wide object, reached through the
// named export OskenarUiStandIn, that makes forms, controls, the control factory and the shortcut switch
// (handed to the UI root of services_test_api.h), and plays the host's side of clicks, key presses and window
// events. The host calls the plug-in's callback objects through the raw table of operations, so a wrong slot
// in a plug-in fails here. Interface pointers handed out by the Create operations carry one reference for the
// caller.
#pragma once

#include <cstdint>

#include "host/oskenar_test_api.h"
#include "host/services_test_api.h"

class IMiniComBase;
namespace Orvo {
namespace UI {
class INativeControl;
class INativeForm;
}  // namespace UI
}  // namespace Orvo

namespace OskenarUi {

// Actions a stand-in control answers to QueryAction.
enum ControlAction : unsigned {
  kEditViewAction = 1,
  kSimpleListBoxAction = 2,
  kContainerAction = 4,
  kTextViewAction = 8,
};

// What the control factory gives for a layout.
enum FactoryMode : int {
  kFactoryRows = 0,               // a row with "hotkey_name" (text view) and "hotkey_edit" (edit view)
  kFactoryNoControl = 1,          // null
  kFactoryEditWithoutAction = 2,  // the row's edit control answers no "IEditViewAction"
  kFactoryNoChildren = 3,         // a row without children
  kFactoryMissing = 4,            // the environment has no control factory
};

class IUiStandIn {
 public:
  // Hands the factory and the switch to the stand-in UI root (services_test_api.h) and clears every
  // record and option below. Call again after the UI library service is installed anew.
  virtual void Connect() = 0;
  virtual void ResetRecords() = 0;

  // The UI root's shortcut switch: present or not; its calls in order (0 off, 1 on).
  virtual void SetShortcutSwitchPresent(bool present) = 0;
  virtual int ShortcutSwitchCallCount() = 0;
  virtual int ShortcutSwitchCall(int index) = 0;
  // How many stand-in controls were alive when that call was made.
  virtual int LiveControlsAtSwitchCall(int index) = 0;

  virtual void SetFactoryMode(int mode) = 0;
  virtual int FactoryCallCount(const char* layoutPath) = 0;

  // Controls and forms, each with one reference for the caller.
  virtual Orvo::UI::INativeControl* CreateControl(const char* name, unsigned actions) = 0;
  virtual void AddChild(Orvo::UI::INativeControl* parent, Orvo::UI::INativeControl* child) = 0;
  virtual Orvo::UI::INativeForm* CreateForm() = 0;
  virtual void AddFormControl(Orvo::UI::INativeForm* form, Orvo::UI::INativeControl* control) = 0;
  virtual int LiveControls() = 0;
  virtual int LiveForms() = 0;

  // A control's side.
  virtual int QueryActionCount(Orvo::UI::INativeControl* control) = 0;
  virtual const char* LastStyleName(Orvo::UI::INativeControl* control) = 0;
  virtual int StyleNameCount(Orvo::UI::INativeControl* control) = 0;
  virtual IMiniComBase* ClickHandler(Orvo::UI::INativeControl* control) = 0;
  // Clicks through the handler's slot 4; false without a handler.
  virtual bool Click(Orvo::UI::INativeControl* control) = 0;
  virtual IMiniComBase* TextCallback(Orvo::UI::INativeControl* edit) = 0;
  // A key press through the text callback's slot 5; false without a callback. handled starts false.
  virtual bool PressKey(Orvo::UI::INativeControl* edit, int keyValue, bool* handled) = 0;
  // An event through slot 4 (text changed) or 6 (edit event); false without a callback.
  virtual bool SendEditEvent(Orvo::UI::INativeControl* edit, int slot, int value) = 0;
  virtual int ListItemCount(Orvo::UI::INativeControl* list) = 0;
  virtual Orvo::UI::INativeControl* ListItem(Orvo::UI::INativeControl* list, int index) = 0;
  virtual int RemoveAllCount(Orvo::UI::INativeControl* list) = 0;

  // A form's side.
  virtual int ListenerCount(Orvo::UI::INativeForm* form) = 0;
  virtual IMiniComBase* Listener(Orvo::UI::INativeForm* form, int index) = 0;
  virtual void* Owner(Orvo::UI::INativeForm* form) = 0;
  virtual int CloseCount(Orvo::UI::INativeForm* form) = 0;
  virtual int FormSlotCalls(Orvo::UI::INativeForm* form, int slot) = 0;
  virtual void SetFormSlot34Result(Orvo::UI::INativeForm* form, int result) = 0;
  // The window is gone: every listener's slot 13, on a copy of the list.
  virtual void DestroyWindow(Orvo::UI::INativeForm* form) = 0;
  // A key in the window: every listener's slot 17.
  virtual void KeyDown(Orvo::UI::INativeForm* form, int virtualKey, bool shift, bool ctrl, bool alt) = 0;
  // Any listener slot without arguments (5 to 10, 12, 14, 15) or with one integer (11, 16).
  virtual void CallListener(Orvo::UI::INativeForm* form, int slot, int value) = 0;

  // A list that holds its rows without counting them (set before rows are added), and how many rows it
  // found already destroyed when it was emptied.
  virtual void SetListCountsRows(Orvo::UI::INativeControl* list, bool counts) = 0;
  virtual int DestroyedRowsTouched(Orvo::UI::INativeControl* list) = 0;

 protected:
  ~IUiStandIn() = default;
};

}  // namespace OskenarUi

OSKENAR_TEST_API OskenarUi::IUiStandIn* OskenarUiStandIn();
