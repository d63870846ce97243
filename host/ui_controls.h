// Stand-in host controls: a named control with children, a text, style names, a click handler and the
// action interfaces it was made with. Counted; a live count shows leaks and early frees.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/destroy_self.h"
#include "base/ref_ptr.h"
#include "plugins/common/mini_com.h"
#include "plugins/hotkey/ui/host_control_interfaces.h"

namespace OskenarUi {

class StandInControl;

class EditAction final : public pravik::CNeverDestroySelfT<EditAction, Orvo::UI::IEditViewAction> {
 public:
  void SetTextChangedCallback(Orvo::UI::ITextChangedCallback* callback) override;

  pravik::RefPtr<IMiniComBase> callback;
};

// A list counts its rows unless told not to. A list that does not count them holds plain pointers, as
// some hosts' lists do, and touches every row it still shows when it is emptied: a row already destroyed
// at that moment is recorded instead of touched.
class ListAction final : public pravik::CNeverDestroySelfT<ListAction, Orvo::UI::ISimpleListBoxAction> {
 public:
  void AddListItem(Orvo::UI::INativeControl* row) override;
  void RemoveAllItems() override;

  ~ListAction();
  std::vector<Orvo::UI::INativeControl*> items;  // one reference on each that is not null, when counting
  int removeAllCount = 0;
  bool countsRows = true;
  int destroyedRowsTouched = 0;
};

class ContainerAction final : public pravik::CNeverDestroySelfT<ContainerAction, Orvo::UI::IContainerAction> {
};

class TextViewAction final : public pravik::CNeverDestroySelfT<TextViewAction, Orvo::UI::ITextViewAction> {};

class StandInControl final : public CBaseMiniComImplT<StandInControl, Orvo::UI::INativeControl> {
 public:
  StandInControl(std::string name, unsigned actions);

  void* QueryAction(const char* actionName) override;
  Orvo::UI::INativeControl* FindChild(const char* childName) override;
  void ApplyStyleName(const char* styleName) override;
  void SetText(const wchar_t* text) override;
  const wchar_t* GetText() override;
  void SetClickHandler(Orvo::UI::IGuiNotifyEvent* handler) override;

  static int Live();
  // Whether the object at this address is a stand-in control that has not been destroyed. Compares the
  // address only, so it is safe to ask about a row that is gone.
  static bool IsLive(const void* control);

  const std::string& Name() const { return name_; }
  void AddChild(StandInControl* child);  // takes a reference

  int queryActionCount = 0;
  std::vector<std::string> styleNames;
  pravik::RefPtr<IMiniComBase> clickHandler;
  EditAction editAction;
  ListAction listAction;

 private:
  friend class pravik::CDestroySelfT<StandInControl, Orvo::UI::INativeControl>;
  ~StandInControl();

  std::string name_;
  unsigned actions_;
  std::wstring text_;
  std::vector<pravik::RefPtr<StandInControl>> children_;
  ContainerAction containerAction_;
  TextViewAction textViewAction_;
};

}  // namespace OskenarUi
