// A record whose header has no NUL at its end never opens. When that last byte lies in a header block, the
// store's own writes there (an entry, a link ended on disk) could put the NUL in, and an append behind the
// end could then complete data the header claims: a name that never opened would read bytes that are not
// its own. No change may make such a record readable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/tests/store_test_support.h"
#include "testsupport/noise.h"

namespace {

using namespace store_test;

using Bytes = std::vector<uint8_t>;

// Four entries a block. "lost.png" has its record right behind the first block and a header that runs
// into the second block, which starts behind its name.
constexpr uint16_t kEntries = 4;
constexpr size_t kBlockSize = 16 * kEntries + 8;
constexpr size_t kFirstBlock = 35;
constexpr size_t kLost = kFirstBlock + kBlockSize;
constexpr char kLostName[] = "lost.png";
constexpr size_t kSecondBlock = kLost + 24 + sizeof kLostName;
constexpr size_t kSecondLink = kSecondBlock + 16 * kEntries;
constexpr size_t kBehindTheSecondBlock = kSecondBlock + kBlockSize;

void PutEntry(Bytes& b, size_t block, int slot, const char* name, uint64_t itemOffset) {
  FSNS::headerBlockInfo_t entry;
  entry.nameCrc = FSNS::NameCrc(name);
  entry.itemOffset = itemOffset;
  FSNS::EncodeEntry(entry, &b[block + 16 * slot]);
}

// A record of data stored as is, appended to b.
void AppendRecord(Bytes& b, const char* name, const std::string& data) {
  FSNS::itemHeader_t header;
  header.headerSize = static_cast<uint32_t>(24 + std::string(name).size() + 1);
  header.storedSize = header.originalSize = static_cast<uint32_t>(data.size());
  const size_t at = b.size();
  b.resize(at + header.headerSize, 0);
  FSNS::EncodeItemHeader(header, &b[at]);
  std::copy_n(name, std::string(name).size(), &b[at + 24]);
  b.insert(b.end(), data.begin(), data.end());
}

enum class Shape {
  kOnTheDanglingLink,  // the header ends on the second block's link, which leads past the end of the file
  kOnAnItemsHash,      // the header ends on the hash of b.png's entry, slot 0 of the second block
};

// The store of the shape, with lost.png's entry in the first block, or (inSecondBlock 1 or 2) that many of
// its entries in the block its header runs into.
Bytes StoreBytes(Shape shape, int inSecondBlock) {
  Bytes b(kBehindTheSecondBlock, 0);
  FSNS::fileHeader_t fileHeader;
  fileHeader.blockEntries = kEntries;
  FSNS::EncodeFileHeader(fileHeader, b.data());
  FSNS::StoreU64(&b[kFirstBlock + 16 * kEntries], kSecondBlock);
  if (inSecondBlock == 0) PutEntry(b, kFirstBlock, 0, kLostName, kLost);
  for (int slot = 1; slot <= inSecondBlock; ++slot) PutEntry(b, kSecondBlock, slot, kLostName, kLost);
  const size_t lastByte = shape == Shape::kOnTheDanglingLink ? kSecondLink : kSecondBlock;
  FSNS::itemHeader_t lost;
  lost.headerSize = static_cast<uint32_t>(lastByte + 1 - kLost);
  lost.storedSize = lost.originalSize = 300;  // past the end of the file
  FSNS::EncodeItemHeader(lost, &b[kLost]);
  std::copy_n(kLostName, sizeof kLostName, &b[kLost + 24]);
  if (shape == Shape::kOnTheDanglingLink) {
    FSNS::StoreU64(&b[kSecondLink], 0x1234);
  } else {
    PutEntry(b, kSecondBlock, 0, "b.png", kBehindTheSecondBlock);
    AppendRecord(b, "b.png", "bee");
  }
  return b;
}

TEST(UnreadableRecord, NoChangeMakesAHeaderWithoutItsNulReadable) {
  const std::string added = pravik_test::Noise(300, 7);
  const struct {
    const char* what;
    Shape shape;
    int inSecondBlock;
    bool taken;  // whether the changes are made
  } cases[] = {
      {"ending on the dangling link", Shape::kOnTheDanglingLink, 0, true},
      {"ending on the hash of an item's entry", Shape::kOnAnItemsHash, 0, true},
      // The entry lies in the block the header runs into. Freed after every other entry, it no longer
      // names the record when the changes write there: they are taken, and lost.png stays lost.
      {"ending on the hash of an item's entry, in the same block", Shape::kOnAnItemsHash, 1, true},
      // Two there: whichever is freed first, the other still names the record when the first write lands
      // under its header. The block then takes no writes, and with b.png's entry the tail cannot be cut off.
      {"ending on the hash of an item's entry, twice in the same block", Shape::kOnAnItemsHash, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const fs::path path = folder.File(L"unreadable.store");
    const Bytes bytes = StoreBytes(c.shape, c.inSecondBlock);
    ASSERT_NE(bytes[c.shape == Shape::kOnTheDanglingLink ? kSecondLink : kSecondBlock], 0)
        << "the header's last byte is no NUL";
    WriteLogical(path, bytes);
    {
      Store store;
      ASSERT_TRUE(store.Open(path));
      ASSERT_FALSE(store->Exists(kLostName));
      if (c.shape == Shape::kOnAnItemsHash) {
        EXPECT_EQ(store->RemoveItem("b.png"), c.taken);
      }
      EXPECT_EQ(store.Add("new.png", added), c.taken);
      EXPECT_FALSE(store->Exists(kLostName));
    }
    Store store;
    ASSERT_TRUE(store.Open(path, true));
    EXPECT_FALSE(store->Exists(kLostName));
    EXPECT_FALSE(store.Read(kLostName).has_value());
    if (c.taken) {
      EXPECT_EQ(store.Read("new.png"), added);
      EXPECT_FALSE(store->Exists("b.png"));
    } else {
      EXPECT_FALSE(store->Exists("new.png"));
      EXPECT_EQ(store.Read("b.png"), "bee");
    }
  }
}

}  // namespace
