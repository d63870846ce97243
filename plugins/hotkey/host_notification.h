// The host's event notifications as Tramble calls them. Both interfaces are counted through the mini-COM
// base; slots count the destructor as one entry (see mini_com.h).
#pragma once

#include <cstdint>

#include "base/slots.h"
#include "plugins/common/mini_com.h"

namespace Orvo {

// A callback item the plug-in subscribes to a host event. The parameter is the event's value; for
// "core.ui.systemsetting" it is the host's settings form, so it is pointer-sized (a 32-bit int on i686).
class IPlatformNotifyItem : public IMiniComBase {
 public:
  virtual void OnNotify(intptr_t param) = 0;  // 4

 protected:
  ~IPlatformNotifyItem() = default;
};

// Service "com.pravik.plugins.IPlatformUINotificationService".
class IPlatformUINotificationService : public IMiniComBase {
 public:
  // The service takes its own reference to the item and keeps it until Unsubscribe. reserved is always 0.
  virtual int32_t Subscribe(const char* eventName, IPlatformNotifyItem* item, int32_t reserved) = 0;  // 4
  PRAVIK_UNUSED_SLOTS(5, 5);
  virtual void Unsubscribe(IPlatformNotifyItem* item) = 0;  // 6

 protected:
  ~IPlatformUINotificationService() = default;
};

}  // namespace Orvo
