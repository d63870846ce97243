#include "plugins/hotkey/host_access.h"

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
  explicit CachedService(const char* id) {
    IMiniComBase* found = GetHostKernel()->GetService(id);
    if (found == nullptr) return;
    found->AddRef();
    // The host's contract: the object it answers for this id implements Service (single inheritance, so
    // the address is the same). Its type information is another compiler's and is not consulted.
    service_ = static_cast<Service*>(found);
  }
  ~CachedService() {
    if (service_ != nullptr) service_->Release();
  }
  CachedService(const CachedService&) = delete;
  CachedService& operator=(const CachedService&) = delete;

  Service* get() const { return service_; }

 private:
  Service* service_ = nullptr;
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
  IMiniComBase* found = GetHostKernel()->GetService(kUiLibServiceId);
  if (found == nullptr) return nullptr;
  auto* service = static_cast<Orvo::UI::IUILibService*>(found);
  service->AddRef();
  g_uiRoot = service->GetUIRoot();
  service->Release();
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
  auto* wrapper = new Vesko::CTaskWrapper(std::move(task));
  wrapper->AddRef();
  int32_t result = 0;
  Orvo::UI::IUIEnvironment* environment = root != nullptr ? root->GetEnvironment() : nullptr;
  Orvo::Services::ITaskQueue* queue = environment != nullptr ? environment->GetTaskQueue() : nullptr;
  if (queue != nullptr) result = queue->PostTask(wrapper);
  // The queue took its own reference if it kept the task; otherwise this deletes it unrun.
  wrapper->Release();
  return result;
}

IDllStringA* CreateDllString(const std::string& text) {
  IMiniComBase* made = CreateDllObject("IDllStringA");
  if (made == nullptr) return nullptr;
  // The kernel's contract: what it makes for "IDllStringA" implements IDllStringA.
  auto* string = static_cast<IDllStringA*>(made);
  string->Assign(text.data(), static_cast<int32_t>(text.size()));
  return string;
}
