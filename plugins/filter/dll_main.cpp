// The boundary of Brantel.dll: the library entry point, the plug-in factory and the load-time
// registration. The library exports nothing; the host reaches it through the factory it registers.
#include "plugins/common/plugin_registration.h"
#include "plugins/filter/brantel_impl.h"
#include "plugins/filter/op_item_factory.h"

#include <windows.h>

#include <new>

namespace {

IMiniComBase* CreatePluginObject() {
  // Count 0: the host takes the first reference.
  return new (std::nothrow) BrantelImpl();
}

// The fields are registered before the host can learn of the factory, so no object exists without them.
int RegisterFieldsAtLoad() {
  try {
    RegisterMailFields();
  } catch (...) {
    // Without fields every leaf is dropped; the library still loads.
  }
  return 0;
}

int g_fieldsRegistered = RegisterFieldsAtLoad();

}  // namespace

PRAVIK_REGISTER_AT_LOAD("com.pravik.emailmodule.filter", CreatePluginObject)

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
