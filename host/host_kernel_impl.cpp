/*
 * The kernel's tables sit behind one mutex: plug-ins fill and read them through RegisterPlugin and
 * GetService, and the test-facing methods look them up or install services. The services map holds
 * one reference per entry, taken in SetService and dropped on replace, removal or ClearServices,
 * always after the lock is released.
 */
#include "host/host_kernel_impl.h"

#include "host/raw_slot_call.h"

namespace Oskenar {

HostKernel& HostKernel::Kernel() {
  // Never destroyed: plug-ins may still reach the kernel from their own static destructors.
  static HostKernel* kernel = new HostKernel();
  return *kernel;
}

bool HostKernel::RegisterPlugin(const char* id, PluginFactoryFn factory) {
  if (!id) return false;
  std::lock_guard<std::mutex> guard(lock_);
  factories_[id] = factory;  // a repeated id replaces the factory
  ++registrations_[id];
  // The id is counted and stored even for a null factory; only the return value reports it.
  return factory != nullptr;
}

IMiniComBase* HostKernel::GetService(const char* id) {
  if (!id) return nullptr;
  std::lock_guard<std::mutex> guard(lock_);
  // Counted before the lookup, so unknown ids are counted too.
  ++serviceRequests_[id];
  auto it = services_.find(id);
  return it == services_.end() ? nullptr : it->second;
}

PluginFactoryFn HostKernel::FindFactory(const std::string& id) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = factories_.find(id);
  return it == factories_.end() ? nullptr : it->second;
}

int HostKernel::RegistrationCount(const std::string& id) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = registrations_.find(id);
  return it == registrations_.end() ? 0 : it->second;
}

void HostKernel::SetService(const std::string& id, IMiniComBase* service) {
  IMiniComBase* previous = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Taking the new reference before dropping the old one keeps a service that is set twice from
    // reaching zero in between.
    if (service) SlotAddRef(service);
    auto it = services_.find(id);
    if (it != services_.end()) {
      previous = it->second;
      services_.erase(it);
    }
    if (service) services_[id] = service;
  }
  // Released outside the lock: a service's destructor may call back into the kernel.
  if (previous) SlotRelease(previous);
}

void HostKernel::ClearServices() {
  std::map<std::string, IMiniComBase*> services;
  {
    std::lock_guard<std::mutex> guard(lock_);
    services.swap(services_);
  }
  for (auto& entry : services) SlotRelease(entry.second);
}

int HostKernel::ServiceRequestCount(const std::string& id) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = serviceRequests_.find(id);
  return it == serviceRequests_.end() ? 0 : it->second;
}

}  // namespace Oskenar
