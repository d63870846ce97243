// Stores damaged on purpose: the reader refuses them cleanly, never crashes, hangs or allocates by what a
// damaged field claims.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "store/tests/store_test_support.h"

namespace {

using namespace store_test;
using FSNS::LoadU32;
using FSNS::LoadU64;
using FSNS::StoreU32;
using FSNS::StoreU64;

using Bytes = std::vector<uint8_t>;

// Two entries per block: block 1 at 35 holds a.txt and b.png, block 2 holds c.txt.
const std::string kA = Text(3000, 'a');
const std::string kB = "plain bytes of b";
const std::string kC = Text(500, 'c');

size_t Entry(int i) { return 35 + 16 * i; }
size_t RecordOf(const Bytes& b, int i) { return static_cast<size_t>(LoadU64(&b[Entry(i) + 8])); }
size_t SecondBlock(const Bytes& b) { return static_cast<size_t>(LoadU64(&b[67])); }
size_t RecordC(const Bytes& b) { return static_cast<size_t>(LoadU64(&b[SecondBlock(b) + 8])); }

// The chain store: items "a", "b" and "c" of 20 bytes each, one entry per block, so that the chain runs
// 35 -> block of b -> block of c.
std::string ChainItem(const char* name) { return std::string(20, name[0]); }
void CreateChainStore(const fs::path& path) {
  Store store;
  ASSERT_TRUE(store.Create(path, 1));
  for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(store.Add(name, ChainItem(name)));
}
// Where a block of the chain store links to: the field behind its one entry.
size_t NextBlock(const Bytes& b, size_t block) { return static_cast<size_t>(LoadU64(&b[block + 16])); }

enum Outcome { kReads, kExistsOnly, kAbsent };

struct Case {
  const char* what;
  std::function<void(Bytes&)> damage;
  bool opens;
  Outcome a, b, c;
};

class DamagedStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store store;
    ASSERT_TRUE(store.Create(path, 2));
    ASSERT_TRUE(store.Add("a.txt", kA));
    ASSERT_TRUE(store.Add("b.png", kB));
    ASSERT_TRUE(store.Add("c.txt", kC));
  }
  TempFolder folder;
  fs::path path = folder.File(L"damaged.store");
};

void ExpectOutcome(Store& store, const char* name, const std::string& content, Outcome outcome,
                   const char* what) {
  EXPECT_EQ(store->Exists(name), outcome != kAbsent) << what << ": " << name;
  const auto read = store.Read(name);
  if (outcome == kReads) {
    EXPECT_EQ(read, content) << what << ": " << name;
  } else {
    EXPECT_FALSE(read.has_value()) << what << ": " << name;
  }
}

TEST_F(DamagedStoreTest, EachDamageHasItsDefinedOutcome) {
  const Bytes good = ReadLogical(path);
  const Case cases[] = {
      {"intact", [](Bytes&) {}, true, kReads, kReads, kReads},
      {"34 bytes", [](Bytes& b) { b.resize(34); }, false, kAbsent, kAbsent, kAbsent},
      {"header only", [](Bytes& b) { b.resize(35); }, true, kAbsent, kAbsent, kAbsent},
      {"checkA", [](Bytes& b) { b[16] = 98; }, false, kAbsent, kAbsent, kAbsent},
      {"checkB", [](Bytes& b) { b[18] = 101; }, false, kAbsent, kAbsent, kAbsent},
      {"blockEntries 0", [](Bytes& b) { b[20] = b[21] = 0; }, false, kAbsent, kAbsent, kAbsent},
      {"magic and creator", [](Bytes& b) { b[0] = 1, b[4] = 'Z', b[9] = 'Z'; }, true, kReads, kReads, kReads},
      {"blockEntries past the end", [](Bytes& b) { b[20] = b[21] = 0xFF; }, true, kAbsent, kAbsent, kAbsent},
      {"chain loops to block 1", [](Bytes& b) { StoreU64(&b[SecondBlock(b) + 32], 35); }, true, kReads,
       kReads, kReads},
      {"chain loops to itself", [](Bytes& b) { StoreU64(&b[SecondBlock(b) + 32], SecondBlock(b)); }, true,
       kReads, kReads, kReads},
      {"chain past the end", [](Bytes& b) { StoreU64(&b[67], b.size() + 100); }, true, kReads, kReads,
       kAbsent},
      {"chain to a negative position", [](Bytes& b) { StoreU64(&b[67], 0x80000000u); }, true, kReads, kReads,
       kAbsent},
      {"second block cut short", [](Bytes& b) { b.resize(SecondBlock(b) + 20); }, true, kReads, kReads,
       kAbsent},
      {"headerSize below 25", [](Bytes& b) { StoreU32(&b[RecordOf(b, 0)], 24); }, true, kAbsent, kReads,
       kReads},
      {"headerSize past the end", [](Bytes& b) { StoreU32(&b[RecordOf(b, 0)], 0xFFFFFFF0u); }, true, kAbsent,
       kReads, kReads},
      {"name without NUL", [](Bytes& b) { b[RecordOf(b, 1) + 29] = 'x'; }, true, kReads, kAbsent, kReads},
      {"storedSize past the end", [](Bytes& b) { StoreU32(&b[RecordOf(b, 1) + 8], 0x7FFFFFFF); }, true,
       kReads, kExistsOnly, kReads},
      {"huge originalSize", [](Bytes& b) { StoreU32(&b[RecordOf(b, 0) + 16], 0xFFFFFFFFu); }, true, kReads,
       kReads, kReads},
      {"broken zlib data", [](Bytes& b) { b[RecordOf(b, 0) + 30 + 10] ^= 0x55; }, true, kExistsOnly, kReads,
       kReads},
      {"zlib stream cut short",
       [](Bytes& b) { StoreU32(&b[RecordC(b) + 8], LoadU32(&b[RecordC(b) + 8]) - 4); }, true, kReads, kReads,
       kExistsOnly},
      {"data cut off", [](Bytes& b) { b.resize(b.size() - 1); }, true, kReads, kReads, kExistsOnly},
      {"unknown method reads as stored", [](Bytes& b) { b[RecordOf(b, 1) + 20] = 7; }, true, kReads, kReads,
       kReads},
      {"itemOffset past the end", [](Bytes& b) { StoreU64(&b[Entry(1) + 8], 0x7FFFFF00u); }, true, kReads,
       kAbsent, kReads},
      {"itemOffset with a high half",
       [](Bytes& b) { StoreU64(&b[Entry(1) + 8], RecordOf(b, 1) | (7ull << 32)); }, true, kReads, kReads,
       kReads},
      {"entry pointing at another record", [](Bytes& b) { StoreU64(&b[Entry(1) + 8], RecordOf(b, 0)); }, true,
       kReads, kAbsent, kReads},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    c.damage(bytes);
    WriteLogical(path, bytes);
    Store store;
    ASSERT_EQ(store.Open(path, true), c.opens) << c.what;
    if (!c.opens) continue;
    store.Names();
    ExpectOutcome(store, "a.txt", kA, c.a, c.what);
    ExpectOutcome(store, "b.png", kB, c.b, c.what);
    ExpectOutcome(store, "c.txt", kC, c.c, c.what);
  }
}

// A store opened for writing whose chain was damaged: the item added then must be found again after
// reopening, and no item the reader could reach before is lost from the chain.
TEST(DamagedChain, AddingKeepsEveryReachableItem) {
  struct ChainCase {
    const char* what;
    std::function<void(Bytes&)> damage;
    Outcome a, b, c;
  };
  const ChainCase cases[] = {
      {"first block cut short", [](Bytes& b) { b.resize(35 + 10); }, kAbsent, kAbsent, kAbsent},
      {"last nextBlock cut short", [](Bytes& b) { b.resize(NextBlock(b, NextBlock(b, 35)) + 16 + 3); },
       kReads, kReads, kAbsent},
      {"chain out of offset order",
       [](Bytes& b) {
         const size_t second = NextBlock(b, 35), third = NextBlock(b, second);
         StoreU64(&b[35 + 16], third);
         StoreU64(&b[third + 16], second);
         StoreU64(&b[second + 16], 0);
       },
       kReads, kReads, kReads},
      {"chain into the file header",
       [](Bytes& b) {
         std::fill(&b[35], &b[51], 0);  // a removed, so the bytes from 20 read as a free entry
         StoreU64(&b[51], 20);
       },
       kAbsent, kAbsent, kAbsent},
      {"chain into the first block", [](Bytes& b) { StoreU64(&b[51], 43); }, kReads, kAbsent, kAbsent},
  };
  for (const ChainCase& c : cases) {
    TempFolder folder;
    const fs::path path = folder.File(L"chain.store");
    ASSERT_NO_FATAL_FAILURE(CreateChainStore(path));
    Bytes bytes = ReadLogical(path);
    c.damage(bytes);
    WriteLogical(path, bytes);
    {
      Store store;
      ASSERT_TRUE(store.Open(path)) << c.what;
      ASSERT_TRUE(store.Add("d", "added later")) << c.what;
    }
    Store store;
    ASSERT_TRUE(store.Open(path, true)) << c.what;
    ExpectOutcome(store, "d", "added later", kReads, c.what);
    ExpectOutcome(store, "a", ChainItem("a"), c.a, c.what);
    ExpectOutcome(store, "b", ChainItem("b"), c.b, c.what);
    ExpectOutcome(store, "c", ChainItem("c"), c.c, c.what);
  }
}

// A store of one block whose nextBlock the end of the file cuts off after 0, 4 or 7 of its 8 bytes: it
// opens with that block as the last one. The item added into its free slot must not sit in the cut
// field, where the link to the block of the next item goes.
TEST(DamagedChain, CutNextBlockOfTheLastBlockStaysFree) {
  for (size_t present : {0u, 4u, 7u}) {
    TempFolder folder;
    const fs::path path = folder.File(L"cut.store");
    FSNS::fileHeader_t header;
    header.blockEntries = 1;
    Bytes bytes(35 + 16 + present, 0);
    FSNS::EncodeFileHeader(header, bytes.data());
    std::fill(bytes.begin() + 51, bytes.end(), 0xAB);  // what is left of the field cannot be read
    WriteLogical(path, bytes);
    {
      Store store;
      ASSERT_TRUE(store.Open(path)) << present;
      ASSERT_TRUE(store.Add("a.txt", "first item")) << present;
      const Bytes added = ReadLogical(path);
      EXPECT_EQ(LoadU64(&added[51]), 0u) << present << ": the block ends the chain, now on disk too";
      EXPECT_EQ(LoadU64(&added[35 + 8]), 59u) << present << ": the record follows the whole field";
      ASSERT_TRUE(store.Add("b.txt", "second item")) << present;
      EXPECT_EQ(store.Read("a.txt"), "first item") << present;
      EXPECT_EQ(store.Read("b.txt"), "second item") << present;
    }
    Store reopened;
    ASSERT_TRUE(reopened.Open(path, true)) << present;
    EXPECT_EQ(reopened.Names().size(), 2u) << present;
    EXPECT_EQ(reopened.Read("a.txt"), "first item") << present;
    EXPECT_EQ(reopened.Read("b.txt"), "second item") << present;
  }
}

// The chain's last whole block links to a block that the end of the file cuts off. An item added into a
// free slot is appended where that block would lie: no later open may read a block out of its bytes, and
// no link may be written into them.
TEST(DamagedChain, AnItemAppendedWhereACutOffBlockLayStaysIntact) {
  TempFolder folder;
  const fs::path path = folder.File(L"cut.store");
  ASSERT_NO_FATAL_FAILURE(CreateChainStore(path));
  Bytes bytes = ReadLogical(path);
  const size_t third = NextBlock(bytes, NextBlock(bytes, 35));
  std::fill(&bytes[35], &bytes[51], 0);  // a's slot free
  bytes.resize(third + 5);               // the block of c cut inside its entry
  WriteLogical(path, bytes);
  {
    Store store;
    ASSERT_TRUE(store.Open(path));
    ASSERT_TRUE(store.Add("d", "taken into a's slot"));
  }
  {
    Store store;
    ASSERT_TRUE(store.Open(path));
    ASSERT_TRUE(store.Add("e", "needs a block of its own"));
  }
  Store store;
  ASSERT_TRUE(store.Open(path, true));
  EXPECT_EQ(store.Read("d"), "taken into a's slot");
  EXPECT_EQ(store.Read("e"), "needs a block of its own");
  EXPECT_EQ(store.Read("b"), ChainItem("b"));
  EXPECT_FALSE(store->Exists("c"));
  EXPECT_EQ(store.Names().size(), 3u);
}

// A header block that shares bytes with a readable item's record is never written: an entry or a link
// there would change that item. The store holds a.png (200 bytes stored as is) and b.txt in a block of two
// entries; each row damages it so that a block lies inside a record. A chain whose last link leads into a
// record reads the record's bytes as a block: when that block holds no entry of an item (a link torn on
// its way to a new block leaves one), the chain is cut in front of it and the store takes adds; otherwise
// it takes none, as Compact already treats it. Entries in other blocks can still be removed.
TEST(DamagedChain, ABlockInsideARecordIsNeverWritten) {
  constexpr size_t kDataOfA = 35 + 40 + 24 + 6;  // behind block 1 and a.png's header
  constexpr size_t kRecordB = kDataOfA + 200;
  constexpr size_t kLink = 35 + 2 * 16;  // block 1's nextBlock
  const auto entryAt = [](std::string& data, size_t at, uint32_t nameCrc, uint64_t itemOffset) {
    FSNS::headerBlockInfo_t entry;
    entry.nameCrc = nameCrc;
    entry.itemOffset = itemOffset;
    FSNS::EncodeEntry(entry, reinterpret_cast<uint8_t*>(&data[at]));
  };
  // a.png's data with a block read out of its bytes 16 to 56, entry 0 set.
  const auto withEntry = [&](uint32_t nameCrc, uint64_t itemOffset) {
    std::string data(200, '\0');
    entryAt(data, 16, nameCrc, itemOffset);
    return data;
  };
  // a.png's data beginning with what reads as a whole record "x" of no data bytes, and a block at its
  // bytes 32 to 72 whose entry 0 names that record under a hash not its own.
  std::string recordBelowTheBlock(200, '\0');
  {
    FSNS::itemHeader_t x;
    x.headerSize = 24 + 2;
    FSNS::EncodeItemHeader(x, reinterpret_cast<uint8_t*>(&recordBelowTheBlock[0]));
    recordBelowTheBlock[24] = 'x';
    entryAt(recordBelowTheBlock, 32, 0x1234, kDataOfA);
  }
  const auto linkInto = [](size_t at) { return [at](Bytes& b) { StoreU64(&b[kLink], at); }; };
  // A third item, e.txt, in a second block as AddItem appends them; then a.png's storedSize grown so that
  // its record reaches over b.txt's record and the whole second block.
  const auto aOverTheSecondBlock = [](Bytes& b) {
    const size_t block2 = b.size();
    StoreU64(&b[kLink], block2);
    b.resize(block2 + 40, 0);
    FSNS::headerBlockInfo_t e;
    e.nameCrc = FSNS::NameCrc("e.txt");
    e.itemOffset = b.size();
    FSNS::EncodeEntry(e, &b[block2]);
    FSNS::itemHeader_t header;
    header.headerSize = 24 + 6;
    header.storedSize = header.originalSize = 3;
    header.method = FSNS::ITEM_STORED;
    const size_t at = b.size();
    b.resize(at + 33, 0);
    FSNS::EncodeItemHeader(header, &b[at]);
    std::copy_n("e.txt\0eee", 9, &b[at + 24]);
    StoreU32(&b[RecordOf(b, 0) + 8], static_cast<uint32_t>(block2 + 40 - kDataOfA));
  };
  struct Case {
    const char* what;
    std::string dataOfA;
    std::function<void(Bytes&)> damage;
    bool takesAdds;
    std::vector<std::string> names;  // after b.txt was removed and c.txt and d.txt added, if they were
  } cases[] = {
      {"free entries", std::string(200, '\0'), linkInto(kDataOfA + 16), true, {"a.png", "c.txt", "d.txt"}},
      // The record nearest below the block is unreadable; a.png, further below, still reaches into it.
      {"an entry of nothing just below",
       withEntry(0x1234, kDataOfA + 8),
       linkInto(kDataOfA + 16),
       true,
       {"a.png", "c.txt", "d.txt"}},
      {"an entry of b.txt",
       withEntry(FSNS::NameCrc("b.txt"), kRecordB),
       linkInto(kDataOfA + 16),
       false,
       {"a.png", "b.txt"}},
      // Nearest below the block is a record that ends before it, inside a.png's data, which reaches on.
      {"a record just below the block",
       recordBelowTheBlock,
       linkInto(kDataOfA + 32),
       true,
       {"a.png", "c.txt", "d.txt"}},
      // Nearest below the second block is b.txt's record, which a.png's overlaps and reaches past.
      {"a record over another and a block further up",
       std::string(200, 'a'),
       aOverTheSecondBlock,
       false,
       {"a.png", "e.txt"}},
  };
  const std::map<std::string, std::string> added = {{"c.txt", "goes into a block of its own"},
                                                    {"d.txt", "and so does this one"}};
  for (const Case& c : cases) {
    TempFolder folder;
    const fs::path path = folder.File(L"overlap.store");
    {
      Store store;
      ASSERT_TRUE(store.Create(path, 2));
      ASSERT_TRUE(store.Add("a.png", c.dataOfA));
      ASSERT_TRUE(store.Add("b.txt", "bee"));
    }
    Bytes bytes = ReadLogical(path);
    ASSERT_EQ(RecordOf(bytes, 1), kRecordB);
    c.damage(bytes);
    WriteLogical(path, bytes);
    std::map<std::string, std::string> before;  // what every item reads before the changes
    {
      Store store;
      ASSERT_TRUE(store.Open(path, true));
      for (const std::string& name : store.Names()) {
        if (const auto read = store.Read(name)) before[name] = *read;
      }
    }
    {
      Store store;
      ASSERT_TRUE(store.Open(path));
      EXPECT_TRUE(store->RemoveItem("b.txt")) << c.what << ": its entry lies in block 1";
      for (const auto& [name, data] : added) EXPECT_EQ(store.Add(name, data), c.takesAdds) << c.what;
    }
    Store store;
    ASSERT_TRUE(store.Open(path, true));
    std::vector<std::string> names = store.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names) << c.what;
    for (const std::string& name : names) {
      const auto data = added.find(name);
      EXPECT_EQ(store.Read(name), data != added.end() ? data->second : before[name])
          << c.what << ": " << name;
    }
  }
}

// An entry whose offset lies in front of the end of the first block (a torn entry write can leave one)
// names no record: what reads as one at offset 20 is the header's blockEntries and the first block's
// bytes. The entry stays listed, never opens, and keeps no change from being written.
TEST(StrayEntry, AnEntryIntoTheFileHeaderBlocksNoChange) {
  TempFolder folder;
  const fs::path path = folder.File(L"stray.store");
  {
    Store store;
    ASSERT_TRUE(store.Create(path));
    ASSERT_TRUE(store.Add("a.txt", "first"));
    ASSERT_TRUE(store.Add("b.png", "bee"));
  }
  Bytes bytes = ReadLogical(path);
  StoreU64(&bytes[Entry(2) + 8], 20);
  WriteLogical(path, bytes);
  {
    Store store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.Names().size(), 3u);
    EXPECT_TRUE(store.Add("c.txt", "added"));
    EXPECT_TRUE(store->RemoveItem("a.txt"));
  }
  Store store;
  ASSERT_TRUE(store.Open(path, true));
  std::vector<std::string> names = store.Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"", "b.png", "c.txt"})) << "the stray entry reads no name";
  EXPECT_FALSE(store->Exists(""));
  EXPECT_FALSE(store->Exists("a.txt"));
  EXPECT_EQ(store.Read("b.png"), "bee");
  EXPECT_EQ(store.Read("c.txt"), "added");
}

// Every byte of a small store overwritten in turn: whatever the result, reading, listing, changing and
// compacting the store stay safe.
TEST_F(DamagedStoreTest, NoSingleByteDamageBreaksTheEngine) {
  {
    Store store;
    ASSERT_TRUE(store.Create(path, 2));
    ASSERT_TRUE(store.Add("a.txt", "aaaaaaaaaaaaaaaa"));
    ASSERT_TRUE(store.Add("b.png", "bb"));
    ASSERT_TRUE(store.Add("c", "c"));
  }
  const Bytes good = ReadLogical(path);
  for (size_t i = 0; i < good.size(); ++i) {
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, static_cast<uint8_t>(good[i] ^ 0x10)}) {
      Bytes bytes = good;
      bytes[i] = value;
      WriteLogical(path, bytes);
      Store store;
      if (!store.Open(path, false)) continue;
      for (const std::string& name : store.Names()) store.Read(name);
      for (const char* name : {"a.txt", "b.png", "c"}) store.Read(name);
      store->RemoveItem("b.png");
      store.Add("d", "dd");
      store->Compact();
      for (const std::string& name : store.Names()) store.Read(name);
    }
  }
  SUCCEED();
}

}  // namespace
