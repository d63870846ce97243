// The boundary of the stand-in host library: the ordinals plug-ins import, the test-facing exports and
// DllMain. Nothing throws across it.
#include <windows.h>

#include <cstring>

#include "host/dll_string_impl.h"
#include "host/host_kernel_impl.h"
#include "host/oskenar_test_api.h"
#include "host/raw_slot_call.h"

// The kernel is never destroyed, so this pointer stays valid until the process exits.
extern "C" Oskenar::HostKernel* GetHostKernel() { return &Oskenar::HostKernel::Kernel(); }

extern "C" IMiniComBase* CreateDllObject(const char* interfaceName) {
  // Only IDllStringA is known; null or any other name gives null.
  if (!interfaceName || std::strcmp(interfaceName, "IDllStringA") != 0) return nullptr;
  return Oskenar::NewDllString();
}

OSKENAR_TEST_API OskenarPluginFactory OskenarFindFactory(const char* pluginId) {
  if (!pluginId) return nullptr;
  return Oskenar::HostKernel::Kernel().FindFactory(pluginId);
}

OSKENAR_TEST_API int OskenarRegistrationCount(const char* pluginId) {
  if (!pluginId) return 0;
  return Oskenar::HostKernel::Kernel().RegistrationCount(pluginId);
}

OSKENAR_TEST_API IMiniComBase* OskenarCreatePlugin(const char* pluginId) {
  // Goes through the exported lookup, so a null id also gives null here.
  OskenarPluginFactory factory = OskenarFindFactory(pluginId);
  if (!factory) return nullptr;
  IMiniComBase* object = factory();
  // A null from the factory is returned without any slot call.
  if (object) SlotAddRef(object);
  return object;
}

OSKENAR_TEST_API int32_t OskenarReleaseObject(IMiniComBase* object) {
  // A null object gives 0 and calls no slot.
  return object ? SlotRelease(object) : 0;
}

OSKENAR_TEST_API void OskenarSetService(const char* serviceId, IMiniComBase* service) {
  // A null id is ignored, so it neither installs nor removes anything.
  if (serviceId) Oskenar::HostKernel::Kernel().SetService(serviceId, service);
}

OSKENAR_TEST_API void OskenarClearServices() { Oskenar::HostKernel::Kernel().ClearServices(); }

OSKENAR_TEST_API int OskenarServiceRequestCount(const char* serviceId) {
  if (!serviceId) return 0;
  return Oskenar::HostKernel::Kernel().ServiceRequestCount(serviceId);
}

// Null for null or for an object that is not an IDllStringA.
OSKENAR_TEST_API const char* OskenarDllStringText(IMiniComBase* dllString) {
  return Oskenar::DllStringText(dllString);
}

OSKENAR_TEST_API int OskenarLiveDllStrings() { return Oskenar::LiveDllStrings(); }

// Does no work on attach or detach and always lets loading succeed.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
