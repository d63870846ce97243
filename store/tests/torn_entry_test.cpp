// A crash in the middle of a 16-byte entry write leaves an entry whose offset is only partly written: it
// names bytes inside an earlier record's data, where whatever is read as a header size may reach past the
// end of the file. Such an entry names no item; later sessions must still take changes, and every item
// must read as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/tests/store_test_support.h"
#include "store/tests/stream_store.h"
#include "testsupport/noise.h"

namespace {

using namespace store_test;

// Two entries a block, four blocks, the last one's second entry free. The records before the last block
// are long enough that offsets take three bytes, so that a torn offset lands inside the data of an
// earlier record, and the bytes read there as a header size reach past the end of the file.
constexpr uint16_t kEntries = 2;
const std::map<std::string, std::string> kItems = {
    {"a.png", pravik_test::Noise(15000, 1)}, {"b.png", pravik_test::Noise(15000, 2)},
    {"c.png", pravik_test::Noise(15000, 3)}, {"d.png", pravik_test::Noise(15000, 4)},
    {"e.png", pravik_test::Noise(15000, 5)}, {"f.png", pravik_test::Noise(100, 8)},
    {"g.png", pravik_test::Noise(100, 9)}};
const std::string kNew = pravik_test::Noise(900, 6);
const std::string kLater = pravik_test::Noise(700, 7);

// The entry an add cut short leaves when it writes the entry first: it names the end of the file. The
// first change frees it before anything else.
void LeaveADeadEntry(const fs::path& path) {
  std::vector<uint8_t> bytes = ReadLogical(path);
  size_t last = 35;
  for (int block = 1; block < 4; ++block) last = FSNS::LoadU64(&bytes[last + 16 * kEntries]);
  FSNS::headerBlockInfo_t entry;
  entry.nameCrc = FSNS::NameCrc("cut.png");
  entry.itemOffset = bytes.size() + 0x21;  // its low byte not 0, so that a torn free names other bytes
  FSNS::EncodeEntry(entry, &bytes[last + 16]);  // the free slot of the last block
  WriteLogical(path, bytes);
}

struct Scenario {
  const char* what;
  bool deadEntry;
  // What the session does before the change that is cut; it is not cut.
  std::function<void(FSNS::CFileSystem&)> before;
  const char* removed;  // by before, or null
};

const Scenario kScenarios[] = {
    {"AddItem into a free entry", false, [](FSNS::CFileSystem&) {}, nullptr},
    {"AddItem into the entry of an item just removed", false,
     [](FSNS::CFileSystem& s) { ASSERT_TRUE(s.RemoveItem("g.png")); }, "g.png"},
    {"the free before the first AddItem", true, [](FSNS::CFileSystem&) {}, nullptr},
};

// Every item reads what it should and no other name is listed; new.png, whose add was cut, reads whole or
// not at all.
void ExpectItems(IFileSystem& store, const std::map<std::string, std::string>& items, const std::string& at) {
  SCOPED_TRACE(at);
  for (const auto& [name, data] : items) EXPECT_EQ(ReadItem(store, name), data) << name;
  const std::optional<std::string> added = ReadItem(store, "new.png");
  if (added.has_value()) {
    EXPECT_EQ(*added, kNew);
  }
  EXPECT_FALSE(store.Exists("cut.png"));
  // The enumerator lists a torn entry too, with the name of no record.
  for (const std::string& name : ItemNames(store)) {
    if (name.empty()) continue;
    EXPECT_TRUE(items.count(name) != 0 || (name == "new.png" && added.has_value())) << "listed: " << name;
  }
}

TEST(TornEntry, LaterSessionsTakeChangesAndEveryItemStillReads) {
  TempFolder folder;
  const fs::path path = folder.File(L"torn.store");
  for (const Scenario& scenario : kScenarios) {
    {
      Store store;
      ASSERT_TRUE(store.Create(path, kEntries));
      for (const auto& [name, data] : kItems) ASSERT_TRUE(store.Add(name, data));
    }
    if (scenario.deadEntry) LeaveADeadEntry(path);
    const std::vector<uint8_t> stored = ReadStored(path);
    std::map<std::string, std::string> items = kItems;
    if (scenario.removed != nullptr) items.erase(scenario.removed);

    // The bytes the change writes when nothing cuts it short.
    int64_t total = 0;
    {
      WatchedStore store;
      ASSERT_TRUE(store.Open(path, false));
      ASSERT_NO_FATAL_FAILURE(scenario.before(store));
      store.stream().bytesWritten = 0;
      ASSERT_TRUE(store.AddItem("new.png", kNew.data(), static_cast<int32_t>(kNew.size())));
      total = store.stream().bytesWritten;
    }
    // Cuts inside the first and the last 16 bytes written: the free, and the new entry.
    std::vector<int64_t> cuts;
    for (int64_t cut = 0; cut <= 16; ++cut) cuts.push_back(cut);
    for (int64_t cut = total - 16; cut < total; ++cut) cuts.push_back(cut);
    for (const int64_t cut : cuts) {
      SCOPED_TRACE(std::string(scenario.what) + ", cut at byte " + std::to_string(cut));
      WriteStored(path, stored);
      {
        WatchedStore store;
        ASSERT_TRUE(store.Open(path, false));
        ASSERT_NO_FATAL_FAILURE(scenario.before(store));
        store.stream().writeRoom = cut;
        EXPECT_FALSE(store.AddItem("new.png", kNew.data(), static_cast<int32_t>(kNew.size())));
      }
      {
        Store store;
        ASSERT_TRUE(store.Open(path));
        ExpectItems(*store, items, "after the cut");
        EXPECT_TRUE(store.Add("later.png", kLater)) << "an add in the next session";
        EXPECT_TRUE(store->RemoveItem("a.png")) << "a remove in the next session";
      }
      std::map<std::string, std::string> after = items;
      after.erase("a.png");
      after["later.png"] = kLater;
      Store store;
      ASSERT_TRUE(store.Open(path, true));
      ExpectItems(*store, after, "reopened");
      EXPECT_FALSE(store->Exists("a.png"));
    }
  }
}

}  // namespace
