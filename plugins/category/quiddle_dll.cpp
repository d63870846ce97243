// The boundary of the category plug-in library: its factory, its registration with the host at load, and
// DllMain. The library exports nothing; the host finds it through the registration.
#include <windows.h>

#include "plugins/category/quiddle_impl.h"
#include "plugins/common/plugin_registration.h"

namespace {

// Null when no object can be made; nothing is thrown into the host.
IMiniComBase* CreatePluginObject() {
  try {
    return new QuiddleImpl();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

PRAVIK_REGISTER_AT_LOAD("com.pravik.email.utils.category", CreatePluginObject)

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
