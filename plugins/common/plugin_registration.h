// Registration of a plug-in with the host while its library loads. In the library's boundary file (a file
// the linker always keeps):
//   PRAVIK_REGISTER_AT_LOAD("com.pravik.example", CreatePluginObject)
// A static integer's initialiser fetches the kernel and registers the factory; nothing unregisters.
#pragma once

#include "plugins/common/host_kernel.h"

// Registers `factory` under `pluginId` with the host kernel; always returns 0, the value the static
// integer keeps.
inline int RegisterAtLoad(const char* pluginId, PluginFactory factory) {
  GetHostKernel()->RegisterPlugin(pluginId, factory);
  return 0;
}

#define PRAVIK_REGISTER_AT_LOAD(pluginId, factory)            \
  namespace {                                                 \
  int g_registeredAtLoad = RegisterAtLoad(pluginId, factory); \
  }
