// A read that fails, or memory that runs out, at any point of any operation that reads or writes a store:
// Open followed by a change, the reads, every change and Compact. An operation that reports failure leaves
// what readers see as it was, after a clean reopen too; one that reports success has done its work; every
// other item reads as before, no name opens that never did, and the store reopens and takes adds. Above
// all, a read that fails is never taken for an answer: for the end of the chain at Open, for a record that
// is not there while a change looks for its name, or for one that Compact may drop.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "base/unique_release_ptr.h"
#include "store/tests/fault_sweep.h"

namespace {

using namespace store_test;

// Two entries a block, so that the items fill three blocks; "dup.txt" is there twice.
const Items kItems = {{"a.txt", "first a"},
                      {"b.png", "bee"},
                      {"dup.txt", "dup one"},
                      {"dup.txt", "dup two"},
                      {"e.txt", "the fifth"}};

// An operation, what it reports, and what it changes when it reports success (nothing for the reads and
// Compact). A read checks what it got itself: a wrong answer is never a failure to report. What the test
// itself allocates comes after the fault ends.
struct Operation {
  const char* what;
  std::function<bool(FSNS::CFileSystem&, FaultAt&)> run;
  std::function<void(Items&)> made;
};

const Operation kOperations[] = {
    {"OpenItem of a name listed twice",
     [](FSNS::CFileSystem& s, FaultAt& fault) {
       IFileContentItem* opened = nullptr;
       s.OpenItem("dup.txt", &opened);
       IFileContentItem* never = nullptr;
       s.OpenItem("never.txt", &never);
       fault.Met();
       EXPECT_EQ(never, nullptr);
       if (opened == nullptr) return false;
       const pravik::UniqueReleasePtr<IFileContentItem> item(opened);
       EXPECT_EQ(std::string(static_cast<const char*>(item->GetData()), item->GetSize()), "dup one");
       return true;
     },
     [](Items&) {}},
    {"Exists",
     [](FSNS::CFileSystem& s, FaultAt&) {
       EXPECT_FALSE(s.Exists("never.txt"));
       return s.Exists("e.txt");
     },
     [](Items&) {}},
    {"the enumerator", [](FSNS::CFileSystem& s, FaultAt& fault) { return ListsExactly(s, kItems, fault); },
     [](Items&) {}},
    {"AddItem", [](FSNS::CFileSystem& s, FaultAt&) { return s.AddItem("new.txt", "added", 5); },
     [](Items& items) { items.emplace_back("new.txt", "added"); }},
    {"ReplaceItem of an item", [](FSNS::CFileSystem& s, FaultAt&) { return s.ReplaceItem("a.txt", "replaced", 8); },
     [](Items& items) { FirstOf(items, "a.txt")->second = "replaced"; }},
    {"ReplaceItem of a name listed twice",
     [](FSNS::CFileSystem& s, FaultAt&) { return s.ReplaceItem("dup.txt", "replaced", 8); },
     [](Items& items) { FirstOf(items, "dup.txt")->second = "replaced"; }},
    {"ReplaceItem of a new name", [](FSNS::CFileSystem& s, FaultAt&) { return s.ReplaceItem("new.txt", "added", 5); },
     [](Items& items) { items.emplace_back("new.txt", "added"); }},
    {"RemoveItem of an item", [](FSNS::CFileSystem& s, FaultAt&) { return s.RemoveItem("b.png"); },
     [](Items& items) { items.erase(FirstOf(items, "b.png")); }},
    {"RemoveItem of a name listed twice", [](FSNS::CFileSystem& s, FaultAt&) { return s.RemoveItem("dup.txt"); },
     [](Items& items) { items.erase(FirstOf(items, "dup.txt")); }},
    // Compact reports nothing; whatever it met, readers must find every item as it was.
    {"Compact",
     [](FSNS::CFileSystem& s, FaultAt&) {
       s.Compact();
       return true;
     },
     [](Items&) {}},
};

class OperationUnderFault : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    Store store;
    ASSERT_TRUE(store.Create(path, 2));
    for (const auto& [name, data] : kItems) ASSERT_TRUE(store.Add(name, data));
    stored = ReadStored(path);
  }

  // The store reopened shows what is expected, reads no name that never was there, and takes an add.
  void ExpectReopened(const Seen& expected) {
    Store reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(SeenIn(*reopened), expected) << "reopened";
    EXPECT_FALSE(reopened->Exists("never.txt"));
    ASSERT_TRUE(reopened.Add("later.txt", "added on reopening"));
    EXPECT_EQ(reopened.Read("later.txt"), "added on reopening");
  }

  TempFolder folder;
  fs::path path = folder.File(L"small.store");
  std::vector<uint8_t> stored;
};

TEST_P(OperationUnderFault, AnOperationEitherFailsWithNothingChangedOrIsDone) {
  for (const Operation& operation : kOperations) {
    Items after = kItems;
    operation.made(after);
    const Seen expected = SeenIn(after);
    for (int point = 0;; ++point) {
      SCOPED_TRACE(std::string(operation.what) + ", fault at " + std::to_string(point));
      WriteStored(path, stored);
      {
        WatchedStore store;
        ASSERT_TRUE(store.Open(path, false));
        const Seen before = SeenIn(store);
        ASSERT_EQ(before, SeenIn(kItems));
        FaultAt fault(GetParam(), point, store.stream());
        const bool done = operation.run(store, fault);
        if (!fault.Met()) {
          EXPECT_TRUE(done);
          break;
        }
        if (done) {
          EXPECT_EQ(SeenIn(store), expected) << "reported as done";
        } else {
          EXPECT_EQ(SeenIn(store), before) << "reported as failed";
          EXPECT_TRUE(operation.run(store, fault)) << "the same session, once the fault is gone";
          EXPECT_EQ(SeenIn(store), expected);
        }
      }
      ExpectReopened(expected);
    }
  }
}

// Open reads the header and walks the chain; a read that fails there, or memory that runs out, either
// fails Open or leaves a store that refuses changes. A change it takes must lose nothing.
TEST_P(OperationUnderFault, OpenThenAChange) {
  Items after = kItems;
  after.emplace_back("new.txt", "added");
  for (int point = 0;; ++point) {
    SCOPED_TRACE("Open, fault at " + std::to_string(point));
    WriteStored(path, stored);
    bool added = false;
    {
      WatchedStore store;
      std::optional<FaultAt> fault;
      const bool opened = store.Open(path, false, [&](WatchedStream& stream) {
        fault.emplace(GetParam(), point, stream);
      });
      const bool met = fault->Met();
      if (!met) {
        EXPECT_TRUE(opened);
        break;
      }
      if (opened) {
        added = store.AddItem("new.txt", "added", 5);
        if (added) {
          EXPECT_EQ(SeenIn(store), SeenIn(after));
        }
      }
    }
    ExpectReopened(SeenIn(added ? after : kItems));
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, OperationUnderFault, ::testing::Values(Fault::kRead, Fault::kMemory),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                           return info.param == Fault::kRead ? "ReadFails" : "MemoryRunsOut";
                         });

}  // namespace
