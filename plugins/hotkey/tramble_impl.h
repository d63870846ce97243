// The plug-in object the host makes through the factory registered under "com.pravik.app.tramble".
#pragma once

#include "plugins/common/mini_com.h"
#include "plugins/hotkey/tramble_interfaces.h"

class CTrambleImpl final : public CBaseMiniComImplT<CTrambleImpl, ITramble> {
 public:
  void SetHotKeyListener(IHotKeyChangeListener* listener) override;
  void GetHotKeyTable(IDllStringA** out) override;
};

// The library's plug-in factory: a new CTrambleImpl with the count 0, or null.
IMiniComBase* CreatePluginObject();
