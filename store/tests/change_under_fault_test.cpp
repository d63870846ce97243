// A read that fails, or memory that runs out, at any point of a change: a change that reports false leaves
// what readers see as it was, one that reports true has made its change, and either way the same session
// can still make it and the store reopens and takes adds. Above all, a change that could not read a record
// on its name's way does not take it for another item's: that would add the name a second time, behind
// the entry that lookups find, or remove the wrong one of two.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/tests/allocation_watch.h"
#include "store/tests/store_test_support.h"
#include "store/tests/stream_store.h"

namespace {

using namespace store_test;

// Items in slot order, as a reader finds them: a name listed twice reads the first one's content.
using Items = std::vector<std::pair<std::string, std::string>>;

// What readers see: every listed name with what it reads.
using Seen = std::vector<std::pair<std::string, std::optional<std::string>>>;

Seen SeenIn(IFileSystem& store) {
  Seen seen;
  for (const std::string& name : ItemNames(store)) seen.emplace_back(name, ReadItem(store, name));
  std::sort(seen.begin(), seen.end());
  return seen;
}

template <typename ItemList>
auto FirstOf(ItemList& items, const std::string& name) {
  return std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.first == name; });
}

Seen SeenIn(const Items& items) {
  Seen seen;
  for (const auto& item : items) seen.emplace_back(item.first, FirstOf(items, item.first)->second);
  std::sort(seen.begin(), seen.end());
  return seen;
}

// Two entries a block, so that the items fill two blocks; "dup.txt" is there twice.
const Items kItems = {{"a.txt", "first a"}, {"b.png", "bee"}, {"dup.txt", "dup one"}, {"dup.txt", "dup two"}};

struct Change {
  const char* what;
  std::function<bool(FSNS::CFileSystem&)> make;
  std::function<void(Items&)> made;
};

const Change kChanges[] = {
    {"AddItem", [](FSNS::CFileSystem& s) { return s.AddItem("new.txt", "added", 5); },
     [](Items& items) { items.emplace_back("new.txt", "added"); }},
    {"ReplaceItem of an item", [](FSNS::CFileSystem& s) { return s.ReplaceItem("a.txt", "replaced", 8); },
     [](Items& items) { FirstOf(items, "a.txt")->second = "replaced"; }},
    {"ReplaceItem of a name listed twice",
     [](FSNS::CFileSystem& s) { return s.ReplaceItem("dup.txt", "replaced", 8); },
     [](Items& items) { FirstOf(items, "dup.txt")->second = "replaced"; }},
    {"ReplaceItem of a new name", [](FSNS::CFileSystem& s) { return s.ReplaceItem("new.txt", "added", 5); },
     [](Items& items) { items.emplace_back("new.txt", "added"); }},
    {"RemoveItem of an item", [](FSNS::CFileSystem& s) { return s.RemoveItem("b.png"); },
     [](Items& items) { items.erase(FirstOf(items, "b.png")); }},
    {"RemoveItem of a name listed twice", [](FSNS::CFileSystem& s) { return s.RemoveItem("dup.txt"); },
     [](Items& items) { items.erase(FirstOf(items, "dup.txt")); }},
};

enum class Fault { kRead, kMemory };

class ChangeUnderFault : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    Store store;
    ASSERT_TRUE(store.Create(path, 2));
    for (const auto& [name, data] : kItems) ASSERT_TRUE(store.Add(name, data));
    stored = ReadStored(path);
  }

  // Makes the change with the fault at its point-th read or allocation (from 0); false when the change
  // got past its last one without meeting the fault.
  bool MakeWithFault(WatchedStore& store, const Change& change, int point, bool& made) {
    if (GetParam() == Fault::kRead) {
      store.stream().readsBeforeFailure = point;
      made = change.make(store);
      store.stream().readsBeforeFailure = -1;
      return store.stream().failedReads > 0;
    }
    WatchLargeAllocations(1, point + 1);
    made = change.make(store);
    return StopWatchingAllocations() > point;
  }

  TempFolder folder;
  fs::path path = folder.File(L"small.store");
  std::vector<uint8_t> stored;
};

TEST_P(ChangeUnderFault, AChangeEitherFailsWithNothingChangedOrIsMade) {
  for (const Change& change : kChanges) {
    Items after = kItems;
    change.made(after);
    const Seen expected = SeenIn(after);
    for (int point = 0;; ++point) {
      SCOPED_TRACE(std::string(change.what) + ", fault at " + std::to_string(point));
      WriteStored(path, stored);
      {
        WatchedStore store;
        ASSERT_TRUE(store.Open(path, false));
        const Seen before = SeenIn(store);
        ASSERT_EQ(before, SeenIn(kItems));
        bool made = false;
        const bool met = MakeWithFault(store, change, point, made);
        if (!met) {
          EXPECT_TRUE(made);
          break;
        }
        if (made) {
          EXPECT_EQ(SeenIn(store), expected) << "reported as made";
        } else {
          EXPECT_EQ(SeenIn(store), before) << "reported as failed";
          EXPECT_TRUE(change.make(store)) << "the same session, once the fault is gone";
          EXPECT_EQ(SeenIn(store), expected);
        }
      }
      Store reopened;
      ASSERT_TRUE(reopened.Open(path));
      EXPECT_EQ(SeenIn(*reopened), expected);
      ASSERT_TRUE(reopened.Add("later.txt", "added on reopening"));
      EXPECT_EQ(reopened.Read("later.txt"), "added on reopening");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, ChangeUnderFault, ::testing::Values(Fault::kRead, Fault::kMemory),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                           return info.param == Fault::kRead ? "ReadFails" : "MemoryRunsOut";
                         });

}  // namespace
