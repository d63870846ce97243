#include "plugins/hotkey/tramble_impl.h"

#include <new>

#include "plugins/hotkey/host_access.h"
#include "plugins/hotkey/hotkey_config_manager.h"

void CTrambleImpl::SetHotKeyListener(IHotKeyChangeListener* listener) {
  try {
    GetHotKeyConfigManager()->SetListener(listener);
  } catch (...) {
    // The table could not be built; there is nothing to keep the listener for.
  }
}

void CTrambleImpl::GetHotKeyTable(IDllStringA** out) {
  if (out == nullptr) return;
  *out = nullptr;
  try {
    // The host's reference from CreateDllObject passes to the caller.
    *out = CreateDllString(GetHotKeyConfigManager()->ToJsonText());
  } catch (...) {
    // No table text: the caller gets no string.
  }
}

IMiniComBase* CreatePluginObject() { return new (std::nothrow) CTrambleImpl(); }
