// The wrapper around the host's settings form: binds "btn_apply" and "btn_ok" to the shortcut page's
// Apply and puts the page into "pages" / "hotkey_pager". It keeps itself alive until the host reports
// that the form's window was destroyed.
#pragma once

#include <memory>

#include "plugins/hotkey/setting_hotkey_page.h"
#include "plugins/hotkey/ui/button.h"
#include "plugins/hotkey/ui/xml_form.h"

namespace Vesko {
namespace UI {

class ISystemSettingFormAction {
 public:
  virtual ~ISystemSettingFormAction() = default;
  virtual void BindControls() = 0;
};

class CSystemSettingForm : public CXmlFormT<CSystemSettingForm>, public ISystemSettingFormAction {
 public:
  explicit CSystemSettingForm(Orvo::UI::INativeForm* form) : CXmlFormT<CSystemSettingForm>(form) {}

  // Keeps itself alive (self), then binds the controls.
  void Init() override;
  // A missing control leaves its binding out: no handler for a missing button, no page without
  // "pages" / "hotkey_pager".
  void BindControls() override;
  // The click action of both buttons: Apply on the page, if there is one.
  void OnApplyClicked();

  ISettingHotkeyPageAction* GetPage() const { return page_.get(); }

 private:
  // Declared in reverse order of release: the buttons' handlers go first, then the page.
  std::shared_ptr<ISettingHotkeyPageAction> page_;
  CButton okButton_;
  CButton applyButton_;
};

// The settings form wrapper for the host's form of a "core.ui.systemsetting" event, bound and alive until
// its window is destroyed. Null for a null form: there is nothing to wrap.
std::shared_ptr<ISystemSettingFormAction> CreateSystemSettingForm(Orvo::UI::INativeForm* form);

}  // namespace UI
}  // namespace Vesko
