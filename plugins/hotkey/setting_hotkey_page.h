// The shortcut page of the host's settings form: fourteen rows (four group titles, ten functions) in the
// host list "hotkey_cell_list", a reset button "btn_reset", and Apply, which stores the edited keys into
// the shortcut table, tells the host of each change and rewrites the user's file. While a page exists the
// host's own shortcuts are switched off.
#pragma once

#include <memory>

#include "plugins/hotkey/ui/host_control_interfaces.h"

namespace Vesko {
namespace UI {

class ISettingHotkeyPageAction {
 public:
  virtual ~ISettingHotkeyPageAction() = default;
  // Binds the reset button, loads the keys and builds the rows. Once, right after creation.
  virtual void Init() = 0;
  // Any number of calls: from the settings form's apply and OK buttons.
  virtual void Apply() = 0;
};

// A new page on the given page control (borrowed: the page takes no reference on it).
std::shared_ptr<ISettingHotkeyPageAction> CreateSettingHotkeyPage(Orvo::UI::INativeControl* pageControl);

}  // namespace UI
}  // namespace Vesko
