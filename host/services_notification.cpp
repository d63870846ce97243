// The stand-in notification and language services.
#include <algorithm>

#include "host/raw_slot_call.h"
#include "host/services_objects.h"

namespace Oskenar {
namespace {

std::atomic<NotificationService*> g_notification{nullptr};
std::atomic<LanguageService*> g_language{nullptr};
std::atomic<void (*)(const char*)> g_subscribeHook{nullptr};

// The log of the service destroyed last. Never destroyed: a plug-in may release its service from its own
// static destructors, after this library's statics are gone.
struct FinalLogState {
  std::mutex lock;
  std::string log;
  std::string copy;
};

FinalLogState& Final() {
  static FinalLogState* state = new FinalLogState();
  return *state;
}

}  // namespace

NotificationService::NotificationService() { g_notification = this; }

NotificationService::~NotificationService() {
  NotificationService* self = this;
  g_notification.compare_exchange_strong(self, nullptr);
  {
    std::lock_guard<std::mutex> hold(Final().lock);
    Final().log = log_;
  }
  for (auto& entry : items_) SlotRelease(entry.second);
}

NotificationService* NotificationService::Current() { return g_notification; }

const char* NotificationService::FinalLog() {
  std::lock_guard<std::mutex> hold(Final().lock);
  Final().copy = Final().log;
  return Final().copy.c_str();
}

void NotificationService::SetSubscribeHook(void (*hook)(const char* eventName)) { g_subscribeHook = hook; }

int32_t NotificationService::Subscribe(const char* eventName, void* item, int32_t) {
  if (eventName == nullptr || item == nullptr) return 0;
  SlotAddRef(item);
  {
    std::lock_guard<std::mutex> hold(lock_);
    items_.emplace_back(eventName, item);
    log_ += (log_.empty() ? "+" : ";+") + std::string(eventName);
  }
  // Outside the lock: the hook may ask the service or the kernel anything.
  if (auto hook = g_subscribeHook.load()) hook(eventName);
  return 1;
}

void NotificationService::Unsubscribe(void* item) {
  void* released = nullptr;
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = std::find_if(items_.begin(), items_.end(), [item](const auto& e) { return e.second == item; });
    const std::string name = it == items_.end() ? "?" : it->first;
    log_ += (log_.empty() ? "-" : ";-") + name;
    if (it != items_.end()) {
      released = it->second;
      items_.erase(it);
    }
  }
  // Outside the lock: the item's destructor runs in the plug-in.
  if (released != nullptr) SlotRelease(released);
}

int NotificationService::SubscriptionCount(const std::string& eventName) {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int>(
      std::count_if(items_.begin(), items_.end(), [&](const auto& e) { return e.first == eventName; }));
}

int NotificationService::Fire(const std::string& eventName, intptr_t param) {
  std::vector<void*> targets;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& entry : items_) {
      if (entry.first != eventName) continue;
      SlotAddRef(entry.second);
      targets.push_back(entry.second);
    }
  }
  // Handlers may unsubscribe; each item is kept alive by the reference taken above.
  for (void* item : targets) {
    CallSlot<void>(item, 4, param);
    SlotRelease(item);
  }
  return static_cast<int>(targets.size());
}

const char* NotificationService::Log() {
  std::lock_guard<std::mutex> hold(lock_);
  logCopy_ = log_;
  return logCopy_.c_str();
}

LanguageService::LanguageService() { g_language = this; }

LanguageService::~LanguageService() {
  LanguageService* self = this;
  g_language.compare_exchange_strong(self, nullptr);
}

LanguageService* LanguageService::Current() { return g_language; }

const wchar_t* LanguageService::GetLocalizedText(const char* key) {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = key != nullptr ? texts_.find(key) : texts_.end();
  return it != texts_.end() ? it->second.c_str() : L"";
}

void LanguageService::SetText(const std::string& key, const std::wstring& text) {
  std::lock_guard<std::mutex> hold(lock_);
  texts_[key] = text;
}

}  // namespace Oskenar
