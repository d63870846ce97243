// The bytes the engine leaves on disk.
#include <gtest/gtest.h>

#include "store/tests/store_test_support.h"

namespace {

using namespace store_test;
using FSNS::LoadU32;
using FSNS::LoadU64;

// An empty store is only its 24-byte file header and 11 more bytes; no header block exists before
// the first add.
TEST(StoreLayout, FreshStoreIsHeaderAndExtraOnly) {
  TempFolder folder;
  const fs::path path = folder.File(L"new.store");
  {
    Store store;
    ASSERT_TRUE(store.Create(path));
    EXPECT_FALSE(store->Exists("anything"));
    EXPECT_TRUE(store.Names().empty());
  }
  // The scope closed the store, so this is the size it leaves.
  EXPECT_EQ(fs::file_size(path), 35u);
  Store reopened;
  ASSERT_TRUE(reopened.Open(path));
  EXPECT_TRUE(reopened.Names().empty());
}

TEST(StoreLayout, WorkedExampleByteForByte) {
  TempFolder folder;
  const fs::path path = folder.File(L"version2");
  const std::string content = Text(300);
  {
    Store store;
    ASSERT_TRUE(store.Create(path, 50));
    ASSERT_TRUE(store.Add("update.xml", content));
  }
  // Raw bytes, with the nibble exchange still applied, so the header is checked exactly as stored.
  const std::vector<uint8_t> stored = ReadStored(path);
  const std::vector<uint8_t> storedHeader = {0x01, 0x72, 0x00, 0x00, 0x17, 0x96, 0x27, 0x67,
                                             0x56, 0x87, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                             0x36, 0x00, 0x46, 0x00, 0x23, 0x00, 0x00, 0x00};
  ASSERT_GT(stored.size(), 878u);
  EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.begin() + 24), storedHeader);
  EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 24, stored.begin() + 35), std::vector<uint8_t>(11, 0));

  // In logical bytes each 16-byte entry holds the name CRC, a padding word and an 8-byte record
  // offset.
  const std::vector<uint8_t> b = ReadLogical(path);
  EXPECT_EQ(LoadU32(&b[35]), FSNS::NameCrc("update.xml"));
  EXPECT_EQ(LoadU32(&b[39]), 0u);
  // Fifty 16-byte entries and an 8-byte link make an 808-byte block, so the record starts at 35 +
  // 808 = 843.
  EXPECT_EQ(LoadU64(&b[43]), 843u);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 51, b.begin() + 843), std::vector<uint8_t>(792, 0))
      << "entries 1 to 49 and nextBlock are zero";
  // Record header: its size 35 (24 bytes plus the NUL-ended 11-byte name), stored size at 851,
  // original size at 859; data follows at 878.
  const uint32_t storedSize = LoadU32(&b[851]);
  EXPECT_EQ(LoadU32(&b[843]), 35u);
  EXPECT_EQ(LoadU32(&b[847]), 0u);
  EXPECT_EQ(b.size(), 878u + storedSize);
  EXPECT_EQ(LoadU32(&b[859]), 300u);
  EXPECT_EQ(b[863], 2);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 864, b.begin() + 867), std::vector<uint8_t>(3, 0));
  EXPECT_EQ(std::string(b.begin() + 867, b.begin() + 878), std::string("update.xml", 11));
  FSNS::ItemBytes inflated;
  ASSERT_TRUE(FSNS::ZlibDecompress(&b[878], storedSize, 300, inflated));
  EXPECT_EQ(std::string(inflated.data(), inflated.size()), content);
}

TEST(StoreLayout, FiftyFirstItemAppendsALinkedBlock) {
  TempFolder folder;
  const fs::path path = folder.File(L"full.store");
  uint64_t lengthBefore = 0;
  {
    Store store;
    ASSERT_TRUE(store.Create(path, 50));
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(store.Add("item" + std::to_string(i), "x"));
    lengthBefore = fs::file_size(path);
    ASSERT_TRUE(store.Add("item50", "y"));
  }
  const std::vector<uint8_t> b = ReadLogical(path);
  // Block 1's link lies after its 50 entries, at 35 + 800 = 835, and names the old end of the
  // file.
  EXPECT_EQ(LoadU64(&b[835]), lengthBefore) << "block 1 links the new block";
  EXPECT_EQ(LoadU32(&b[lengthBefore]), FSNS::NameCrc("item50"));
  // The new block is 808 bytes long and its record sits right behind it.
  EXPECT_EQ(LoadU64(&b[lengthBefore + 8]), lengthBefore + 808) << "the record follows the new block";
  // Its own link stays zero: it is the last block.
  EXPECT_EQ(LoadU64(&b[lengthBefore + 800]), 0u);

  Store store;
  ASSERT_TRUE(store.Open(path));
  EXPECT_EQ(store.Names().size(), 51u);
  EXPECT_EQ(store.Read("item50"), "y");
  // A freed slot in the first block is taken again; the file still grows by the new record only.
  ASSERT_TRUE(store->RemoveItem("item7"));
  const uint64_t length = fs::file_size(path);
  ASSERT_TRUE(store.Add("again", "z"));
  const std::vector<uint8_t> after = ReadLogical(path);
  // The freed slot 7, at 35 + 16 * 7 = 147, now names the new item, whose record starts at the old
  // file end.
  EXPECT_EQ(LoadU32(&after[35 + 16 * 7]), FSNS::NameCrc("again"));
  EXPECT_EQ(LoadU64(&after[35 + 16 * 7 + 8]), length);
  EXPECT_GT(after.size(), length);
}

TEST(StoreLayout, RemoveKeepsThePaddingWordAndTheDeadRecord) {
  TempFolder folder;
  const fs::path path = folder.File(L"pad.store");
  {
    Store store;
    ASSERT_TRUE(store.Create(path, 4));
    ASSERT_TRUE(store.Add("a.png", "payload"));
  }
  std::vector<uint8_t> b = ReadLogical(path);
  // Offset 39 is the padding word between the first entry's CRC and its offset.
  FSNS::StoreU32(&b[39], 0xCAFE);  // a padding word written by someone else
  WriteLogical(path, b);
  {
    Store store;
    ASSERT_TRUE(store.Open(path));
    ASSERT_TRUE(store->RemoveItem("a.png"));
    EXPECT_FALSE(store->RemoveItem("a.png"));
  }
  const std::vector<uint8_t> after = ReadLogical(path);
  // Removal zeroes the CRC and the offset only; padding, file length and the dead record stay.
  EXPECT_EQ(LoadU32(&after[35]), 0u);
  EXPECT_EQ(LoadU32(&after[39]), 0xCAFEu);
  EXPECT_EQ(LoadU64(&after[43]), 0u);
  EXPECT_EQ(after.size(), b.size());
  EXPECT_NE(std::string(after.begin(), after.end()).find("payload"), std::string::npos);
}

}  // namespace
