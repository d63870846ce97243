// Compact with a read that fails, memory that runs out, or a write that fails. A read or an allocation
// that fails comes before anything is written: the file is then exactly as it was, never half rewritten,
// and no record whose header could not be read is taken for an unreadable one and left out. A write that
// fails leaves a file that is no longer known, so that session makes no more changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "store/tests/allocation_watch.h"
#include "store/tests/store_test_support.h"
#include "store/tests/stream_store.h"

namespace {

using namespace store_test;

using Bytes = std::vector<uint8_t>;

// Two entries a block, so that four blocks lie between the records. c.txt is removed and the record of
// e.png damaged: Compact has dead bytes to move behind the records and an entry to leave out.
const char* const kAdded[] = {"a.txt", "b.png", "c.txt", "d.txt", "e.png", "f.png", "g.txt"};
const char* const kKept[] = {"a.txt", "b.png", "d.txt", "f.png", "g.txt"};
const char* const kGone[] = {"c.txt", "e.png"};

// Contents of different lengths.
std::string ContentOf(const std::string& name) { return Text(10 + 37 * (name[0] - 'a'), name[0]); }

// Every kept item reads as it was, no other name opens, and nothing else is listed that opens.
void ExpectItems(IFileSystem& store) {
  for (const char* name : kKept) EXPECT_EQ(ReadItem(store, name), ContentOf(name)) << name;
  for (const char* name : kGone) EXPECT_EQ(ReadItem(store, name), std::nullopt) << name;
  for (const std::string& name : ItemNames(store)) {
    if (std::find(std::begin(kKept), std::end(kKept), name) == std::end(kKept)) {
      EXPECT_EQ(ReadItem(store, name), std::nullopt) << name;
    }
  }
}

void ExpectReopensAndTakesAnAdd(const fs::path& path) {
  Store reopened;
  ASSERT_TRUE(reopened.Open(path));
  ExpectItems(*reopened);
  ASSERT_TRUE(reopened.Add("later.txt", "added on reopening"));
  EXPECT_EQ(reopened.Read("later.txt"), "added on reopening");
}

// Where the entry of name points, walking the chain of two-entry blocks.
size_t RecordOf(const Bytes& logical, const char* name) {
  for (size_t block = 35; block != 0; block = static_cast<size_t>(FSNS::LoadU64(&logical[block + 32]))) {
    for (size_t slot = block; slot < block + 32; slot += 16) {
      if (FSNS::LoadU32(&logical[slot]) == FSNS::NameCrc(name)) return FSNS::LoadU64(&logical[slot + 8]);
    }
  }
  ADD_FAILURE() << name << " has no entry";
  return 0;
}

class CompactionUnderFault : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      Store store;
      ASSERT_TRUE(store.Create(path, 2));
      for (const char* name : kAdded) ASSERT_TRUE(store.Add(name, ContentOf(name)));
      ASSERT_TRUE(store->RemoveItem("c.txt"));
    }
    Bytes logical = ReadLogical(path);
    FSNS::StoreU32(&logical[RecordOf(logical, "e.png")], 3);  // headerSize below 25: cannot be read
    WriteLogical(path, logical);
    original = ReadStored(path);
    {
      WatchedStore store;
      ASSERT_TRUE(store.Open(path, false));
      ExpectItems(store);
      store.Compact();
    }
    compacted = ReadStored(path);
    ASSERT_NE(compacted, original);
    ExpectReopensAndTakesAnAdd(path);
    WriteStored(path, original);
  }

  // Compacts with the fault at the point-th read or allocation (from 0) of Compact; false when Compact
  // got past its last one without meeting the fault. The file is then either untouched or compacted
  // exactly as without the fault. With retry, the same session compacts it once the fault is gone (memory
  // can also run out in the stream's write, after which the session makes no more changes).
  void SweepPoints(bool retry, const std::function<bool(WatchedStore&, int)>& compactWithFault) {
    for (int point = 0;; ++point) {
      SCOPED_TRACE("fault at " + std::to_string(point));
      WriteStored(path, original);
      bool met = false;
      {
        WatchedStore store;
        ASSERT_TRUE(store.Open(path, false));
        met = compactWithFault(store, point);
        const Bytes after = ReadStored(path);
        EXPECT_TRUE(after == original || after == compacted) << "the file is half rewritten";
        if (!met) {
          EXPECT_EQ(after, compacted);
        }
        ExpectItems(store);
        if (retry && after == original) {
          store.Compact();
          EXPECT_EQ(ReadStored(path), compacted) << "the same session, once the fault is gone";
          ExpectItems(store);
        }
      }
      ExpectReopensAndTakesAnAdd(path);
      if (!met) break;
    }
  }

  TempFolder folder;
  fs::path path = folder.File(L"compact.store");
  Bytes original;
  Bytes compacted;
};

TEST_F(CompactionUnderFault, AReadThatFailsLeavesTheFileAsItWas) {
  SweepPoints(true, [](WatchedStore& store, int point) {
    store.stream().readsBeforeFailure = point;
    store.Compact();
    store.stream().readsBeforeFailure = -1;
    return store.stream().failedReads > 0;
  });
}

TEST_F(CompactionUnderFault, MemoryThatRunsOutLeavesTheFileAsItWas) {
  SweepPoints(false, [](WatchedStore& store, int point) {
    WatchLargeAllocations(1, point + 1);
    store.Compact();
    return StopWatchingAllocations() > point;
  });
}

// The write is held by the C runtime and refused at the flush, or comes short: either way the session
// cannot know what its file holds now, and changes nothing more.
TEST_F(CompactionUnderFault, AWriteThatFailsEndsTheSessionsChanges) {
  const struct {
    const char* what;
    std::function<void(WatchedStream&)> fail;
    bool fileKept;
  } cases[] = {
      {"refused at the flush", [](WatchedStream& s) { s.failsBelow = 1 << 20; }, true},
      {"nothing written", [](WatchedStream& s) { s.writeRoom = 0; }, true},
      {"written in part", [](WatchedStream& s) { s.writeRoom = 100; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteStored(path, original);
    {
      WatchedStore store;
      ASSERT_TRUE(store.Open(path, false));
      c.fail(store.stream());
      store.Compact();
      store.stream().failsBelow = store.stream().writeRoom = -1;
      const Bytes after = ReadStored(path);
      if (c.fileKept) {
        EXPECT_EQ(after, original);
        ExpectItems(store);
      }
      EXPECT_FALSE(store.AddItem("new.txt", "new", 3));
      EXPECT_FALSE(store.RemoveItem("a.txt"));
      store.Compact();
      EXPECT_EQ(ReadStored(path), after) << "no more writes";
    }
    if (c.fileKept) ExpectReopensAndTakesAnAdd(path);
  }
}

}  // namespace
