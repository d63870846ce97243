// Subscription of library functions to host events.
#pragma once

#include <cstdint>
#include <functional>

#include "plugins/common/mini_com.h"
#include "plugins/hotkey/host_notification.h"

using NotifyFunction = std::function<void(intptr_t)>;

// The item handed to the notification service; it lives by the service's reference once subscribed.
class CPlatformNotifyItemWrapper final
    : public CBaseMiniComImplT<CPlatformNotifyItemWrapper, Orvo::IPlatformNotifyItem> {
 public:
  explicit CPlatformNotifyItemWrapper(NotifyFunction function) : function_(std::move(function)) {}

  // Calls the function with the event's parameter; an empty function ignores the event. No exception
  // leaves it.
  void OnNotify(intptr_t param) override;

 private:
  friend class pravik::CDestroySelfT<CPlatformNotifyItemWrapper, Orvo::IPlatformNotifyItem>;
  ~CPlatformNotifyItemWrapper() = default;

  NotifyFunction function_;
};

// Subscribes a new item calling function to eventName and stores it in slot (not counted: the service
// holds it). An item the slot held before is unsubscribed. Without a notification service nothing
// happens and slot keeps its value.
void SubscribeEvent(const char* eventName, NotifyFunction function, Orvo::IPlatformNotifyItem*& slot);

// Unsubscribes the item in slot, if any, and clears the slot.
void UnsubscribeEvent(Orvo::IPlatformNotifyItem*& slot);
