// The host's control interfaces as the plug-in calls them, and the callback interfaces the host calls on
// the plug-in's objects. The host is built by another compiler: slot 0 is its destructor as ONE entry, and
// every operation stands at its fixed slot. Slots the plug-in never calls are placeholders with a body, so
// that stand-ins need not spell them out; only their position matters.
#pragma once

#include "base/slots.h"
#include "plugins/common/mini_com.h"

namespace Orvo {
namespace UI {

class IGuiNotifyEvent;
class ITextChangedCallback;

// A host control. Counted. Pointers it returns are borrowed and live as long as the control.
class INativeControl : public IMiniComBase {
 public:
  // 4: an action interface by name, or null. Not counted.
  virtual void* QueryAction(const char* actionName) = 0;
  PRAVIK_UNUSED_SLOTS(5, 10);
  // 11: a child by name, or null.
  virtual INativeControl* FindChild(const char* childName) = 0;
  PRAVIK_UNUSED_SLOTS(12, 17);
  // 18: hands the control a named look; its meaning is the host's.
  virtual void ApplyStyleName(const char* styleName) = 0;
  PRAVIK_UNUSED_SLOTS(19, 22);
  // 23: the control copies the text.
  virtual void SetText(const wchar_t* text) = 0;
  // 24: owned by the control; copy it at once. May be null.
  virtual const wchar_t* GetText() = 0;
  PRAVIK_UNUSED_SLOTS(25, 46);
  // 47: the control takes its own reference and calls the handler's slot 4 on each click.
  virtual void SetClickHandler(IGuiNotifyEvent* handler) = 0;

 protected:
  ~INativeControl() = default;
};

// Action interfaces: not counted, valid as long as the control that answered them. A control answers each
// to QueryAction by its kActionName.
class IEditViewAction {
 public:
  static constexpr const char* kActionName = "IEditViewAction";

  PRAVIK_DESTRUCTOR_SLOT;  // 0
  // 1: the control takes its own reference and calls the callback's slots 4 to 6.
  virtual void SetTextChangedCallback(ITextChangedCallback* callback) = 0;

 protected:
  ~IEditViewAction() = default;
};

class ISimpleListBoxAction {
 public:
  static constexpr const char* kActionName = "ISimpleListBoxAction";

  PRAVIK_DESTRUCTOR_SLOT;                             // 0
  virtual void AddListItem(INativeControl* row) = 0;  // 1
  PRAVIK_UNUSED_SLOTS(2, 13);
  virtual void RemoveAllItems() = 0;  // 14

 protected:
  ~ISimpleListBoxAction() = default;
};

// Only queried and held; no operation of these is called.
class IContainerAction {
 public:
  static constexpr const char* kActionName = "IContainerAction";

  PRAVIK_DESTRUCTOR_SLOT;  // 0

 protected:
  ~IContainerAction() = default;
};

class ITextViewAction {
 public:
  static constexpr const char* kActionName = "ITextViewAction";

  PRAVIK_DESTRUCTOR_SLOT;  // 0

 protected:
  ~ITextViewAction() = default;
};

class IControlFactory {
 public:
  PRAVIK_DESTRUCTOR_SLOT;  // 0
  PRAVIK_UNUSED_SLOTS(1, 1);
  // 2: a new control built from a host layout file, or null. Borrowed: the caller counts it to keep it.
  virtual INativeControl* CreateFromLayout(const char* layoutPath) = 0;

 protected:
  ~IControlFactory() = default;
};

// Implemented by the plug-in, called by the host.
class IGuiNotifyEvent : public IMiniComBase {
 public:
  virtual void OnGuiNotify(int first, int second) = 0;  // 4

 protected:
  ~IGuiNotifyEvent() = default;
};

// keyValue: bits 0-7 the virtual-key code, bit 8 SHIFT held, bit 9 CTRL held.
class ITextChangedCallback : public IMiniComBase {
 public:
  virtual void OnTextChanged(int value) = 0;                // 4
  virtual void OnKeyDown(int keyValue, bool* handled) = 0;  // 5
  virtual void OnEditEvent(int value) = 0;                  // 6

 protected:
  ~ITextChangedCallback() = default;
};

}  // namespace UI
}  // namespace Orvo
