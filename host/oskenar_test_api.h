// The test-facing side of the stand-in host library: named exports that let a test see what plug-ins
// registered and give them services. Other host pieces add headers of their own beside this one, with
// exports declared through OSKENAR_TEST_API. Link the target `Oskenar`.
#pragma once

#include <cstdint>

#ifdef OSKENAR_BUILDING
#define OSKENAR_TEST_API extern "C" __declspec(dllexport)
#else
#define OSKENAR_TEST_API extern "C" __declspec(dllimport)
#endif

class IMiniComBase;
using OskenarPluginFactory = IMiniComBase* (*)();

// The factory last registered under the id, or null.
OSKENAR_TEST_API OskenarPluginFactory OskenarFindFactory(const char* pluginId);
// How many times a plug-in registered under the id.
OSKENAR_TEST_API int OskenarRegistrationCount(const char* pluginId);

// Makes a plug-in object through its registered factory and takes the first reference, as the host does.
// Null when the id is unknown or the factory gives nothing. Hand it back with OskenarReleaseObject.
OSKENAR_TEST_API IMiniComBase* OskenarCreatePlugin(const char* pluginId);
// Drops one reference of a counted object through its slot 2; returns the count after.
OSKENAR_TEST_API int32_t OskenarReleaseObject(IMiniComBase* object);

// Installs a service under an id: the host takes a reference and releases the one it held before. A null
// service removes the id. Services still installed are released by OskenarClearServices.
OSKENAR_TEST_API void OskenarSetService(const char* serviceId, IMiniComBase* service);
OSKENAR_TEST_API void OskenarClearServices();
// How many times the kernel was asked for the service id, known or not.
OSKENAR_TEST_API int OskenarServiceRequestCount(const char* serviceId);

// The text of a host string object made by CreateDllObject("IDllStringA"), and how many such objects live.
OSKENAR_TEST_API const char* OskenarDllStringText(IMiniComBase* dllString);
OSKENAR_TEST_API int OskenarLiveDllStrings();
