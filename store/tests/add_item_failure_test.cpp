// Adds that do not reach the file whole: a full disk behind the C runtime's buffer, a device that loses the
// entry written last, and a link to a new block that only partly reached the file. An add reports success
// only for an item that a reopened store lists and reads, and a store left with a torn link keeps taking
// adds.
#include <gtest/gtest.h>

#include <functional>

#include "store/tests/store_test_support.h"
#include "store/tests/stream_store.h"
#include "testsupport/noise.h"

namespace {

using namespace store_test;

using pravik_test::Noise;  // a record as long as its data

using Adder = std::function<bool(WatchedStore&, const std::string&, const std::string&)>;

// A disk that is full at the store's length: the new record stays in the runtime's buffer until the
// flush fails. Whether the item needs a free slot or a new block, the add reports false and leaves
// nothing that a reopened store lists.
void ExpectAFullDiskRefusesTheAdd(const Adder& add) {
  for (uint16_t entries : {2, 1}) {  // a free slot in the block, or a new block needed
    TempFolder folder;
    const fs::path path = folder.File(L"full.store");
    {
      Store store;
      ASSERT_TRUE(store.Create(path, entries));
      ASSERT_TRUE(store.Add("a.txt", "first"));
    }
    const auto length = static_cast<int64_t>(fs::file_size(path));
    {
      WatchedStore store;
      ASSERT_TRUE(store.Open(path, false));
      store.stream().sizeLimit = length;
      EXPECT_FALSE(add(store, "new.png", Noise(300, 1))) << entries;
      EXPECT_GE(store.stream().failedFlushes, 1) << entries;
      EXPECT_FALSE(store.Exists("new.png")) << entries;
    }
    Store reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.Names(), std::vector<std::string>{"a.txt"}) << entries;
    EXPECT_EQ(reopened.Read("a.txt"), "first") << entries;
    ASSERT_TRUE(reopened.Add("later.txt", "fits now")) << entries;
    EXPECT_EQ(reopened.Read("later.txt"), "fits now") << entries;
  }
}

TEST(FullDisk, AddItemReportsTheRecordThatDidNotReachTheFile) {
  ExpectAFullDiskRefusesTheAdd([](WatchedStore& store, const std::string& name, const std::string& data) {
    return store.AddItem(name.c_str(), data.data(), static_cast<int32_t>(data.size()));
  });
}

// The updater's WriteItem stores through ReplaceItem; a name not yet present is added.
TEST(FullDisk, WriteItemOfANewNameReportsTheRecordThatDidNotReachTheFile) {
  ExpectAFullDiskRefusesTheAdd([](WatchedStore& store, const std::string& name, const std::string& data) {
    return store.ReplaceItem(name.c_str(), data.data(), static_cast<int32_t>(data.size()));
  });
}

// A device that fails for writes into the bytes the file already holds: an add's record is appended, but
// the entry, written in place last, never reaches the file, nor does the entry a remove clears, and only
// the flush after it tells. The change reports false, and the store, in memory and reopened, holds what it
// held before.
TEST(FailingDevice, AnEntryThatDoesNotReachTheFileFailsTheChange) {
  const struct {
    const char* what;
    const char* name;
    Adder change;
  } changes[] = {
      {"AddItem into a free slot", "new.txt",
       [](WatchedStore& store, const std::string& name, const std::string& data) {
         return store.AddItem(name.c_str(), data.data(), static_cast<int32_t>(data.size()));
       }},
      {"ReplaceItem", "a.txt",
       [](WatchedStore& store, const std::string& name, const std::string& data) {
         return store.ReplaceItem(name.c_str(), data.data(), static_cast<int32_t>(data.size()));
       }},
      {"RemoveItem", "a.txt",
       [](WatchedStore& store, const std::string& name, const std::string&) {
         return store.RemoveItem(name.c_str());
       }},
  };
  for (const auto& c : changes) {
    TempFolder folder;
    const fs::path path = folder.File(L"failing.store");
    {
      Store store;
      ASSERT_TRUE(store.Create(path, 2));
      ASSERT_TRUE(store.Add("a.txt", "first"));
    }
    const auto length = static_cast<int64_t>(fs::file_size(path));
    {
      WatchedStore store;
      ASSERT_TRUE(store.Open(path, false)) << c.what;
      store.stream().failsBelow = length;
      EXPECT_FALSE(c.change(store, c.name, "second")) << c.what;
      EXPECT_GE(store.stream().failedFlushes, 1) << c.what;
      store.stream().failsBelow = -1;
      EXPECT_FALSE(store.Exists("new.txt")) << c.what;
      EXPECT_EQ(ReadItem(store, "a.txt"), "first") << c.what;
    }
    Store reopened;
    ASSERT_TRUE(reopened.Open(path)) << c.what;
    EXPECT_EQ(reopened.Names(), std::vector<std::string>{"a.txt"}) << c.what;
    EXPECT_EQ(reopened.Read("a.txt"), "first") << c.what;
    ASSERT_TRUE(reopened.Add("later.txt", "fits now")) << c.what;
    EXPECT_EQ(reopened.Read("later.txt"), "fits now") << c.what;
  }
}

// Four items of 20,000 bytes fill the one block of four entries, so the fifth needs a new block at an
// offset of three bytes: a link torn after two of its bytes names a place inside the first item's data.
class TornLinkTest : public ::testing::Test {
 protected:
  static constexpr uint16_t kEntries = 4;
  static constexpr size_t kLink = 35 + 16 * kEntries;
  static constexpr int64_t kBlockSize = 16 * kEntries + 8;

  void SetUp() override {
    Store store;
    ASSERT_TRUE(store.Create(path, kEntries));
    for (int i = 0; i < kEntries; ++i) ASSERT_TRUE(store.Add(Name(i), Noise(20000, i + 1)));
  }
  static std::string Name(int i) { return "item" + std::to_string(i) + ".png"; }

  void ExpectItTakesAddsAndReadsEverything(const std::string& what) {
    {
      Store store;
      ASSERT_TRUE(store.Open(path)) << what;
      ASSERT_TRUE(store.Add("later.txt", "added after the tear")) << what;
      ASSERT_TRUE(store.Add("later2.png", "and another")) << what;
    }
    Store store;
    ASSERT_TRUE(store.Open(path, true)) << what;
    for (int i = 0; i < kEntries; ++i) EXPECT_EQ(store.Read(Name(i)), Noise(20000, i + 1)) << what;
    EXPECT_EQ(store.Read("later.txt"), "added after the tear") << what;
    EXPECT_EQ(store.Read("later2.png"), "and another") << what;
    EXPECT_EQ(store.Names().size(), kEntries + 2u) << what;
  }

  TempFolder folder;
  fs::path path = folder.File(L"torn.store");
};

// What a writer killed in the middle of the link leaves: the first bytes of the new block's offset over
// the 0 that ended the chain, with the new block written before (as now) or not yet (as before).
TEST_F(TornLinkTest, AStoreWithATornLinkTakesLaterAdds) {
  const std::vector<uint8_t> good = ReadLogical(path);
  const uint64_t newBlock = good.size();
  ASSERT_GE(newBlock, 0x10000u);
  ASSERT_GT(newBlock & 0xFFFF, kLink + 8) << "two bytes of the link name a place inside the records";
  for (bool blockWritten : {true, false}) {
    for (size_t torn = 1; torn < 8; ++torn) {
      std::vector<uint8_t> bytes = good;
      if (blockWritten) bytes.resize(bytes.size() + kBlockSize, 0);
      for (size_t i = 0; i < torn; ++i) bytes.at(kLink + i) = static_cast<uint8_t>(newBlock >> (8 * i));
      WriteLogical(path, bytes);
      ExpectItTakesAddsAndReadsEverything("block written " + std::to_string(blockWritten) + ", " +
                                          std::to_string(torn) + " bytes of the link");
    }
  }
}

// The disk takes the new block and only part of the link. The add reports false; the chain ends where it
// did as far as the file lets that be written (here not at all, as when the writer dies), and the store
// still takes adds.
TEST_F(TornLinkTest, ALinkThatDoesNotReachTheFileFailsTheAdd) {
  const std::vector<uint8_t> good = ReadLogical(path);
  for (int64_t torn = 0; torn < 8; ++torn) {
    WriteLogical(path, good);
    {
      WatchedStore store;
      ASSERT_TRUE(store.Open(path, false));
      store.stream().writeRoom = kBlockSize + torn;
      EXPECT_FALSE(store.AddItem("new.txt", "needs the new block", 19)) << torn;
      EXPECT_FALSE(store.Exists("new.txt")) << torn;
      EXPECT_EQ(store.stream().writeRoom, 0) << torn;
    }
    ExpectItTakesAddsAndReadsEverything(std::to_string(torn) + " bytes of the link");
  }
}

}  // namespace
