#include "plugins/hotkey/notify_item.h"

#include "base/ref_ptr.h"
#include "plugins/hotkey/host_access.h"

void CPlatformNotifyItemWrapper::OnNotify(intptr_t param) {
  if (!function_) return;
  try {
    function_(param);
  } catch (...) {
    // The host hears nothing of a failed handler.
  }
}

void SubscribeEvent(const char* eventName, NotifyFunction function, Orvo::IPlatformNotifyItem*& slot) {
  Orvo::IPlatformUINotificationService* service = GetNotificationService();
  if (service == nullptr) return;
  // Once this holder is gone, the item lives by the service's reference.
  const pravik::RefPtr<CPlatformNotifyItemWrapper> item(new CPlatformNotifyItemWrapper(std::move(function)));
  service->Subscribe(eventName, item.get(), 0);
  Orvo::IPlatformNotifyItem* previous = slot;
  slot = item.get();
  if (previous != nullptr) service->Unsubscribe(previous);
}

void UnsubscribeEvent(Orvo::IPlatformNotifyItem*& slot) {
  if (slot == nullptr) return;
  Orvo::IPlatformNotifyItem* item = slot;
  slot = nullptr;
  if (Orvo::IPlatformUINotificationService* service = GetNotificationService()) service->Unsubscribe(item);
}
