// Stand-in host form: named controls, window listeners, the owner pointer, and a count of the calls of
// each slot. Counted; a live count shows leaks and early frees.
#pragma once

#include <array>
#include <vector>

#include "base/ref_ptr.h"
#include "plugins/common/mini_com.h"
#include "plugins/hotkey/ui/host_form_interfaces.h"

namespace OskenarUi {

class StandInControl;

class StandInForm final : public CBaseMiniComImplT<StandInForm, Orvo::UI::INativeForm> {
 public:
  StandInForm();

  void CloseWindow(int how) override;
  void FormSlot7() override { ++slotCalls[7]; }
  void FormSlot8() override { ++slotCalls[8]; }
  void FormSlot9(int) override { ++slotCalls[9]; }
  void AddWindowListener(Orvo::UI::INativeWindowListener* listener) override;
  void RemoveWindowListener(Orvo::UI::INativeWindowListener* listener) override;
  Orvo::UI::INativeControl* FindControl(const char* controlName) override;
  void FormSlot33(int) override { ++slotCalls[33]; }
  int FormSlot34() override {
    ++slotCalls[34];
    return slot34Result;
  }
  void SetOwner(void* newOwner) override {
    ++slotCalls[41];
    owner = newOwner;
  }
  void FormSlot46() override { ++slotCalls[46]; }

  static int Live();

  void AddControl(StandInControl* control);  // takes a reference

  std::vector<IMiniComBase*> listeners;  // one reference each, in order of adding
  std::array<int, 47> slotCalls{};
  int slot34Result = 0;
  void* owner = nullptr;

 private:
  friend class pravik::CDestroySelfT<StandInForm, Orvo::UI::INativeForm>;
  ~StandInForm();

  std::vector<pravik::RefPtr<StandInControl>> controls_;
};

}  // namespace OskenarUi
