// What the UI tests share: the stand-in host's UI objects and services, a private pair of folders with a
// "config.fs" holding a known default table, and a counting change listener. The table instance is built once
// per test program against these folders, so set-up runs before its first use.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "base/destroy_self.h"
#include "base/ref_ptr.h"
#include "host/raw_slot_call.h"
#include "host/services_test_api.h"
#include "host/ui_test_api.h"
#include "plugins/hotkey/hotkey_config_manager.h"
#include "plugins/hotkey/tests/support/tramble_host.h"
#include "plugins/hotkey/ui/host_control_interfaces.h"
#include "plugins/hotkey/ui/host_form_interfaces.h"

namespace ui_test {

// Laid out by hand on purpose: Reset must write these bytes back, not the JSON writer's text.
inline const std::string& DefaultTableText() {
  static const std::string text =
      "[\n"
      "  {\"function\": \"CreateNewEditor\", \"window\": \"main\", \"view\": \"frame\", \"key\": "
      "\"CTRL+N\"},\n"
      "  {\"function\": \"ReceiveAllEMail\", \"window\": \"main\", \"view\": \"frame\", \"key\": \"F5\"},\n"
      "  {\"function\": \"DeleteMailInForm\", \"window\": \"mail\", \"view\": \"read\", \"key\": "
      "\"DELETE\"},\n"
      "  {\"function\": \"ReplySelectedMail\", \"window\": \"main\", \"view\": \"list\", \"key\": "
      "\"CTRL+R\"},\n"
      "  {\"function\": \"ReplySelectedMail\", \"window\": \"mail\", \"view\": \"read\", \"key\": "
      "\"CTRL+R\"},\n"
      "  {\"function\": \"Unlisted\", \"window\": \"main\", \"view\": \"frame\", \"key\": \"CTRL+U\", \"x\": "
      "1}\n"
      "]\n";
  return text;
}

inline OskenarUi::IUiStandIn* StandIn() { return OskenarUiStandIn(); }

// A control's text; empty for a missing control or a null text.
inline std::wstring TextOf(Orvo::UI::INativeControl* control) {
  const wchar_t* text = control == nullptr ? nullptr : control->GetText();
  return text == nullptr ? L"" : text;
}

// A new stand-in control held by the caller alone.
inline pravik::RefPtr<Orvo::UI::INativeControl> NewControl(const char* name, unsigned actions = 0) {
  return pravik::AdoptRef(StandIn()->CreateControl(name, actions));
}

// A new control added to a form or to another control, which then holds it alone: the pointer is valid
// for as long as its parent lives.
template <class Parent>
Orvo::UI::INativeControl* AddControl(Parent* parent, const char* name, unsigned actions = 0) {
  const auto control = NewControl(name, actions);
  if constexpr (std::is_base_of_v<Orvo::UI::INativeForm, Parent>) {
    StandIn()->AddFormControl(parent, control.get());
  } else {
    StandIn()->AddChild(parent, control.get());
  }
  return control.get();
}

// Every language key the page and the cells ask for reads "~" and the key.
inline void SetLanguageTexts() {
  const char* const keys[] = {"Global",
                              "CreateNewEditor",
                              "MainPage",
                              "ReceiveAllEMail",
                              "FocusToSearch",
                              "MailPage",
                              "SendMailInEditor",
                              "DeleteMailInForm",
                              "ShiftDeleteMailInForm",
                              "MainAndMailPage",
                              "ReplySelectedMail",
                              "ReplyAllSelectedMail",
                              "ForwardSelectedMail",
                              "PrintSelectedMail",
                              "SetHotkeyDirectly",
                              "HotkeyOccupied",
                              "HotKeyConflict"};
  for (const char* key : keys) {
    const std::string narrow(key);
    OskenarSetLocalizedText(key, (L"~" + std::wstring(narrow.begin(), narrow.end())).c_str());
  }
}

// Services, folders and "config.fs" once per test program, before the table is first used: the plug-in
// keeps the services and the table for the rest of the process.
class HostEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    OskenarInstallUiLibService(true);
    OskenarInstallLanguageService(true);
    SetLanguageTexts();
    std::filesystem::create_directories(folder_.path() / "data");
    std::filesystem::create_directories(folder_.path() / "app");
    ASSERT_TRUE(tramble_test::WriteStore(folder_.path() / "app" / "config.fs",
                                         {{"hotkey.json", DefaultTableText()}}));
    OskenarSetAppPaths((folder_.path() / "data").wstring().c_str(),
                       (folder_.path() / "app").wstring().c_str());
    StandIn()->Connect();
    GetHotKeyConfigManager();
  }

 private:
  tramble_test::TempFolder folder_{"tramble_ui"};
};

// Back to a quiet host between tests: no records, no pending tasks or hints, switch and factory present.
inline void ResetHost() {
  StandIn()->ResetRecords();
  OskenarRunTasks();
  OskenarClearHints();
  OskenarSetMainForm(nullptr);
}

// The hints shown once the host has run its task queue.
inline std::vector<std::wstring> ShownHints() {
  OskenarRunTasks();
  std::vector<std::wstring> hints;
  for (int i = 0; i < OskenarHintCount(); ++i) hints.push_back(OskenarHint(i));
  return hints;
}

// The table's entries and function keys from a table text, as start-up leaves them.
inline void LoadTable(const std::string& text) {
  IHotKeyConfigManager* table = GetHotKeyConfigManager();
  HotKeyTable entries;
  table->ParseEntries(text, entries);
  table->SetEntries(entries);
  FunctionKeyMap functionKeys;
  AddFunctionKeys(entries, functionKeys);
  table->SetFunctionKeys(functionKeys);
}

// The table back to the defaults: entries, function keys, user file; no listener.
inline void RestoreDefaultTable() {
  LoadTable(DefaultTableText());
  IHotKeyConfigManager* table = GetHotKeyConfigManager();
  table->WriteTextFile(table->GetUserFilePath(), DefaultTableText());
  table->SetListener(nullptr);
}

inline std::string ReadUserFile() {
  return tramble_test::ReadFileBytes(GetHotKeyConfigManager()->GetUserFilePath());
}

struct Notification {
  std::string view, window, function, key;
  bool operator==(const Notification& o) const {
    return view == o.view && window == o.window && function == o.function && key == o.key;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Notification& n) {
  return out << "{" << n.view << ", " << n.window << ", " << n.function << ", " << n.key << "}";
}

// The host's change listener, counted, recording each call.
class RecordingListener : public pravik::CNeverDestroySelfT<RecordingListener, IHotKeyChangeListener> {
 public:
  int32_t AddRef() override { return ++count; }
  int32_t Release() override { return --count; }
  bool QueryInterface(int32_t, int32_t) override { return false; }
  void OnHotKeyChanged(const char* view, const char* window, const char* function, const char* key) override {
    calls.push_back({view, window, function, key});
  }
  int32_t count = 0;
  std::vector<Notification> calls;
};

// The count of a live counted object, read through its own slots 1 and 2.
inline int32_t CountOf(const void* object) {
  SlotAddRef(object);
  return SlotRelease(object);
}

}  // namespace ui_test
