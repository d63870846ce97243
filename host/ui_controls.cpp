#include "host/ui_controls.h"

#include <cstring>
#include <mutex>
#include <set>

#include "host/ui_test_api.h"

namespace OskenarUi {

namespace {

// Changed only through Interlocked calls, so controls built or destroyed on different threads keep
// the count exact.
volatile LONG g_liveControls = 0;

std::mutex g_liveSetLock;
std::set<const void*>& LiveSet() {
  // Allocated once and never freed, so control destructors that run during process exit still find
  // the set.
  static std::set<const void*>* live = new std::set<const void*>();
  return *live;
}

}  // namespace

void EditAction::SetTextChangedCallback(Orvo::UI::ITextChangedCallback* newCallback) {
  callback.reset(newCallback);
}

// An uncounting list outlives its rows quietly: only RemoveAllItems touches them.
ListAction::~ListAction() {
  if (countsRows) RemoveAllItems();
}

// A null row is recorded too: a plug-in must not hand the list a row it does not have.
void ListAction::AddListItem(Orvo::UI::INativeControl* row) {
  if (row != nullptr && countsRows) row->AddRef();
  items.push_back(row);
}

void ListAction::RemoveAllItems() {
  ++removeAllCount;
  // The rows are swapped out before any release, so a release that re-enters this list finds it
  // already empty. removeAllCount rises even when the list was empty.
  std::vector<Orvo::UI::INativeControl*> dropped;
  dropped.swap(items);
  for (auto* row : dropped) {
    if (row == nullptr) continue;
    if (countsRows) {
      row->Release();
    } else if (StandInControl::IsLive(row)) {
      row->GetText();  // the list detaches the row it still shows
    } else {
      // The address is no longer in the live set, so the row was destroyed; it is counted and not
      // called.
      ++destroyedRowsTouched;
    }
  }
}

StandInControl::StandInControl(std::string name, unsigned actions)
    : name_(std::move(name)), actions_(actions) {
  InterlockedIncrement(&g_liveControls);
  std::lock_guard<std::mutex> lock(g_liveSetLock);
  LiveSet().insert(this);
}

StandInControl::~StandInControl() {
  // Resetting the children here means each child's destruction runs while this control is still in
  // the live set and counted.
  for (auto& child : children_) child.reset();
  clickHandler.reset();
  InterlockedDecrement(&g_liveControls);
  std::lock_guard<std::mutex> lock(g_liveSetLock);
  LiveSet().erase(this);
}

int StandInControl::Live() { return g_liveControls; }

bool StandInControl::IsLive(const void* control) {
  std::lock_guard<std::mutex> lock(g_liveSetLock);
  return LiveSet().count(control) != 0;
}

void* StandInControl::QueryAction(const char* actionName) {
  // Every call is counted, including calls with a null name.
  ++queryActionCount;
  if (actionName == nullptr) return nullptr;
  const std::string name(actionName);
  // Example: a control made with actions 5 (edit view and container) answers "IEditViewAction" and
  // "IContainerAction" and gives null for the list and text-view names.
  if (name == "IEditViewAction" && (actions_ & kEditViewAction)) return &editAction;
  if (name == "ISimpleListBoxAction" && (actions_ & kSimpleListBoxAction)) return &listAction;
  if (name == "IContainerAction" && (actions_ & kContainerAction)) return &containerAction_;
  if (name == "ITextViewAction" && (actions_ & kTextViewAction)) return &textViewAction_;
  return nullptr;
}

Orvo::UI::INativeControl* StandInControl::FindChild(const char* childName) {
  if (childName == nullptr) return nullptr;
  for (const auto& child : children_) {
    // Only direct children are searched, and the first child with a matching name wins.
    if (child->Name() == childName) return child.get();
  }
  return nullptr;
}

void StandInControl::ApplyStyleName(const char* styleName) {
  // A null style is recorded as an empty string, so StyleNameCount still grows.
  styleNames.push_back(styleName == nullptr ? std::string() : std::string(styleName));
}

// A null text is stored as empty. The pointer GetText returns stays valid until the next SetText.
void StandInControl::SetText(const wchar_t* text) { text_ = text == nullptr ? L"" : text; }

const wchar_t* StandInControl::GetText() { return text_.c_str(); }

void StandInControl::SetClickHandler(Orvo::UI::IGuiNotifyEvent* handler) { clickHandler.reset(handler); }

void StandInControl::AddChild(StandInControl* child) { children_.emplace_back(child); }

}  // namespace OskenarUi
