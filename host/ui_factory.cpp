#include "host/ui_factory.h"

#include "host/ui_controls.h"
#include "host/ui_test_api.h"

namespace OskenarUi {

void StandInSwitch::SetEnabled(bool enabled) {
  calls.push_back(enabled ? 1 : 0);
  liveControlsAtCall.push_back(StandInControl::Live());
}

Orvo::UI::INativeControl* StandInFactory::CreateFromLayout(const char* layoutPath) {
  // A null path is counted under the empty string. The request is counted even when the mode
  // yields no control.
  ++calls[layoutPath == nullptr ? std::string() : std::string(layoutPath)];
  if (mode == kFactoryNoControl) return nullptr;

  auto* row = new StandInControl("row", kContainerAction);
  if (mode != kFactoryNoChildren) {
    auto* name = new StandInControl("hotkey_name", kTextViewAction);
    // In kFactoryEditWithoutAction mode the edit control gets no actions, so
    // QueryAction("IEditViewAction") on it returns null.
    auto* edit = new StandInControl("hotkey_edit", mode == kFactoryEditWithoutAction ? 0u : kEditViewAction);
    row->AddChild(name);
    row->AddChild(edit);
  }
  return row;
}

}  // namespace OskenarUi
