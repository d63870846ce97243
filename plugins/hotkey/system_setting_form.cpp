/*
 * Connects the host's settings form to the shortcut page. Init runs the base setup and then
 * BindControls, which gives the apply and OK buttons one shared action and creates the page inside
 * the pager. CreateSystemSettingForm builds and initialises the wrapper.
 */
#include "plugins/hotkey/system_setting_form.h"

namespace Vesko {
namespace UI {

void CSystemSettingForm::Init() {
  CXmlFormT<CSystemSettingForm>::Init();
  BindControls();
}

void CSystemSettingForm::BindControls() {
  Orvo::UI::INativeForm* form = GetForm();
  if (form == nullptr) return;
  // The host may keep a handler after the form wrapper is gone; a late click then does nothing.
  std::weak_ptr<CSystemSettingForm> weakForm = weak_from_this();
  auto applyAction = [weakForm] {
    if (auto form = weakForm.lock()) form->OnApplyClicked();
  };

  if (Orvo::UI::INativeControl* apply = form->FindControl("btn_apply")) {
    applyButton_.Attach(apply);
    applyButton_.BindClick(applyAction);
  }
  if (Orvo::UI::INativeControl* ok = form->FindControl("btn_ok")) {
    okButton_.Attach(ok);
    okButton_.BindClick(applyAction);
  }
  Orvo::UI::INativeControl* pages = form->FindControl("pages");
  Orvo::UI::INativeControl* pager = pages == nullptr ? nullptr : pages->FindChild("hotkey_pager");
  if (pager != nullptr) {
    // The page borrows the pager and is initialised at once, as its contract requires.
    page_ = CreateSettingHotkeyPage(pager);
    page_->Init();
  }
}

void CSystemSettingForm::OnApplyClicked() {
  // page_ stays empty when "pages" or "hotkey_pager" was missing, so the click then does nothing.
  if (page_) page_->Apply();
}

std::shared_ptr<ISystemSettingFormAction> CreateSystemSettingForm(Orvo::UI::INativeForm* form) {
  if (form == nullptr) return nullptr;
  // Built through make_shared so that weak_from_this in BindControls has an owner to refer to.
  auto settingForm = std::make_shared<CSystemSettingForm>(form);
  settingForm->Init();
  return settingForm;
}

}  // namespace UI
}  // namespace Vesko
