// Stores left by an add that was cut short after its entry was written and before its record was whole,
// as writers that write the entry first leave them: the entry names the end of the file, where no record
// or only its header stands, or where the same writer then added another item, whose whole record lies
// inside the data that header claims. The next add must not complete that dead record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "store/file_system_wrapper.h"
#include "store/tests/store_test_support.h"

namespace {

using namespace store_test;
using FSNS::LoadU64;

const std::string kA(120, 'a');
const std::string kB = "bee!";
const std::string kLater = "the later item's bytes, long enough to stand where the lost ones would";

enum class Left {
  kEntry,              // the entry of "new.png", pointing at the end of the file
  kEntryAndHeader,     // and the record header of its 40 bytes there, without the bytes
  kHeaderThenARecord,  // and then a whole record of "b.png", added next, inside those 40 bytes
};

// What an add cut short leaves in entry 1 of the first block, and in entry 2 what the writer added next.
void InterruptAnAdd(const fs::path& path, Left left) {
  std::vector<uint8_t> bytes = ReadLogical(path);
  const auto append = [&bytes](int slot, const char* name, const std::string& data, uint32_t storedSize) {
    FSNS::headerBlockInfo_t entry;
    entry.nameCrc = FSNS::NameCrc(name);
    entry.itemOffset = bytes.size();
    FSNS::EncodeEntry(entry, &bytes[35 + 16 * slot]);
    FSNS::itemHeader_t header;
    header.headerSize = static_cast<uint32_t>(24 + std::strlen(name) + 1);
    header.storedSize = header.originalSize = storedSize;
    header.method = FSNS::ITEM_STORED;
    const size_t at = bytes.size();
    bytes.resize(at + header.headerSize, 0);
    FSNS::EncodeItemHeader(header, &bytes[at]);
    std::copy_n(name, std::strlen(name), &bytes[at + 24]);
    bytes.insert(bytes.end(), data.begin(), data.end());
  };
  if (left == Left::kEntry) {
    FSNS::headerBlockInfo_t entry;
    entry.nameCrc = FSNS::NameCrc("new.png");
    entry.itemOffset = bytes.size();
    FSNS::EncodeEntry(entry, &bytes[35 + 16]);
  } else {
    append(1, "new.png", "", 40);
  }
  if (left == Left::kHeaderThenARecord) {
    append(2, "b.png", kB, static_cast<uint32_t>(kB.size()));
    ASSERT_LT(24 + 6 + kB.size(), 40u) << "b.png's record lies inside the bytes new.png claims";
  }
  WriteLogical(path, bytes);
}

TEST(InterruptedAdd, TheNextAddNeverLendsItsRecordToTheDeadEntry) {
  struct Case {
    const char* what;
    Left left;
    bool throughWrapper;
  } cases[] = {
      {"entry only, AddItem", Left::kEntry, false},
      {"entry only, WriteItem", Left::kEntry, true},
      {"entry and record header, AddItem", Left::kEntryAndHeader, false},
      {"entry and record header, WriteItem", Left::kEntryAndHeader, true},
      {"entry and header, then a complete record inside the claimed data, AddItem", Left::kHeaderThenARecord,
       false},
      {"entry and header, then a complete record inside the claimed data, WriteItem",
       Left::kHeaderThenARecord, true},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const fs::path path = folder.File(L"cut.store");
    {
      Store store;
      ASSERT_TRUE(store.Create(path));
      ASSERT_TRUE(store.Add("a.png", kA));
    }
    ASSERT_NO_FATAL_FAILURE(InterruptAnAdd(path, c.left));
    if (c.throughWrapper) {
      UpdaterNS::CFileSystemWrapper wrapper;
      ASSERT_TRUE(wrapper.Open(path.wstring(), 0)) << c.what;
      ASSERT_TRUE(wrapper.WriteItem("zz.png", kLater)) << c.what;
    } else {
      Store store;
      ASSERT_TRUE(store.Open(path)) << c.what;
      ASSERT_TRUE(store.Add("zz.png", kLater)) << c.what;
    }

    // The items in offset order, as compaction packs them.
    std::vector<std::pair<std::string, std::string>> items = {{"a.png", kA}};
    if (c.left == Left::kHeaderThenARecord) items.emplace_back("b.png", kB);
    items.emplace_back("zz.png", kLater);
    std::vector<std::string> itemNames;
    for (const auto& item : items) itemNames.push_back(item.first);
    std::sort(itemNames.begin(), itemNames.end());

    Store store;
    ASSERT_TRUE(store.Open(path)) << c.what;
    EXPECT_FALSE(store.Read("new.png").has_value()) << c.what << ": its bytes never reached the file";
    EXPECT_FALSE(store->Exists("new.png")) << c.what;
    std::vector<std::string> names = store.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, itemNames) << c.what;

    // Compaction packs the records right behind the one block.
    store->Compact();
    const std::vector<uint8_t> b = ReadLogical(path);
    std::vector<uint64_t> offsets;
    for (int i = 0; i < 50; ++i) {
      if (LoadU64(&b[35 + 16 * i + 8]) != 0) offsets.push_back(LoadU64(&b[35 + 16 * i + 8]));
    }
    std::sort(offsets.begin(), offsets.end());
    std::vector<uint64_t> packed;
    uint64_t at = 35 + 16 * 50 + 8;
    for (const auto& [name, data] : items) {
      packed.push_back(at);
      at += 24 + name.size() + 1 + data.size();
    }
    EXPECT_EQ(offsets, packed) << c.what;
    for (const auto& [name, data] : items) EXPECT_EQ(store.Read(name), data) << c.what << ": " << name;
  }
}

}  // namespace
