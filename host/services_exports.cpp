// The named test exports of the stand-in services for the shortcut plug-in (services_test_api.h).
#include <cstring>

#include "base/ref_ptr.h"
#include "host/host_kernel_impl.h"
#include "host/services_objects.h"
#include "host/services_test_api.h"

namespace {

// The ids the services are installed under; OskenarShortcutServiceRefs compares against these same
// strings to pick the service.
const char kNotificationId[] = "com.pravik.plugins.IPlatformUINotificationService";
const char kLanguageId[] = "com.pravik.plugin.mlanguage";
const char kUiLibId[] = "com.pravik.uilib";

// Hands a new service to the kernel, which takes its own reference; ours goes at once.
template <class Service>
void Install(const char* id, bool present) {
  if (!present) {
    // Removal is SetService with null, which releases the kernel's reference and erases the id.
    Oskenar::HostKernel::Kernel().SetService(id, nullptr);
    return;
  }
  // Constructing the service also makes it its type's Current(), which the query exports below
  // read.
  const pravik::RefPtr<Service> service(new Service());
  Oskenar::HostKernel::Kernel().SetService(id, service->AsBase());
}

template <class Service>
int RefsOf(Service* service) {
  // -1 means no service of this type is current: none was built yet, or the current one was
  // destroyed and its destructor cleared the pointer.
  return service != nullptr ? service->Refs() : -1;
}

}  // namespace

OSKENAR_TEST_API void OskenarInstallNotificationService(bool present) {
  Install<Oskenar::NotificationService>(kNotificationId, present);
}

OSKENAR_TEST_API void OskenarInstallLanguageService(bool present) {
  Install<Oskenar::LanguageService>(kLanguageId, present);
}

OSKENAR_TEST_API void OskenarInstallUiLibService(bool present) {
  // Resetting first releases tasks left queued from earlier, unrun, and restores every UI part,
  // even when the service is being removed.
  Oskenar::ResetUi();
  Install<Oskenar::UiLibService>(kUiLibId, present);
}

OSKENAR_TEST_API int OskenarShortcutServiceRefs(const char* serviceId) {
  // A null or unknown id reads as -1, like a destroyed service.
  if (serviceId == nullptr) return -1;
  if (std::strcmp(serviceId, kNotificationId) == 0) return RefsOf(Oskenar::NotificationService::Current());
  if (std::strcmp(serviceId, kLanguageId) == 0) return RefsOf(Oskenar::LanguageService::Current());
  if (std::strcmp(serviceId, kUiLibId) == 0) return RefsOf(Oskenar::UiLibService::Current());
  return -1;
}

OSKENAR_TEST_API int OskenarSubscriptionCount(const char* eventName) {
  Oskenar::NotificationService* service = Oskenar::NotificationService::Current();
  // Without a current service or a name there are no subscriptions to count.
  return service != nullptr && eventName != nullptr ? service->SubscriptionCount(eventName) : 0;
}

OSKENAR_TEST_API int OskenarFireEvent(const char* eventName, intptr_t param) {
  Oskenar::NotificationService* service = Oskenar::NotificationService::Current();
  return service != nullptr && eventName != nullptr ? service->Fire(eventName, param) : 0;
}

OSKENAR_TEST_API const char* OskenarNotificationLog() {
  Oskenar::NotificationService* service = Oskenar::NotificationService::Current();
  // Empty when no service is current; otherwise the text lives in the service's copy, rewritten by
  // its next Log call.
  return service != nullptr ? service->Log() : "";
}

OSKENAR_TEST_API const char* OskenarFinalNotificationLog() {
  return Oskenar::NotificationService::FinalLog();
}

OSKENAR_TEST_API void OskenarSetSubscribeHook(void (*hook)(const char* eventName)) {
  // The hook is process-wide, not part of a service, so it stays set across reinstalls until
  // cleared with null.
  Oskenar::NotificationService::SetSubscribeHook(hook);
}

OSKENAR_TEST_API void OskenarSetLocalizedText(const char* key, const wchar_t* text) {
  Oskenar::LanguageService* service = Oskenar::LanguageService::Current();
  // Does nothing without a current language service or a key; a null text stores the empty text.
  if (service != nullptr && key != nullptr) service->SetText(key, text != nullptr ? text : L"");
}

OSKENAR_TEST_API void OskenarSetUiParts(unsigned parts) { Oskenar::SetUiParts(parts); }
OSKENAR_TEST_API int OskenarUiRootRequests() { return Oskenar::UiRootRequests(); }
OSKENAR_TEST_API void OskenarSetAppPaths(const wchar_t* dataDir, const wchar_t* appDir) {
  Oskenar::SetAppPaths(dataDir, appDir);
}
OSKENAR_TEST_API void OskenarSetMainForm(void* form) { Oskenar::SetMainForm(form); }
OSKENAR_TEST_API void OskenarSetShortcutSwitch(void* shortcutSwitch) {
  Oskenar::SetShortcutSwitch(shortcutSwitch);
}
OSKENAR_TEST_API void OskenarSetControlFactory(void* factory) { Oskenar::SetControlFactory(factory); }
OSKENAR_TEST_API int OskenarPendingTasks() { return Oskenar::PendingTasks(); }
// Runs tasks posted during the run too, so the result can exceed the pending count read before.
OSKENAR_TEST_API int OskenarRunTasks() { return Oskenar::RunTasks(); }
OSKENAR_TEST_API int OskenarHintCount() { return Oskenar::HintCount(); }
OSKENAR_TEST_API const wchar_t* OskenarHint(int index) { return Oskenar::Hint(index); }
OSKENAR_TEST_API void OskenarClearHints() { Oskenar::ClearHints(); }
