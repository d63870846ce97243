// Virtual memory for the native fuzz build, as far as the store uses it: a reservation is an inaccessible
// mapping, committing makes its first pages readable and writable, and releasing unmaps it whole.
#include <sys/mman.h>
#include <windows.h>

#include <map>

namespace {

// Reservations by base, with their sizes: releasing names the base alone.
std::map<void*, size_t>& Reservations() {
  static std::map<void*, size_t> reservations;
  return reservations;
}

}  // namespace

void* VirtualAlloc(void* address, size_t size, DWORD type, DWORD protect) {
  if (type == MEM_RESERVE && address == nullptr && protect == PAGE_NOACCESS && size > 0) {
    void* base = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    Reservations()[base] = size;
    return base;
  }
  if (type == MEM_COMMIT && protect == PAGE_READWRITE) {
    const auto found = Reservations().find(address);
    if (found == Reservations().end() || size > found->second) return nullptr;
    return mprotect(address, size, PROT_READ | PROT_WRITE) == 0 ? address : nullptr;
  }
  return nullptr;
}

BOOL VirtualFree(void* address, size_t size, DWORD type) {
  const auto found = Reservations().find(address);
  if (type != MEM_RELEASE || size != 0 || found == Reservations().end()) return FALSE;
  munmap(address, found->second);
  Reservations().erase(found);
  return TRUE;
}
