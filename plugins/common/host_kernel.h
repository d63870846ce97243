// The host kernel as the plug-ins call it, reached through the host library's ordinal 1. It is no mini-COM
// object: callers fetch it afresh at each use and never count it.
#pragma once

#include "base/slots.h"
#include "plugins/common/mini_com.h"

// Makes a new plug-in object with the count 0, or null.
using PluginFactory = IMiniComBase* (*)();

class IHostKernel {
 public:
  PRAVIK_DESTRUCTOR_SLOT;                                                  // 0
  virtual bool RegisterPlugin(const char* id, PluginFactory factory) = 0;  // 1: result ignored
  PRAVIK_UNUSED_SLOTS(2, 6);
  virtual IMiniComBase* GetService(const char* id) = 0;  // 7: borrowed, or null

 protected:
  ~IHostKernel() = default;
};

// Imported from the host library by ordinal (1 and 2).
extern "C" IHostKernel* GetHostKernel();
// Makes a host object by interface name; the caller owns the reference it returns.
extern "C" IMiniComBase* CreateDllObject(const char* interfaceName);
