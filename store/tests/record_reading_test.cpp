// How much of a record the engine reads to check a name, and that what it finds is the same whatever the
// length of the header.
#include <gtest/gtest.h>

#include <functional>

#include "base/unique_release_ptr.h"
#include "store/tests/store_test_support.h"
#include "store/tests/stream_store.h"
#include "testsupport/noise.h"

namespace {

using namespace store_test;
using Bytes = std::vector<uint8_t>;

// A store of one block whose entries all lie under crc and point at the one record behind the block.
// The record's header holds headerTail after its fixed fields (the name, its NUL and whatever else); the
// data, stored as is, follow.
Bytes OneRecordStore(uint16_t entries, uint32_t crc, const std::string& headerTail, const std::string& data) {
  FSNS::fileHeader_t header;
  header.blockEntries = entries;
  const size_t record = 35 + 16 * size_t{entries} + 8;
  Bytes b(record + 24 + headerTail.size() + data.size(), 0);
  FSNS::EncodeFileHeader(header, b.data());
  for (size_t i = 0; i < entries; ++i) {
    FSNS::StoreU32(&b[35 + 16 * i], crc);
    FSNS::StoreU64(&b[35 + 16 * i + 8], record);
  }
  FSNS::itemHeader_t item;
  item.headerSize = static_cast<uint32_t>(24 + headerTail.size());
  item.storedSize = item.originalSize = static_cast<uint32_t>(data.size());
  FSNS::EncodeItemHeader(item, &b[record]);
  std::copy(headerTail.begin(), headerTail.end(), b.begin() + record + 24);
  std::copy(data.begin(), data.end(), b.begin() + record + 24 + headerTail.size());
  return b;
}

// 64 entries under the hash of "wanted", all at one record named "decoy" whose header fills 256 KB:
// each candidate may cost its name, never its header.
TEST(RecordReading, CandidatesCostTheirNameNotTheirHeader) {
  constexpr uint32_t kHeader = 256 * 1024;
  constexpr int64_t kPerCandidate = 128;
  TempFolder folder;
  const fs::path path = folder.File(L"hostile.store");
  WriteLogical(path,
               OneRecordStore(64, FSNS::NameCrc("wanted"), "decoy" + std::string(kHeader - 29, '\0'), "d"));
  WatchedStore store;
  ASSERT_TRUE(store.Open(path, false));
  IFileContentItem* item = nullptr;
  const struct {
    const char* what;
    std::function<void()> run;
  } calls[] = {
      {"Exists", [&] { EXPECT_FALSE(store.Exists("wanted")); }},
      {"OpenItem", [&] { EXPECT_FALSE(store.OpenItem("wanted", &item)); }},
      {"RemoveItem", [&] { EXPECT_FALSE(store.RemoveItem("wanted")); }},
      {"listing",
       [&] {
         IFileItemEnum* opened = nullptr;
         store.CreateEnum(&opened);
         const pravik::UniqueReleasePtr<IFileItemEnum> names(opened);
         for (; !names->IsEnd(); names->Next()) EXPECT_STREQ(names->GetName(), "decoy");
       }},
      {"Compact", [&] { store.Compact(); }},  // entries sharing a record: left alone
  };
  for (const auto& call : calls) {
    const int64_t before = store.stream().bytesRead;
    call.run();
    EXPECT_LE(store.stream().bytesRead - before, 64 * kPerCandidate) << call.what;
  }
}

// A small item is one positioning call and two reads: its header with the name, then its data, which
// directly follow in the C runtime's buffer.
TEST(RecordReading, SmallItemIsOneSeekAndTwoReads) {
  TempFolder folder;
  const fs::path path = folder.File(L"small.store");
  {
    Store store;
    ASSERT_TRUE(store.Create(path));
    ASSERT_TRUE(store.Add("rules.json", Text(300)));
    ASSERT_TRUE(store.Add("logo.png", "stored as is"));
  }
  WatchedStore store;
  ASSERT_TRUE(store.Open(path, true));
  for (const char* name : {"rules.json", "logo.png"}) {
    const int seeks = store.stream().seeks, reads = store.stream().reads;
    IFileContentItem* opened = nullptr;
    ASSERT_TRUE(store.OpenItem(name, &opened)) << name;
    const pravik::UniqueReleasePtr<IFileContentItem> item(opened);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(store.stream().seeks - seeks, 1) << name;
    EXPECT_EQ(store.stream().reads - reads, 2) << name;
  }
}

TEST(RecordReading, LongHeadersGiveTheSameResults) {
  const std::string longName = std::string(5000, 'n') + ".png";
  const std::string padding(100, '\0');
  const struct {
    const char* what;
    std::string hashed;  // the name whose hash the entry carries
    std::string headerTail;
    bool found;          // by the hashed name
    std::string listed;  // the name the listing gives; empty for an unreadable record
  } cases[] = {
      {"exact header", "x.png", std::string("x.png\0", 6), true, "x.png"},
      {"padding behind the name", "x.png", std::string("x.png\0", 6) + padding, true, "x.png"},
      {"bytes behind the name", "x.png", std::string("x.png\0junk\0", 11), true, "x.png"},
      {"last byte not NUL", "x.png", std::string("x.png\0", 6) + padding + "z", false, ""},
      {"longer stored name", "x.png", std::string("x.pngX\0", 7), false, "x.pngX"},
      {"shorter stored name", "x.png", std::string("x.pn\0", 5), false, "x.pn"},
      {"name longer than a read ahead", longName, longName + '\0', true, longName},
      {"long name, padded", longName, longName + '\0' + padding, true, longName},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const fs::path path = folder.File(L"long.store");
    WriteLogical(path, OneRecordStore(1, FSNS::NameCrc(c.hashed.c_str()), c.headerTail, "payload"));
    Store store;
    ASSERT_TRUE(store.Open(path, true)) << c.what;
    EXPECT_EQ(store->Exists(c.hashed.c_str()), c.found) << c.what;
    EXPECT_EQ(store.Read(c.hashed), c.found ? std::optional<std::string>("payload") : std::nullopt) << c.what;
    EXPECT_EQ(store.Names(), std::vector<std::string>{c.listed}) << c.what;
  }
}

// A header far longer than the bytes read with its start: the pass looks at its last byte on its own.
// Before the first append, the entry of a record whose data run past the end of the file is freed when
// the record is readable, and listed on when it is not.
TEST(RecordReading, FirstChangeLooksAtTheLastByteOfLongHeaders) {
  const std::string longName = std::string(5000, 'n') + ".png";
  const struct {
    const char* what;
    std::string headerTail;
    bool freed;
  } cases[] = {
      {"readable", longName + '\0', true},
      {"last byte not NUL", longName + '\0' + "z", false},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const fs::path path = folder.File(L"long.store");
    Bytes bytes = OneRecordStore(1, FSNS::NameCrc(longName.c_str()), c.headerTail, "payload");
    FSNS::StoreU32(&bytes[35 + 24 + 8], 1000);  // storedSize: the data run past the end
    WriteLogical(path, bytes);
    {
      Store store;
      ASSERT_TRUE(store.Open(path)) << c.what;
      ASSERT_TRUE(store.Add("new.txt", "new")) << c.what;
    }
    Store store;
    ASSERT_TRUE(store.Open(path, true)) << c.what;
    EXPECT_EQ(store.Names().size(), c.freed ? 1u : 2u) << c.what;
    EXPECT_EQ(store.Read("new.txt"), "new") << c.what;
  }
}

// The first change after Open reads how far every record reaches, in one pass: records that lie close
// together come in one large read, so its reads do not grow with the items, nor with the blocks.
TEST(RecordReading, FirstChangeReadsCloseRecordsTogether) {
  constexpr int kItems = 200;
  constexpr int kBlocks = 10;
  TempFolder folder;
  const fs::path path = folder.File(L"many.store");
  {
    Store store;
    ASSERT_TRUE(store.Create(path, kItems / kBlocks));
    for (int i = 0; i < kItems; ++i) ASSERT_TRUE(store.Add("item" + std::to_string(i) + ".txt", Text(100)));
  }
  const struct {
    const char* what;
    std::function<bool(WatchedStore&)> change;
  } changes[] = {
      {"AddItem", [](WatchedStore& store) { return store.AddItem("new.txt", "new", 3); }},
      {"RemoveItem", [](WatchedStore& store) { return store.RemoveItem("item107.txt"); }},
      {"ReplaceItem", [](WatchedStore& store) { return store.ReplaceItem("item107.txt", "new", 3); }},
  };
  for (const auto& c : changes) {
    WatchedStore store;
    ASSERT_TRUE(store.Open(path, false)) << c.what;
    const int reads = store.stream().reads;
    ASSERT_TRUE(c.change(store)) << c.what;
    EXPECT_LE(store.stream().reads - reads, 4) << c.what;
  }
}

// Records far apart are read one by one, without the bytes between them: the pass over a store of large
// items reads their fixed fields and names, not their data.
TEST(RecordReading, FirstChangeSkipsTheDataOfLargeItems) {
  constexpr int kItems = 20;
  TempFolder folder;
  const fs::path path = folder.File(L"large.store");
  {
    Store store;
    ASSERT_TRUE(store.Create(path, 4));
    for (int i = 0; i < kItems; ++i) {
      ASSERT_TRUE(store.Add("item" + std::to_string(i) + ".png", pravik_test::Noise(20000, i + 1)));
    }
  }
  WatchedStore store;
  ASSERT_TRUE(store.Open(path, false));
  const int64_t before = store.stream().bytesRead;
  ASSERT_TRUE(store.AddItem("new.txt", "new", 3));
  EXPECT_LE(store.stream().bytesRead - before, kItems * 128);
}

}  // namespace
