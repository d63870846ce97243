#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "store/tests/allocation_watch.h"
#include "store/tests/store_test_support.h"

namespace {

using namespace store_test;
using FSNS::LoadU32;
using FSNS::LoadU64;

using Bytes = std::vector<uint8_t>;

// A name and stored content whose record is exactly recordBytes long (stored as is: ".png").
std::string Content(const std::string& name, size_t recordBytes) {
  return std::string(recordBytes - 24 - name.size() - 1, name[0]);
}

uint64_t EntryOffset(const Bytes& b, size_t block, int i) { return LoadU64(&b[block + 16 * i + 8]); }

class CompactionTest : public ::testing::Test {
 protected:
  TempFolder folder;
  fs::path path = folder.File(L"c.store");
};

TEST_F(CompactionTest, WorkedExample) {
  const std::string a = Content("a.png", 40), b = Content("b.png", 30), c = Content("c.png", 50);
  Store store;
  ASSERT_TRUE(store.Create(path, 2));
  ASSERT_TRUE(store.Add("a.png", a));
  ASSERT_TRUE(store.Add("b.png", b));
  ASSERT_TRUE(store.Add("c.png", c));
  Bytes before = ReadLogical(path);
  ASSERT_EQ(before.size(), 235u);
  ASSERT_EQ(EntryOffset(before, 35, 0), 75u);
  ASSERT_EQ(EntryOffset(before, 35, 1), 115u);
  ASSERT_EQ(LoadU64(&before[67]), 145u);
  ASSERT_EQ(EntryOffset(before, 145, 0), 185u);
  ASSERT_TRUE(store->RemoveItem("b.png"));
  before = ReadLogical(path);

  store->Compact();

  const Bytes after = ReadLogical(path);
  ASSERT_EQ(after.size(), 235u) << "the file keeps its length";
  EXPECT_EQ(LoadU32(&after[35]), FSNS::NameCrc("a.png"));
  EXPECT_EQ(EntryOffset(after, 35, 0), 115u);
  EXPECT_EQ(LoadU32(&after[51]), FSNS::NameCrc("c.png"));
  EXPECT_EQ(EntryOffset(after, 35, 1), 155u);
  EXPECT_EQ(LoadU64(&after[67]), 0u) << "one linked block";
  EXPECT_EQ(Bytes(after.begin() + 75, after.begin() + 115), Bytes(before.begin() + 145, before.begin() + 185))
      << "the old second block, no longer linked";
  EXPECT_EQ(Bytes(after.begin() + 115, after.begin() + 155),
            Bytes(before.begin() + 75, before.begin() + 115));
  EXPECT_EQ(Bytes(after.begin() + 155, after.begin() + 205),
            Bytes(before.begin() + 185, before.begin() + 235));
  EXPECT_EQ(Bytes(after.begin() + 205, after.end()), Bytes(before.begin() + 115, before.begin() + 145))
      << "the dead record of b";

  EXPECT_EQ(store.Read("a.png"), a);
  EXPECT_EQ(store.Read("c.png"), c);
  EXPECT_FALSE(store->Exists("b.png"));
  Store reopened;
  ASSERT_TRUE(reopened.Open(path, true));
  EXPECT_EQ(reopened.Names().size(), 2u);
  EXPECT_EQ(reopened.Read("a.png"), a);
  EXPECT_EQ(reopened.Read("c.png"), c);
}

TEST_F(CompactionTest, OneBlockPartlyRemoved) {
  Store store;
  ASSERT_TRUE(store.Create(path, 4));
  for (const char* name : {"w.txt", "x.txt", "y.txt", "z.txt"})
    ASSERT_TRUE(store.Add(name, Text(200, name[0])));
  ASSERT_TRUE(store->RemoveItem("w.txt"));
  ASSERT_TRUE(store->RemoveItem("y.txt"));
  const auto length = fs::file_size(path);
  store->Compact();
  const Bytes b = ReadLogical(path);
  EXPECT_EQ(b.size(), length);
  const size_t blockEnd = 35 + 16 * 4 + 8;
  EXPECT_EQ(EntryOffset(b, 35, 0), blockEnd) << "packed from behind the block, old order kept";
  EXPECT_EQ(LoadU32(&b[35]), FSNS::NameCrc("x.txt"));
  EXPECT_EQ(LoadU32(&b[51]), FSNS::NameCrc("z.txt"));
  EXPECT_EQ(EntryOffset(b, 35, 1), blockEnd + LoadU32(&b[blockEnd]) + LoadU32(&b[blockEnd + 8]));
  EXPECT_EQ(Bytes(b.begin() + 67, b.begin() + 99), Bytes(32, 0)) << "freed entries are zero";
  EXPECT_EQ(LoadU64(&b[99]), 0u);
  EXPECT_EQ(store.Read("x.txt"), Text(200, 'x'));
  EXPECT_EQ(store.Read("z.txt"), Text(200, 'z'));
}

TEST_F(CompactionTest, BlocksStillNeededAreLinkedAtTheFrontAndAddingWorksAfterwards) {
  Store store;
  ASSERT_TRUE(store.Create(path, 2));
  std::map<std::string, std::string> items;
  for (int i = 0; i < 7; ++i) items["item" + std::to_string(i) + ".txt"] = Text(100 + i * 50, char('a' + i));
  for (const auto& [name, data] : items) ASSERT_TRUE(store.Add(name, data));
  ASSERT_TRUE(store->RemoveItem("item2.txt"));
  ASSERT_TRUE(store->RemoveItem("item5.txt"));
  items.erase("item2.txt");
  items.erase("item5.txt");
  const auto length = fs::file_size(path);
  store->Compact();  // four blocks before, three needed for five items
  const Bytes b = ReadLogical(path);
  EXPECT_EQ(b.size(), length);
  const uint64_t blockSize = 40;
  EXPECT_EQ(LoadU64(&b[35 + 32]), 35 + blockSize);
  EXPECT_EQ(LoadU64(&b[35 + blockSize + 32]), 35 + 2 * blockSize);
  EXPECT_EQ(LoadU64(&b[35 + 2 * blockSize + 32]), 0u);
  EXPECT_EQ(EntryOffset(b, 35, 0), 35 + 4 * blockSize) << "records follow all old block positions";
  uint64_t previous = 0;
  for (int i = 0; i < 5; ++i) {
    const uint64_t offset = EntryOffset(b, 35 + (i / 2) * blockSize, i % 2);
    EXPECT_GT(offset, previous);
    previous = offset;
  }
  for (const auto& [name, data] : items) EXPECT_EQ(store.Read(name), data) << name;

  ASSERT_TRUE(store.Add("late.txt", "late"));    // the free slot of the third block
  ASSERT_TRUE(store.Add("later.txt", "later"));  // a new block behind the dead bytes
  items["late.txt"] = "late";
  items["later.txt"] = "later";
  Store reopened;
  ASSERT_TRUE(reopened.Open(path, true));
  EXPECT_EQ(reopened.Names().size(), items.size());
  for (const auto& [name, data] : items) EXPECT_EQ(reopened.Read(name), data) << name;
}

TEST_F(CompactionTest, StoreWithoutItemsKeepsOneEmptyBlockAtTheFront) {
  {
    Store store;
    ASSERT_TRUE(store.Create(path, 2));
    for (const char* name : {"p", "q", "r", "s", "t"}) ASSERT_TRUE(store.Add(name, name));
    for (const char* name : {"p", "q", "r", "s", "t"}) ASSERT_TRUE(store->RemoveItem(name));
    store->Compact();
    EXPECT_TRUE(store.Names().empty());
    ASSERT_TRUE(store.Add("fresh", "after"));
  }
  const Bytes b = ReadLogical(path);
  EXPECT_EQ(LoadU32(&b[35]), FSNS::NameCrc("fresh")) << "the new item lives in the block at 35";
  EXPECT_EQ(LoadU64(&b[67]), 0u);
  Store reopened;
  ASSERT_TRUE(reopened.Open(path, true));
  EXPECT_EQ(reopened.Names(), std::vector<std::string>{"fresh"});
  EXPECT_EQ(reopened.Read("fresh"), "after");
}

TEST_F(CompactionTest, FreshStoreAndUnreadableRecords) {
  {
    Store fresh;
    ASSERT_TRUE(fresh.Create(path, 3));
    fresh->Compact();
  }
  EXPECT_EQ(fs::file_size(path), 35u) << "nothing to gather";
  Store store;
  ASSERT_TRUE(store.Open(path));
  for (const char* name : {"keep1", "lost", "keep2"}) ASSERT_TRUE(store.Add(name, Text(64, name[0])));
  store->Close();

  Bytes b = ReadLogical(path);
  const uint64_t lost = EntryOffset(b, 35, 1);
  FSNS::StoreU32(&b[lost], 3);  // headerSize below 25: the record cannot be read
  WriteLogical(path, b);
  Store damaged;
  ASSERT_TRUE(damaged.Open(path));
  damaged->Compact();
  auto names = damaged.Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"keep1", "keep2"})) << "its entry is dropped";
  EXPECT_EQ(damaged.Read("keep1"), Text(64, 'k'));
  EXPECT_EQ(damaged.Read("keep2"), Text(64, 'k'));
  EXPECT_FALSE(damaged->Exists("lost"));
}

// The newest version of d.txt took the slot that removing it had freed, in front of an older entry of the
// same name. Records are packed in offset order, but the entries keep their slots' order, so d.txt still
// reads its newest version and the older entry stays behind it.
TEST_F(CompactionTest, EveryNameReadsTheSameItemAfterwards) {
  Store store;
  ASSERT_TRUE(store.Create(path, 2));
  ASSERT_TRUE(store.Add("d.txt", "v1"));
  ASSERT_TRUE(store.Add("x.txt", "x"));
  ASSERT_TRUE(store.Add("d.txt", "v2"));  // the second block
  ASSERT_TRUE(store->RemoveItem("d.txt"));
  ASSERT_TRUE(store.Add("d.txt", "v3"));  // the first slot again, the record at the end
  ASSERT_EQ(store.Read("d.txt"), "v3");

  store->Compact();

  EXPECT_EQ(store.Read("d.txt"), "v3");
  EXPECT_EQ(store.Read("x.txt"), "x");
  Store reopened;
  ASSERT_TRUE(reopened.Open(path));
  EXPECT_EQ(reopened.Read("d.txt"), "v3");
  ASSERT_TRUE(reopened->RemoveItem("d.txt"));
  EXPECT_EQ(reopened.Read("d.txt"), "v2") << "the older entry is still there, behind the newer one";
}

// The newest entry of d.png is the last record, and the end of the file cuts its data off: d.png cannot
// be read. Dropping that entry would let d.png read the second version, so the store is left alone.
TEST_F(CompactionTest, RecordCutOffByTheEndOfTheFileLeavesTheStoreAlone) {
  {
    Store store;
    ASSERT_TRUE(store.Create(path, 3));
    ASSERT_TRUE(store.Add("d.png", "first"));
    ASSERT_TRUE(store.Add("d.png", "second"));
    ASSERT_TRUE(store->RemoveItem("d.png"));
    ASSERT_TRUE(store.Add("d.png", "third"));
  }
  Bytes b = ReadLogical(path);
  b.pop_back();
  WriteLogical(path, b);
  const Bytes before = ReadStored(path);
  Store store;
  ASSERT_TRUE(store.Open(path));
  ASSERT_EQ(store.Read("d.png"), std::nullopt);
  store->Compact();
  EXPECT_EQ(ReadStored(path), before);
  EXPECT_EQ(store.Read("d.png"), std::nullopt);
}

// An entry that points into the file header, where magic and creator (not checked) can hold what reads as
// a record, names no record: it never opens, and compaction drops it as it drops every entry whose record
// cannot be read.
TEST_F(CompactionTest, AnEntryIntoTheFileHeaderIsDropped) {
  {
    Store store;
    ASSERT_TRUE(store.Create(path, 3));
    ASSERT_TRUE(store.Add("x.png", "some content"));
  }
  Bytes b = ReadLogical(path);
  FSNS::StoreU32(&b[4], 25);  // a record of header and empty name from offset 4 to 29, storedSize 0
  FSNS::StoreU32(&b[12], 0);
  FSNS::StoreU32(&b[35 + 16], FSNS::NameCrc(""));
  FSNS::StoreU64(&b[35 + 16 + 8], 4);
  WriteLogical(path, b);
  Store store;
  ASSERT_TRUE(store.Open(path));
  EXPECT_FALSE(store->Exists(""));
  EXPECT_EQ(store.Names().size(), 2u);
  store->Compact();
  EXPECT_EQ(store.Names(), std::vector<std::string>{"x.png"});
  Store reopened;
  ASSERT_TRUE(reopened.Open(path, true));
  EXPECT_EQ(reopened.Names(), std::vector<std::string>{"x.png"});
  EXPECT_EQ(reopened.Read("x.png"), "some content");
  EXPECT_EQ(FSNS::LoadU64(&ReadLogical(path)[35 + 8]), 35u + 3 * 16 + 8) << "packed behind the block";
}

// Memory that runs out at any point of Compact and stays out: no exception leaves it. When that happens
// before anything is written, the store still holds every item.
TEST_F(CompactionTest, MemoryThatRunsOutStaysInsideCompact) {
  {
    Store store;
    ASSERT_TRUE(store.Create(path, 2));
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"}) ASSERT_TRUE(store.Add(name, name));
    ASSERT_TRUE(store->RemoveItem("b.png"));
  }
  const Bytes good = ReadStored(path);
  int allocations = 0;
  {
    Store store;
    ASSERT_TRUE(store.Open(path));
    WatchLargeAllocations(1, 0);
    store->Compact();
    allocations = StopWatchingAllocations();
  }
  ASSERT_GT(allocations, 0);
  for (int failAt = 1; failAt <= allocations; ++failAt) {
    WriteStored(path, good);
    Store store;
    ASSERT_TRUE(store.Open(path));
    bool threw = false;
    WatchLargeAllocations(1, failAt, true);
    try {
      store->Compact();
    } catch (...) {
      threw = true;
    }
    StopWatchingAllocations();
    EXPECT_FALSE(threw) << failAt;
    if (failAt > 1) continue;
    Store reopened;
    ASSERT_TRUE(reopened.Open(path, true));
    for (const char* name : {"a.png", "c.png", "d.png", "e.png"}) EXPECT_EQ(reopened.Read(name), name);
  }
}

TEST_F(CompactionTest, OverlappingRecordsAreLeftAlone) {
  {
    Store store;
    ASSERT_TRUE(store.Create(path, 3));
    ASSERT_TRUE(store.Add("one.png", "first record"));
    ASSERT_TRUE(store.Add("one.png", "second record"));
  }
  Bytes b = ReadLogical(path);
  FSNS::StoreU64(&b[35 + 16 + 8], EntryOffset(b, 35, 0));  // two entries share one record
  WriteLogical(path, b);
  const Bytes before = ReadStored(path);
  Store store;
  ASSERT_TRUE(store.Open(path));
  store->Compact();
  EXPECT_EQ(ReadStored(path), before);
  EXPECT_EQ(store.Read("one.png"), "first record");
}

}  // namespace
