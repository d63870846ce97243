// Tramble.dll's boundary: DllMain and the work done while the library loads. Tramble exports nothing;
// the host reaches it through the factory registered here.
//
// The statics below are initialised in this order, and destroyed in the reverse order at unload: the
// runtime's start-up subscribes the host events before the plug-in is registered, so the host cannot make
// a plug-in object before that. Services the runtime fetched are released after it (they are older
// function-local statics), so its unsubscriptions still reach them.
#include <windows.h>

#include "plugins/common/plugin_registration.h"
#include "plugins/hotkey/plugin_runtime.h"
#include "plugins/hotkey/tramble_impl.h"

namespace {

const char kPluginId[] = "com.pravik.app.tramble";

PluginRuntime g_runtime;

int g_registered = RegisterAtLoad(kPluginId, &CreatePluginObject);

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
