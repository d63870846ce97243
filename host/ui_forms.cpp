#include "host/ui_forms.h"

#include <algorithm>

#include "host/ui_controls.h"

namespace OskenarUi {

namespace {

volatile LONG g_liveForms = 0;

}  // namespace

StandInForm::StandInForm() { InterlockedIncrement(&g_liveForms); }

StandInForm::~StandInForm() {
  // The references taken in AddWindowListener and AddControl are dropped here, so listeners and
  // controls can outlive the form only through other references.
  for (auto* listener : listeners) listener->Release();
  for (auto& control : controls_) control.reset();
  InterlockedDecrement(&g_liveForms);
}

int StandInForm::Live() { return g_liveForms; }

// Closing is only recorded: the window's destruction is reported when the test says so.
void StandInForm::CloseWindow(int) { ++slotCalls[6]; }

void StandInForm::AddWindowListener(Orvo::UI::INativeWindowListener* listener) {
  ++slotCalls[14];
  // A null listener is counted as a call but is not stored.
  if (listener == nullptr) return;
  listener->AddRef();
  listeners.push_back(listener);
}

void StandInForm::RemoveWindowListener(Orvo::UI::INativeWindowListener* listener) {
  ++slotCalls[15];
  // Listeners are matched by pointer, and only the first match is removed. A listener added twice
  // stays once with one reference. A listener that is not found is only counted.
  auto found = std::find(listeners.begin(), listeners.end(), static_cast<IMiniComBase*>(listener));
  if (found == listeners.end()) return;
  listeners.erase(found);
  listener->Release();
}

Orvo::UI::INativeControl* StandInForm::FindControl(const char* controlName) {
  ++slotCalls[22];
  if (controlName == nullptr) return nullptr;
  for (const auto& control : controls_) {
    if (control->Name() == controlName) return control.get();
  }
  return nullptr;
}

void StandInForm::AddControl(StandInControl* control) { controls_.emplace_back(control); }

}  // namespace OskenarUi
