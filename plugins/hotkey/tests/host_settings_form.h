// A host settings form as the host hands it over with "core.ui.systemsetting", for the tests that raise
// that event: the in-process wrapper's and the loaded library's.
#pragma once

#include "base/ref_ptr.h"
#include "plugins/hotkey/tests/ui_test_host.h"
#include "plugins/hotkey/ui/host_control_interfaces.h"
#include "plugins/hotkey/ui/host_form_interfaces.h"
#include "plugins/hotkey/ui/xml_form.h"

namespace ui_test {

// "btn_apply" and "btn_ok" and, with its pages, "pages" holding "hotkey_pager", which holds
// "hotkey_cell_list" and "btn_reset". The test holds the form's only outside reference; each control
// lives by its parent's.
class HostForm {
 public:
  explicit HostForm(bool withPages = true) : form_(pravik::AdoptRef(StandIn()->CreateForm())) {
    apply_ = AddControl(form(), "btn_apply");
    ok_ = AddControl(form(), "btn_ok");
    if (!withPages) return;
    Orvo::UI::INativeControl* pager =
        AddControl(AddControl(form(), "pages"), "hotkey_pager", OskenarUi::kContainerAction);
    list_ = AddControl(pager, "hotkey_cell_list", OskenarUi::kSimpleListBoxAction);
    reset_ = AddControl(pager, "btn_reset");
  }

  Orvo::UI::INativeForm* form() const { return form_.get(); }
  Orvo::UI::INativeControl* apply() const { return apply_; }
  Orvo::UI::INativeControl* ok() const { return ok_; }
  Orvo::UI::INativeControl* list() const { return list_; }
  Orvo::UI::INativeControl* reset() const { return reset_; }
  // The plug-in's wrapper, once the event made one.
  Vesko::UI::CXmlForm* wrapper() const { return static_cast<Vesko::UI::CXmlForm*>(StandIn()->Owner(form())); }

 private:
  pravik::RefPtr<Orvo::UI::INativeForm> form_;
  Orvo::UI::INativeControl* apply_ = nullptr;
  Orvo::UI::INativeControl* ok_ = nullptr;
  Orvo::UI::INativeControl* list_ = nullptr;
  Orvo::UI::INativeControl* reset_ = nullptr;
};

}  // namespace ui_test
