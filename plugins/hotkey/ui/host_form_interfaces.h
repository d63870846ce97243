// The host's form and window-listener interfaces as far as the settings form uses them. Same layout rules
// as the control interfaces: slot 0 is the destructor as one entry, operations at their fixed slots.
#pragma once

#include <cstdint>

#include "base/slots.h"
#include "plugins/common/mini_com.h"
#include "plugins/hotkey/ui/host_control_interfaces.h"

namespace Orvo {
namespace UI {

class INativeWindowListener;

// The key record handed to a window listener, in memory order.
struct NativeKeyEvent {
  int32_t virtualKey;
  uint8_t shift;
  uint8_t ctrl;
  uint8_t alt;
};

// A host form. Counted.
class INativeForm : public IMiniComBase {
 public:
  PRAVIK_UNUSED_SLOTS(4, 5);
  // 6: the host closes the window; its destruction is reported later through the listeners.
  virtual void CloseWindow(int how) = 0;
  virtual void FormSlot7() = 0;           // 7
  virtual void FormSlot8() = 0;           // 8
  virtual void FormSlot9(int value) = 0;  // 9
  PRAVIK_UNUSED_SLOTS(10, 13);
  // 14, 15: the form holds its own reference from Add to Remove and calls no listener after Remove.
  virtual void AddWindowListener(INativeWindowListener* listener) = 0;
  virtual void RemoveWindowListener(INativeWindowListener* listener) = 0;
  PRAVIK_UNUSED_SLOTS(16, 21);
  // 22: borrowed, valid while the form lives; null when there is no such control.
  virtual INativeControl* FindControl(const char* controlName) = 0;
  PRAVIK_UNUSED_SLOTS(23, 32);
  virtual void FormSlot33(int value) = 0;  // 33
  virtual int FormSlot34() = 0;            // 34: only zero or not matters
  PRAVIK_UNUSED_SLOTS(35, 40);
  // 41: an opaque pointer to the plug-in's wrapper; the host never calls through it.
  virtual void SetOwner(void* owner) = 0;
  PRAVIK_UNUSED_SLOTS(42, 45);
  virtual void FormSlot46() = 0;  // 46

 protected:
  ~INativeForm() = default;
};

// Implemented by the plug-in, called by the host form it was added to.
class INativeWindowListener : public IMiniComBase {
 public:
  virtual void OnListenerSlot4(int first, int second) = 0;                   // 4
  virtual void OnListenerSlot5() = 0;                                        // 5
  virtual void OnListenerSlot6() = 0;                                        // 6
  virtual void OnListenerSlot7() = 0;                                        // 7
  virtual void OnListenerSlot8() = 0;                                        // 8
  virtual void OnListenerSlot9() = 0;                                        // 9
  virtual void OnListenerSlot10() = 0;                                       // 10
  virtual void OnListenerSlot11(int value) = 0;                              // 11
  virtual void OnListenerSlot12() = 0;                                       // 12
  virtual void OnWindowDestroyed() = 0;                                      // 13
  virtual void OnListenerSlot14() = 0;                                       // 14
  virtual void OnListenerSlot15() = 0;                                       // 15
  virtual void OnListenerSlot16(int value) = 0;                              // 16
  virtual void OnWindowKeyDown(const NativeKeyEvent& event, int value) = 0;  // 17

 protected:
  ~INativeWindowListener() = default;
};

}  // namespace UI
}  // namespace Orvo
