// Test-only replacement of the global allocation functions (allocation_watch.cpp): counts the blocks that
// are live, and can make one allocation of a given size or more fail as an exhausted address space would,
// so that a test reaches the paths that run out of memory in the middle of a real operation.
#pragma once

#include <cstddef>

namespace store_test {

// Blocks from operator new not yet given back.
long LiveAllocations();

// From now on, counts the allocations of at least `bytes`; the failAt-th of them (from 1) throws
// std::bad_alloc, and with andLater every one after it as well, as when memory stays exhausted. failAt 0
// only counts.
void WatchLargeAllocations(size_t bytes, int failAt, bool andLater = false);
// Stops watching; returns how many allocations of that size there were.
int StopWatchingAllocations();

}  // namespace store_test
