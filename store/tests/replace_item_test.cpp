// Replacing an item's content: the new record is stored before the item's entry points at it, so the old
// content survives every failure on the way.
#include <gtest/gtest.h>

#include "store/tests/store_test_support.h"
#include "store/tests/stream_store.h"
#include "testsupport/noise.h"

namespace {

using namespace store_test;

class ReplaceItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store store;
    ASSERT_TRUE(store.Create(path, 3));
    ASSERT_TRUE(store.Add("gone.txt", "freed below"));
    ASSERT_TRUE(store.Add("update.xml", "old version"));
    ASSERT_TRUE(store.Add("other.png", "kept"));
    ASSERT_TRUE(store->RemoveItem("gone.txt"));  // slot 0 is free
  }
  TempFolder folder;
  fs::path path = folder.File(L"v.store");
};

TEST_F(ReplaceItemTest, NewContentInTheItemsOwnSlot) {
  const auto length = fs::file_size(path);
  {
    WatchedStore store;
    ASSERT_TRUE(store.Open(path, false));
    const std::string data = "new version";
    ASSERT_TRUE(store.ReplaceItem("update.xml", data.data(), static_cast<int32_t>(data.size())));
    ASSERT_TRUE(store.ReplaceItem("fresh.txt", "added", 5)) << "a name not present is added";
  }
  const auto b = ReadLogical(path);
  EXPECT_EQ(FSNS::LoadU32(&b[35 + 16]), FSNS::NameCrc("update.xml"));
  EXPECT_GE(FSNS::LoadU64(&b[35 + 16 + 8]), length) << "slot 1 points at a record behind the old end";
  EXPECT_EQ(FSNS::LoadU32(&b[35]), FSNS::NameCrc("fresh.txt")) << "the free slot went to the new name";
  Store reopened;
  ASSERT_TRUE(reopened.Open(path, true));
  EXPECT_EQ(reopened.Read("update.xml"), "new version");
  EXPECT_EQ(reopened.Read("fresh.txt"), "added");
  EXPECT_EQ(reopened.Read("other.png"), "kept");
  EXPECT_EQ(reopened.Names().size(), 3u);
}

// The name's first entry is the one that gets the new content, so lookup order stays as it was.
TEST_F(ReplaceItemTest, DuplicateEntriesKeepTheirOrder) {
  {
    Store store;
    ASSERT_TRUE(store.Open(path));
    ASSERT_TRUE(store.Add("update.xml", "second entry"));  // takes the free slot 0, in front
  }
  WatchedStore store;
  ASSERT_TRUE(store.Open(path, false));
  ASSERT_TRUE(store.ReplaceItem("update.xml", "replaced", 8));
  EXPECT_EQ(ReadItem(store, "update.xml"), "replaced");
  ASSERT_TRUE(store.RemoveItem("update.xml"));
  EXPECT_EQ(ReadItem(store, "update.xml"), "old version");
}

// A disk that fills up after some bytes of the new record: the replacement fails and the old content is
// what every reader still gets.
TEST_F(ReplaceItemTest, WritesThatFailKeepTheOldContent) {
  const std::string data = pravik_test::Noise(3000, 1);
  for (int64_t room : {0, 20, 24 + 11, 24 + 11 + 100}) {
    {
      WatchedStore store;
      ASSERT_TRUE(store.Open(path, false));
      store.stream().writeRoom = room;
      EXPECT_FALSE(store.ReplaceItem("update.xml", data.data(), static_cast<int32_t>(data.size()))) << room;
      EXPECT_TRUE(store.Exists("update.xml")) << room;
    }
    Store reopened;
    ASSERT_TRUE(reopened.Open(path, true)) << room;
    EXPECT_EQ(reopened.Read("update.xml"), "old version") << room;
    EXPECT_EQ(reopened.Read("other.png"), "kept") << room;
    EXPECT_EQ(reopened.Names().size(), 2u) << room;
  }
}

}  // namespace
