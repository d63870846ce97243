// The window listener a form wrapper registers with its host form: forwards the host's window events to
// the wrapper's operations. The owner pointer is never cleared; the wrapper removes the listener from the
// form before it goes away, so the host never reaches a listener whose owner is gone.
#pragma once

#include "plugins/common/mini_com.h"
#include "plugins/hotkey/ui/host_form_interfaces.h"

namespace Vesko {
namespace UI {

class CXmlForm;

class CDummyNativeWindowListener final
    : public CBaseMiniComImplT<CDummyNativeWindowListener, Orvo::UI::INativeWindowListener> {
 public:
  explicit CDummyNativeWindowListener(CXmlForm* owner) : owner_(owner) {}

  CXmlForm* GetOwner() const { return owner_; }

  void OnListenerSlot4(int first, int second) override {}
  void OnListenerSlot5() override {}
  void OnListenerSlot6() override {}
  void OnListenerSlot7() override {}
  void OnListenerSlot8() override {}
  void OnListenerSlot9() override;
  void OnListenerSlot10() override;
  void OnListenerSlot11(int value) override;
  void OnListenerSlot12() override;
  void OnWindowDestroyed() override;
  void OnListenerSlot14() override {}
  void OnListenerSlot15() override;
  void OnListenerSlot16(int value) override;
  void OnWindowKeyDown(const Orvo::UI::NativeKeyEvent& event, int value) override;

 private:
  friend class pravik::CDestroySelfT<CDummyNativeWindowListener, Orvo::UI::INativeWindowListener>;
  ~CDummyNativeWindowListener() = default;

  CXmlForm* owner_;
};

}  // namespace UI
}  // namespace Vesko
