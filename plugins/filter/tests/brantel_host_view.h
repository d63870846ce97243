// The host's view of Brantel.dll for tests: the library loaded beside the stand-in host, the plug-in object
// made through its registered factory, and every call made by slot index as the host makes it.
#pragma once

#include "host/oskenar_test_api.h"
#include "host/raw_slot_call.h"
#include "host/test_mail.h"

#include <windows.h>

#include <optional>

#include <cstdint>
#include <map>
#include <string>

constexpr char kFilterPluginId[] = "com.pravik.emailmodule.filter";

// Loads Brantel.dll once per test program; it stays loaded, as in the host.
inline HMODULE LoadBrantel() {
  static HMODULE module = LoadLibraryW(L"Brantel.dll");
  return module;
}

// A host mail with its fields; the plug-in only borrows it.
class HostMail {
 public:
  HostMail() : mail_(OskenarNewTestMail()) {}
  HostMail(const std::map<std::string, std::string>& texts, int32_t time) : HostMail() {
    for (const auto& [field, text] : texts) OskenarTestMailSetText(mail_, field.c_str(), text.c_str());
    OskenarTestMailSetInt(mail_, time);
  }
  ~HostMail() { OskenarDeleteTestMail(mail_); }
  HostMail(const HostMail&) = delete;
  HostMail& operator=(const HostMail&) = delete;

  OskenarTestMail* get() const { return mail_; }

 private:
  OskenarTestMail* mail_;
};

// The text of a result object through its slot 4.
inline std::string ResultText(void* result) { return CallSlot<const char*>(result, 4); }

// One plug-in object, holding the reference the host took when it made it.
class HostFilterPlugin {
 public:
  HostFilterPlugin() : object_(OskenarCreatePlugin(kFilterPluginId)) {}
  ~HostFilterPlugin() {
    if (object_ != nullptr) OskenarReleaseObject(object_);
  }
  HostFilterPlugin(const HostFilterPlugin&) = delete;
  HostFilterPlugin& operator=(const HostFilterPlugin&) = delete;

  bool valid() const { return object_ != nullptr; }
  IMiniComBase* object() const { return object_; }

  void Reserved1() { CallSlot<void>(object_, 4); }
  void Reserved2() { CallSlot<void>(object_, 5); }
  void Filter(OskenarTestMail* mail, void** result) {
    CallSlot<void>(object_, 6, static_cast<void*>(mail), result);
  }
  void SetRules(const char* rules) { CallSlot<void>(object_, 7, rules); }

  // The result text of the first matching rule, or none; the result object is released again.
  std::optional<std::string> Match(OskenarTestMail* mail) {
    void* result = nullptr;
    Filter(mail, &result);
    if (result == nullptr) return std::nullopt;
    std::string text = ResultText(result);
    SlotRelease(result);
    return text;
  }

 private:
  IMiniComBase* object_;
};
