#include "plugins/hotkey/host_access.h"

#include "base/ref_ptr.h"
#include "plugins/common/host_kernel.h"
#include "plugins/hotkey/task_wrapper.h"

namespace {

const char kNotificationServiceId[] = "com.pravik.plugins.IPlatformUINotificationService";
const char kLanguageServiceId[] = "com.pravik.plugin.mlanguage";
const char kUiLibServiceId[] = "com.pravik.uilib";

// Holds one reference to a counted service for the rest of the library's life. Held in function-local
// statics, so services are released at unload in the reverse order of their first use.
template <class Service>
class CachedService {
 public:
  // The host's contract: the object it answers for this id implements Service (single inheritance, so
  // the address is the same). Its type information is another compiler's and is not consulted.
  explicit CachedService(const char* id) : service_(static_cast<Service*>(GetHostKernel()->GetService(id))) {}
  CachedService(const CachedService&) = delete;
  CachedService& operator=(const CachedService&) = delete;

  Service* get() const { return service_.get(); }

 private:
  pravik::RefPtr<Service> service_;
};

Orvo::UI::IUIRoot* g_uiRoot = nullptr;

}  // namespace

Orvo::IPlatformUINotificationService* GetNotificationService() {
  static CachedService<Orvo::IPlatformUINotificationService> service(kNotificationServiceId);
  return service.get();
}

const wchar_t* LocalizedText(const char* key) {
  static CachedService<Orvo::Services::ILanguageService> service(kLanguageServiceId);
  if (service.get() == nullptr) return L"";
  const wchar_t* text = service.get()->GetLocalizedText(key);
  return text != nullptr ? text : L"";
}

Orvo::UI::IUIRoot* HostUIRoot() {
  if (g_uiRoot != nullptr) return g_uiRoot;
  const pravik::RefPtr<Orvo::UI::IUILibService> service(
      static_cast<Orvo::UI::IUILibService*>(GetHostKernel()->GetService(kUiLibServiceId)));
  if (service == nullptr) return nullptr;
  g_uiRoot = service->GetUIRoot();
  return g_uiRoot;
}

void ShowHintNow(const std::wstring& text) {
  Orvo::UI::IUIRoot* root = HostUIRoot();
  if (root == nullptr) return;
  Orvo::UI::IUIEnvironment* environment = root->GetEnvironment();
  if (environment == nullptr) return;
  Orvo::UI::IHintPresenter* presenter = environment->GetHintPresenter();
  if (presenter == nullptr) return;
  presenter->ShowHint(text.c_str());
}

void PostHintText(const std::wstring& text) {
  PostUiTask([copy = text] { ShowHintNow(copy); });
}

int32_t PostUiTask(std::function<void()> task) {
  Orvo::UI::IUIRoot* root = HostUIRoot();
  // The queue takes its own reference if it keeps the task; otherwise this holder's end deletes it unrun.
  const pravik::RefPtr<Vesko::CTaskWrapper> wrapper(new Vesko::CTaskWrapper(std::move(task)));
  Orvo::UI::IUIEnvironment* environment = root != nullptr ? root->GetEnvironment() : nullptr;
  Orvo::Services::ITaskQueue* queue = environment != nullptr ? environment->GetTaskQueue() : nullptr;
  return queue != nullptr ? queue->PostTask(wrapper.get()) : 0;
}

IDllStringA* CreateDllString(const std::string& text) {
  IMiniComBase* made = CreateDllObject("IDllStringA");
  if (made == nullptr) return nullptr;
  // The kernel's contract: what it makes for "IDllStringA" implements IDllStringA.
  auto* string = static_cast<IDllStringA*>(made);
  string->Assign(text.data(), static_cast<int32_t>(text.size()));
  return string;
}
