// Stores left by an add that was cut short after its entry was written and before its record was whole,
// as older writers left them: the entry names the end of the file, where no record or only its header
// stands. The next add must not hand that end to a record of another name.
#include <gtest/gtest.h>

#include <algorithm>

#include "store/file_system_wrapper.h"
#include "store/tests/store_test_support.h"

namespace {

using namespace store_test;
using FSNS::LoadU64;

const std::string kA(120, 'a');
const std::string kLater = "the later item's bytes, long enough to stand where the lost ones would";

// Entry 1 of the first block, written for "new.png" and pointing at the end of the file; with
// withHeader, the record header of its 40 bytes stands there too, without the bytes.
void InterruptAnAdd(const fs::path& path, bool withHeader) {
  std::vector<uint8_t> bytes = ReadLogical(path);
  FSNS::headerBlockInfo_t entry;
  entry.nameCrc = FSNS::NameCrc("new.png");
  entry.itemOffset = bytes.size();
  FSNS::EncodeEntry(entry, &bytes[35 + 16]);
  if (withHeader) {
    FSNS::itemHeader_t header;
    header.headerSize = 24 + 8;
    header.storedSize = header.originalSize = 40;
    header.method = FSNS::ITEM_STORED;
    const size_t at = bytes.size();
    bytes.resize(at + header.headerSize, 0);
    FSNS::EncodeItemHeader(header, &bytes[at]);
    std::copy_n("new.png", 7, &bytes[at + 24]);
  }
  WriteLogical(path, bytes);
}

TEST(InterruptedAdd, TheNextAddNeverLendsItsRecordToTheDeadEntry) {
  struct Case {
    const char* what;
    bool withHeader;
    bool throughWrapper;
  } cases[] = {
      {"entry only, AddItem", false, false},
      {"entry only, WriteItem", false, true},
      {"entry and record header, AddItem", true, false},
      {"entry and record header, WriteItem", true, true},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const fs::path path = folder.File(L"cut.store");
    {
      Store store;
      ASSERT_TRUE(store.Create(path));
      ASSERT_TRUE(store.Add("a.png", kA));
    }
    InterruptAnAdd(path, c.withHeader);
    if (c.throughWrapper) {
      UpdaterNS::CFileSystemWrapper wrapper;
      ASSERT_TRUE(wrapper.Open(path.wstring(), 0)) << c.what;
      ASSERT_TRUE(wrapper.WriteItem("zz.png", kLater)) << c.what;
    } else {
      Store store;
      ASSERT_TRUE(store.Open(path)) << c.what;
      ASSERT_TRUE(store.Add("zz.png", kLater)) << c.what;
    }

    Store store;
    ASSERT_TRUE(store.Open(path)) << c.what;
    EXPECT_FALSE(store.Read("new.png").has_value()) << c.what << ": its bytes never reached the file";
    std::vector<std::string> names = store.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "zz.png"), 1) << c.what;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "zz.png"})) << c.what;

    // Compaction packs the two records right behind the one block.
    store->Compact();
    const std::vector<uint8_t> b = ReadLogical(path);
    const size_t packed = 35 + 16 * 50 + 8;
    std::vector<uint64_t> offsets;
    for (int i = 0; i < 50; ++i) {
      if (LoadU64(&b[35 + 16 * i + 8]) != 0) offsets.push_back(LoadU64(&b[35 + 16 * i + 8]));
    }
    std::sort(offsets.begin(), offsets.end());
    EXPECT_EQ(offsets, (std::vector<uint64_t>{packed, packed + 24 + 6 + kA.size()})) << c.what;
    EXPECT_EQ(store.Read("a.png"), kA) << c.what;
    EXPECT_EQ(store.Read("zz.png"), kLater) << c.what;
  }
}

}  // namespace
