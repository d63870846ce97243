// Drellan.dll as its callers meet it: loaded by name, the factory taken by ordinal 1, every operation called
// through its slot in the table of operations, the way a peer built by another compiler calls it.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/unique_handles.h"
#include "store/file_stream.h"
#include "store/tests/store_test_support.h"
#include "testsupport/raw_slot_call.h"

namespace {

using namespace store_test;

using Factory = void* (*)();

class DrellanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library.reset(LoadLibraryW(L"Drellan.dll"));
    ASSERT_TRUE(library);
    factory = reinterpret_cast<Factory>(
        reinterpret_cast<void*>(GetProcAddress(library.get(), MAKEINTRESOURCEA(1))));
    ASSERT_NE(factory, nullptr);
  }
  pravik::UniqueHmodule library;
  Factory factory = nullptr;
  TempFolder folder;
};

TEST_F(DrellanTest, OrdinalOneIsTheNamedFactory) {
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library.get(), "CreateFileFileSystem")),
            reinterpret_cast<void*>(factory));
}

TEST_F(DrellanTest, EveryOperationAtItsSlot) {
  const std::wstring path = folder.File(L"rules.store");
  void* store = factory();
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(CallSlot<bool>(store, 2, path.c_str(), uint16_t{2}));  // Create
  EXPECT_EQ(CallSlot<void*>(store, 4, "IFileFileSystem"), nullptr);
  void* items = CallSlot<void*>(store, 4, "IFileSystem");  // QueryInterface
  ASSERT_NE(items, nullptr);

  const std::string rules = Text(2000, 'r');
  EXPECT_TRUE(CallSlot<bool>(items, 5, "rules.json", static_cast<const void*>(rules.data()),
                             static_cast<int32_t>(rules.size())));  // AddItem
  EXPECT_TRUE(CallSlot<bool>(items, 5, "gone.png", static_cast<const void*>("x"), int32_t{1}));
  EXPECT_TRUE(CallSlot<bool>(items, 5, "third", static_cast<const void*>("3"), int32_t{1}));
  EXPECT_TRUE(CallSlot<bool>(items, 4, "rules.json"));  // Exists
  EXPECT_TRUE(CallSlot<bool>(items, 7, "gone.png"));    // RemoveItem
  EXPECT_FALSE(CallSlot<bool>(items, 4, "gone.png"));
  CallSlot<void>(items, 6);  // Compact

  void* item = nullptr;
  ASSERT_TRUE(CallSlot<bool>(items, 2, "rules.json", &item));  // OpenItem
  ASSERT_NE(item, nullptr);
  const int32_t size = CallSlot<int32_t>(item, 2);                              // GetSize
  const char* data = static_cast<const char*>(CallSlot<const void*>(item, 3));  // GetData
  EXPECT_EQ(std::string(data, size), rules);
  EXPECT_STREQ(CallSlot<const char*>(item, 4), "rules.json");  // GetName
  CallSlot<void>(item, 1);                                     // Release

  void* names = nullptr;
  CallSlot<void>(items, 3, &names);  // CreateEnum
  ASSERT_NE(names, nullptr);
  std::vector<std::string> listed;
  while (!CallSlot<bool>(names, 4)) {                   // IsEnd
    listed.push_back(CallSlot<const char*>(names, 2));  // GetName
    CallSlot<void>(names, 1);                           // Next
  }
  CallSlot<void>(names, 3);  // Release
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"rules.json", "third"}));

  CallSlot<void>(items, 1);  // Close
  EXPECT_FALSE(CallSlot<bool>(items, 4, "rules.json"));
  CallSlot<void>(store, 3);  // Release

  // The library reads what the linked engine wrote, and the other way round.
  Store linked;
  ASSERT_TRUE(linked.Open(path, true));
  EXPECT_EQ(linked.Read("rules.json"), rules);
  void* reader = factory();
  ASSERT_TRUE(CallSlot<bool>(reader, 1, path.c_str(), true));  // Open
  void* readerItems = CallSlot<void*>(reader, 4, "IFileSystem");
  EXPECT_TRUE(CallSlot<bool>(readerItems, 4, "third"));
  CallSlot<void>(readerItems, 1);
  CallSlot<void>(reader, 3);
}

TEST_F(DrellanTest, SlotZeroDestroysTheObject) {
  void* store = factory();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(CallSlot<void*>(store, 0, 1u), store);  // the deleting destructor of the peers' layout
}

// A peer may end a store through slot 0 without closing it first: the store's file is let go all the same.
TEST_F(DrellanTest, SlotZeroOnAnOpenStoreLetsGoOfTheFile) {
  const std::wstring path = folder.File(L"open.store");
  {
    Store linked;
    ASSERT_TRUE(linked.Create(path));
    ASSERT_TRUE(linked.Add("a", "A"));
  }
  void* store = factory();
  ASSERT_TRUE(CallSlot<bool>(store, 1, path.c_str(), false));  // Open
  CallSlot<void*>(store, 0, 1u);
  const pravik::UniqueFileHandle exclusive(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_TRUE(exclusive) << "the store still holds its file";
}

TEST(StreamSlots, EveryOperationAtItsSlot) {
  TempFolder folder;
  const std::wstring path = folder.File(L"s.bin");
  void* stream = static_cast<IFileStream*>(FSNS::COrvoFileStream::OpenPath(path.c_str(), L"w+b"));
  ASSERT_FALSE(CallSlot<bool>(stream, 4));  // IsClosed
  const uint8_t data[] = {0x12, 0xAB, 0x00};
  EXPECT_EQ(CallSlot<int32_t>(stream, 8, static_cast<const void*>(data), int32_t{3}), 3);  // Write
  CallSlot<void>(stream, 10);                                                              // Flush
  EXPECT_EQ(CallSlot<int32_t>(stream, 1), 3);                                              // GetSize
  CallSlot<void>(stream, 6, int32_t{1});                                                   // SeekSet
  EXPECT_EQ(CallSlot<int32_t>(stream, 7), 1);                                              // Tell
  CallSlot<void>(stream, 5, int32_t{0}, int32_t{2});                                       // Seek to the end
  EXPECT_EQ(CallSlot<int32_t>(stream, 7), 3);
  CallSlot<void>(stream, 9, int32_t{1});  // SetSize does nothing
  CallSlot<void>(stream, 6, int32_t{0});
  uint8_t back[3] = {};
  EXPECT_EQ(CallSlot<int32_t>(stream, 2, static_cast<void*>(back), int32_t{3}), 3);  // Read
  EXPECT_EQ(back[1], 0xAB);
  CallSlot<void>(stream, 3);  // Close
  EXPECT_TRUE(CallSlot<bool>(stream, 4));
  CallSlot<void*>(stream, 0, 1u);
  EXPECT_EQ(ReadStored(path), (std::vector<uint8_t>{0x21, 0xBA, 0x00}));
}

}  // namespace
