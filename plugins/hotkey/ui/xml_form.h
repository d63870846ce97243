// Wrapper of a host form. It registers a window listener with the form and turns the listener's events
// into its own operations. Its table of operations keeps the host's layout (slot 0 is the destructor as
// one entry), since the host receives the wrapper as the form's owner.
#pragma once

#include <memory>

#include "base/destroy_self.h"
#include "base/ref_ptr.h"
#include "plugins/common/mini_com.h"
#include "plugins/hotkey/ui/host_form_interfaces.h"

namespace Vesko {
namespace UI {

class CDummyNativeWindowListener;

// Slot 0 destroys a wrapper made with new (flags bit 0 frees the memory too).
class CXmlForm : public pravik::CDestroySelfT<CXmlForm> {
 public:
  // Counts the form, makes it know its owner, and adds a new listener (counted) to it.
  explicit CXmlForm(Orvo::UI::INativeForm* form);
  CXmlForm(const CXmlForm&) = delete;
  CXmlForm& operator=(const CXmlForm&) = delete;
  // Releases the listener, then the form.
  ~CXmlForm();

  virtual int FormSlot1(int value);  // 1: returns 0
  virtual void Init();               // 2: runs OnInit
  // 3: removes the listener, releases the form, then ends the wrapper. Nothing touches it afterwards.
  virtual void OnWindowDestroyed();
  virtual void FormSlot4(int value);  // 4
  virtual void FormSlot5(int value);  // 5
  // 6: with the Esc flag set, Esc without modifiers closes the form unless it is the main form.
  virtual void OnWindowKeyDown(const Orvo::UI::NativeKeyEvent& event, int value);
  virtual void FormSlot7();            // 7
  virtual void FormSlot8();            // 8
  virtual void FormSlot9();            // 9
  virtual void FormSlot10();           // 10
  virtual void FormSlot11();           // 11: slot 17 with 0
  virtual void FormSlot12();           // 12: slot 18 with 0
  virtual void CloseForm();            // 13
  virtual void FormSlot14(int value);  // 14: host form slot 9
  virtual void FormSlot15();           // 15
  virtual void FormSlot16();           // 16: host form slot 46
  virtual void FormSlot17(int value);  // 17: host form slot 7
  virtual void FormSlot18(int value);  // 18: host form slot 8
  virtual void ReleaseForm();          // 19
  virtual void FormSlot20(int value);  // 20
  virtual void OnInit();               // 21: hook for derived forms
  virtual void FormSlot22();           // 22

  // Null after ReleaseForm; every forwarding operation then does nothing.
  Orvo::UI::INativeForm* GetForm() const { return form_.get(); }
  CDummyNativeWindowListener* GetListener() const { return listener_.get(); }

  // Whether Esc closes the form. Set by default: a settings form is a dialog, and Esc dismisses dialogs.
  bool ClosesOnEsc() const { return closeOnEsc_; }
  void SetClosesOnEsc(bool closes) { closeOnEsc_ = closes; }

 protected:
  // The part of OnWindowDestroyed before the wrapper ends.
  void DetachFromForm();

 private:
  pravik::RefPtr<Orvo::UI::INativeForm> form_;
  bool closeOnEsc_ = true;
  pravik::RefPtr<CDummyNativeWindowListener> listener_;
};

// A form that keeps itself alive from Init until its window is destroyed, through a shared reference to
// itself. T derives from CXmlFormT<T> and is always made as a shared object.
template <class T>
class CXmlFormT : public CXmlForm, public std::enable_shared_from_this<T> {
 public:
  explicit CXmlFormT(Orvo::UI::INativeForm* form) : CXmlForm(form) {}

  void Init() override {
    self_ = this->shared_from_this();
    OnInit();
  }

  // Clearing self may destroy the object inside this call; the local keeps that for the very end.
  void OnWindowDestroyed() override {
    DetachFromForm();
    std::shared_ptr<T> last;
    last.swap(self_);
  }

 private:
  std::shared_ptr<T> self_;
};

}  // namespace UI
}  // namespace Vesko
