// The stand-in host's kernel: one per process, alive from the first call of Kernel() to process exit. Its
// table of operations is the host's own, written from what the plug-ins call: slot 1 registers a plug-in
// factory by id, slot 7 answers a service by id. Slot 0 never destroys it; the other slots exist and do
// nothing.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "base/destroy_self.h"
#include "base/slots.h"

class IMiniComBase;

namespace Oskenar {

using PluginFactoryFn = IMiniComBase* (*)();

class HostKernel : public pravik::CNeverDestroySelfT<HostKernel> {
 public:
  static HostKernel& Kernel();

  virtual bool RegisterPlugin(const char* id, PluginFactoryFn factory);  // 1
  PRAVIK_UNUSED_SLOTS(2, 6);
  virtual IMiniComBase* GetService(const char* id);  // 7: borrowed, or null

  // Test-facing side.
  PluginFactoryFn FindFactory(const std::string& id);
  int RegistrationCount(const std::string& id);
  void SetService(const std::string& id, IMiniComBase* service);
  void ClearServices();
  int ServiceRequestCount(const std::string& id);

 private:
  HostKernel() = default;
  ~HostKernel() = default;

  std::mutex lock_;
  std::map<std::string, PluginFactoryFn> factories_;
  std::map<std::string, int> registrations_;
  std::map<std::string, IMiniComBase*> services_;  // one reference held per service
  std::map<std::string, int> serviceRequests_;
};

}  // namespace Oskenar
