/*
 * Replaces the global operator new and delete for tests: every block is counted while live, and
 * between WatchLargeAllocations and StopWatchingAllocations each allocation of at least the
 * watched size is counted and may be made to throw.
 */
#include "store/tests/allocation_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_live{0};
std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largeBytes{0};
std::atomic<int> g_largeSeen{0};
std::atomic<int> g_failAt{0};
std::atomic<bool> g_failLater{false};

}  // namespace

namespace store_test {

long LiveAllocations() { return g_live.load(); }

void WatchLargeAllocations(size_t bytes, int failAt, bool andLater) {
  g_largeBytes = bytes;
  g_largeSeen = 0;
  g_failAt = failAt;
  g_failLater = andLater;
  g_watching = true;
}

int StopWatchingAllocations() {
  g_watching = false;
  return g_largeSeen.load();
}

}  // namespace store_test

// The rest of the library's allocation functions (arrays, nothrow) end up in these.
void* operator new(size_t size) {
  if (g_watching && size >= g_largeBytes) {
    const int seen = ++g_largeSeen;
    // With failAt 2, the second large allocation throws; with andLater, the third and later ones
    // throw too; failAt 0 never throws.
    if (g_failAt > 0 && (seen == g_failAt || (g_failLater && seen > g_failAt))) throw std::bad_alloc();
  }
  // Size 0 asks malloc for one byte, so a null result can only mean memory is exhausted.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  ++g_live;
  return block;
}

void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  --g_live;
  std::free(block);
}

// Sized delete forwards so the live count stays balanced.
void operator delete(void* block, size_t) noexcept { operator delete(block); }
