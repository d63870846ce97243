// Pieces of the fault sweep over the store's operations: what readers see of a store, and one read that
// fails or one allocation that runs out at a chosen point.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/tests/allocation_watch.h"
#include "store/tests/store_test_support.h"
#include "store/tests/stream_store.h"

namespace store_test {

// Items in slot order, as a reader finds them: a name listed twice reads the first one's content.
using Items = std::vector<std::pair<std::string, std::string>>;

// What readers see: every listed name with what it reads.
using Seen = std::vector<std::pair<std::string, std::optional<std::string>>>;

inline Seen SeenIn(IFileSystem& store) {
  Seen seen;
  for (const std::string& name : ItemNames(store)) seen.emplace_back(name, ReadItem(store, name));
  std::sort(seen.begin(), seen.end());
  return seen;
}

template <typename ItemList>
auto FirstOf(ItemList& items, const std::string& name) {
  return std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.first == name; });
}

inline Seen SeenIn(const Items& items) {
  Seen seen;
  for (const auto& item : items) seen.emplace_back(item.first, FirstOf(items, item.first)->second);
  std::sort(seen.begin(), seen.end());
  return seen;
}

enum class Fault { kRead, kMemory };

// The point-th read (from 0) of the stream fails, or the point-th allocation runs out, until Met.
class FaultAt {
 public:
  FaultAt(Fault fault, int point, WatchedStream& stream) : fault_(fault), point_(point), stream_(stream) {
    if (fault_ == Fault::kRead) {
      stream_.readsBeforeFailure = point;
    } else {
      WatchLargeAllocations(1, point + 1);
    }
  }
  ~FaultAt() { Met(); }
  FaultAt(const FaultAt&) = delete;
  FaultAt& operator=(const FaultAt&) = delete;

  // Ends the fault; whether the operation got as far as the point.
  bool Met() {
    if (!met_.has_value()) {
      if (fault_ == Fault::kRead) {
        stream_.readsBeforeFailure = -1;
        met_ = stream_.failedReads > 0;
      } else {
        met_ = StopWatchingAllocations() > point_;
      }
    }
    return *met_;
  }

 private:
  const Fault fault_;
  const int point_;
  WatchedStream& stream_;
  std::optional<bool> met_;
};

// Whether the enumerator lists exactly the items' names; a name of none of them is an error even when the
// listing reports a failure. Until the fault ends, the names are kept where taking them allocates nothing:
// a few short ones.
inline bool ListsExactly(IFileSystem& store, const Items& items, FaultAt& fault) {
  std::string listedNames[8];
  size_t count = 0;
  IFileItemEnum* opened = nullptr;
  store.CreateEnum(&opened);
  const pravik::UniqueReleasePtr<IFileItemEnum> listed(opened);
  for (; listed != nullptr && !listed->IsEnd() && count < std::size(listedNames); listed->Next())
    listedNames[count++] = listed->GetName();
  fault.Met();
  if (listed == nullptr || !listed->IsEnd()) return false;
  const std::multiset<std::string> names(listedNames, listedNames + count);
  std::multiset<std::string> expected;
  for (const auto& item : items) expected.insert(item.first);
  for (const std::string& name : names) {
    if (!name.empty()) {
      EXPECT_NE(expected.count(name), 0u) << "listed: " << name;
    }
  }
  return names == expected;
}

}  // namespace store_test
