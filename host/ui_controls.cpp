#include "host/ui_controls.h"

#include <cstring>

#include "host/ui_test_api.h"

namespace OskenarUi {

namespace {

volatile LONG g_liveControls = 0;

}  // namespace

EditAction::~EditAction() {
  if (callback != nullptr) callback->Release();
}

void EditAction::SetTextChangedCallback(Orvo::UI::ITextChangedCallback* newCallback) {
  if (newCallback != nullptr) newCallback->AddRef();
  if (callback != nullptr) callback->Release();
  callback = newCallback;
}

ListAction::~ListAction() { RemoveAllItems(); }

// A null row is recorded too: a plug-in must not hand the list a row it does not have.
void ListAction::AddListItem(Orvo::UI::INativeControl* row) {
  if (row != nullptr) row->AddRef();
  items.push_back(row);
}

void ListAction::RemoveAllItems() {
  ++removeAllCount;
  std::vector<Orvo::UI::INativeControl*> dropped;
  dropped.swap(items);
  for (auto* row : dropped) {
    if (row != nullptr) row->Release();
  }
}

StandInControl::StandInControl(std::string name, unsigned actions)
    : name_(std::move(name)), actions_(actions) {
  InterlockedIncrement(&g_liveControls);
}

StandInControl::~StandInControl() {
  for (auto* child : children_) child->Release();
  if (clickHandler != nullptr) clickHandler->Release();
  InterlockedDecrement(&g_liveControls);
}

int StandInControl::Live() { return g_liveControls; }

void* StandInControl::QueryAction(const char* actionName) {
  ++queryActionCount;
  if (actionName == nullptr) return nullptr;
  const std::string name(actionName);
  if (name == "IEditViewAction" && (actions_ & kEditViewAction)) return &editAction;
  if (name == "ISimpleListBoxAction" && (actions_ & kSimpleListBoxAction)) return &listAction;
  if (name == "IContainerAction" && (actions_ & kContainerAction)) return &containerAction_;
  if (name == "ITextViewAction" && (actions_ & kTextViewAction)) return &textViewAction_;
  return nullptr;
}

Orvo::UI::INativeControl* StandInControl::FindChild(const char* childName) {
  if (childName == nullptr) return nullptr;
  for (auto* child : children_) {
    if (child->Name() == childName) return child;
  }
  return nullptr;
}

void StandInControl::ApplyStyleName(const char* styleName) {
  styleNames.push_back(styleName == nullptr ? std::string() : std::string(styleName));
}

void StandInControl::SetText(const wchar_t* text) { text_ = text == nullptr ? L"" : text; }

const wchar_t* StandInControl::GetText() { return text_.c_str(); }

void StandInControl::SetClickHandler(Orvo::UI::IGuiNotifyEvent* handler) {
  if (handler != nullptr) handler->AddRef();
  if (clickHandler != nullptr) clickHandler->Release();
  clickHandler = handler;
}

void StandInControl::AddChild(StandInControl* child) {
  child->AddRef();
  children_.push_back(child);
}

}  // namespace OskenarUi
