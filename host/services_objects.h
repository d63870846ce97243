// The stand-in host's services for the shortcut plug-in. Their tables of operations are the host's own,
// declared here slot by slot from what the plug-in calls, independently of the plug-in's headers, so a
// slot the plug-in gets wrong fails in the tests. Plug-in objects are called through raw_slot_call.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/destroy_self.h"
#include "base/slots.h"

class IMiniComBase;

namespace Oskenar {

// The host's counting: slot 0 destroys (flags bit 0 frees), 1 AddRef, 2 Release, 3 QueryInterface.
template <class Derived>
class HostCountedT : public pravik::CDestroySelfT<Derived> {
 public:
  virtual int32_t AddRef() { return ++count_; }
  virtual int32_t Release() {
    const int32_t after = --count_;
    if (after == 0) this->DestroySelf(1);
    return after;
  }
  virtual bool QueryInterface(int32_t, int32_t) { return false; }

  int32_t Refs() const { return count_; }
  IMiniComBase* AsBase() { return reinterpret_cast<IMiniComBase*>(this); }

 protected:
  ~HostCountedT() = default;

 private:
  std::atomic<int32_t> count_{0};
};

// "com.pravik.plugins.IPlatformUINotificationService".
class NotificationService final : public HostCountedT<NotificationService> {
 public:
  NotificationService();
  ~NotificationService();

  virtual int32_t Subscribe(const char* eventName, void* item, int32_t reserved);  // 4
  PRAVIK_UNUSED_SLOTS(5, 5);
  virtual void Unsubscribe(void* item);  // 6

  int SubscriptionCount(const std::string& eventName);
  int Fire(const std::string& eventName, intptr_t param);
  const char* Log();

  static NotificationService* Current();
  // The log of the service destroyed last, kept beyond its life; empty before any was destroyed.
  static const char* FinalLog();
  // Called after every Subscribe with the event's name; null for none.
  static void SetSubscribeHook(void (*hook)(const char* eventName));

 private:
  std::mutex lock_;
  std::vector<std::pair<std::string, void*>> items_;  // one reference held on each
  std::string log_;
  std::string logCopy_;
};

// "com.pravik.plugin.mlanguage".
class LanguageService final : public HostCountedT<LanguageService> {
 public:
  LanguageService();
  ~LanguageService();

  virtual const wchar_t* GetLocalizedText(const char* key);  // 4

  void SetText(const std::string& key, const std::wstring& text);
  static LanguageService* Current();

 private:
  std::mutex lock_;
  std::map<std::string, std::wstring> texts_;
};

class UiRoot;

// "com.pravik.uilib". The root and what hangs off it live for the whole process: the plug-in keeps the
// root without counting it.
class UiLibService final : public HostCountedT<UiLibService> {
 public:
  UiLibService();
  ~UiLibService();

  PRAVIK_UNUSED_SLOTS(4, 4);
  virtual UiRoot* GetUIRoot();  // 5

  static UiLibService* Current();
};

// The UI objects behind the UI library service, process-wide.
void ResetUi();
void SetUiParts(unsigned parts);
int UiRootRequests();
void SetAppPaths(const wchar_t* dataDir, const wchar_t* appDir);
void SetMainForm(void* form);
void SetShortcutSwitch(void* shortcutSwitch);
void SetControlFactory(void* factory);
int PendingTasks();
int RunTasks();
int HintCount();
const wchar_t* Hint(int index);
void ClearHints();

}  // namespace Oskenar
