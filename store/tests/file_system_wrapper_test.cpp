#include "store/file_system_wrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>

#include "base/unique_release_ptr.h"
#include "store/tests/allocation_watch.h"
#include "store/tests/store_test_support.h"
#include "testsupport/noise.h"

namespace {

using namespace store_test;
using UpdaterNS::CFileSystemWrapper;

class WrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store store;
    ASSERT_TRUE(store.Create(path));
    ASSERT_TRUE(store.Add("update.xml", "<version/>"));
    ASSERT_TRUE(store.Add("x.png", ""));
    ASSERT_TRUE(store.Add("x.txt", ""));
  }
  TempFolder folder;
  fs::path path = folder.File(L"version2");
};

TEST_F(WrapperTest, ReadsItemsAsTheUpdaterSeesThem) {
  CFileSystemWrapper wrapper;
  ASSERT_TRUE(wrapper.Open(path.wstring(), 1));
  struct Case {
    const char* name;
    bool read;
    std::string content;  // what the out text holds afterwards, starting from "unchanged"
  } cases[] = {
      {"update.xml", true, "<version/>"},
      {"missing", false, "unchanged"},
      {"x.png", false, "unchanged"},  // stored as is with no bytes: no content object
      {"x.txt", true, "unchanged"},   // compressed empty content: read, text left as it was
  };
  for (const Case& c : cases) {
    std::string content = "unchanged";
    EXPECT_EQ(wrapper.ReadItem(c.name, content), c.read) << c.name;
    EXPECT_EQ(content, c.content) << c.name;
  }
  EXPECT_TRUE(wrapper.Exists("x.png"));
  EXPECT_FALSE(wrapper.WriteItem("new", "data")) << "opened read-only";
  EXPECT_FALSE(wrapper.Open(path.wstring(), 0)) << "already open";
}

TEST_F(WrapperTest, WriteItemReplacesAndLeavesTheOldRecordDead) {
  const auto length = fs::file_size(path);
  {
    CFileSystemWrapper wrapper;
    ASSERT_TRUE(wrapper.Open(path.wstring(), 0));
    ASSERT_TRUE(wrapper.WriteItem("update.xml", "<version ver=\"2\"/>"));
    ASSERT_TRUE(wrapper.WriteItem("fresh.txt", "new"));
    IFileItemEnum* opened = nullptr;
    ASSERT_TRUE(wrapper.CreateEnum(&opened));
    const pravik::UniqueReleasePtr<IFileItemEnum> items(opened);
    int count = 0;
    for (; !items->IsEnd(); items->Next()) count += std::string(items->GetName()) == "update.xml";
    EXPECT_EQ(count, 1);
    ASSERT_TRUE(wrapper.RemoveItem("fresh.txt"));
    EXPECT_FALSE(wrapper.RemoveItem("fresh.txt"));
  }
  EXPECT_GT(fs::file_size(path), length);
  CFileSystemWrapper reader;
  ASSERT_TRUE(reader.Open(path.wstring(), 1));
  std::string content;
  ASSERT_TRUE(reader.ReadItem("update.xml", content));
  EXPECT_EQ(content, "<version ver=\"2\"/>");
  EXPECT_FALSE(reader.Exists("fresh.txt"));
}

// A store file just short of the 2 GiB that positions reach (the rest of the file is sparse): a new
// version of an item that does not fit fails, and the old one stays.
TEST_F(WrapperTest, WriteItemThatCannotBeStoredKeepsTheOldItem) {
  fs::resize_file(path, 0x7FFFFFFF - 100);
  const std::string data = pravik_test::Noise(1000, 1);
  {
    CFileSystemWrapper wrapper;
    ASSERT_TRUE(wrapper.Open(path.wstring(), 0));
    EXPECT_FALSE(wrapper.WriteItem("update.xml", data));
    std::string content;
    EXPECT_TRUE(wrapper.ReadItem("update.xml", content));
    EXPECT_EQ(content, "<version/>");
  }
  CFileSystemWrapper reader;
  ASSERT_TRUE(reader.Open(path.wstring(), 1));
  std::string content;
  EXPECT_TRUE(reader.ReadItem("update.xml", content));
  EXPECT_EQ(content, "<version/>");
}

// The copy of an item's bytes can run out of memory: the exception goes to the caller, and everything the
// read made (the content item above all) is given back.
TEST_F(WrapperTest, ReadThatRunsOutOfMemoryGivesTheItemBack) {
  const std::string big = Text(100000);
  {
    Store store;
    ASSERT_TRUE(store.Open(path));
    ASSERT_TRUE(store.Add("big", big));
  }
  CFileSystemWrapper wrapper;
  ASSERT_TRUE(wrapper.Open(path.wstring(), 1));
  // A read that succeeds shows how many allocations of the item's size it makes: the copy is the last.
  int large = 0;
  {
    std::string content;
    WatchLargeAllocations(big.size(), 0);
    const bool read = wrapper.ReadItem("big", content);
    large = StopWatchingAllocations();
    ASSERT_TRUE(read);
    ASSERT_EQ(content, big);
    ASSERT_GE(large, 2) << "the store's own copy, then the caller's";
  }
  std::string content;
  const long live = LiveAllocations();
  bool threw = false;
  WatchLargeAllocations(big.size(), large);
  try {
    wrapper.ReadItem("big", content);
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  StopWatchingAllocations();
  const long leftBehind = LiveAllocations() - live;
  EXPECT_TRUE(threw);
  EXPECT_EQ(leftBehind, 0);
  EXPECT_TRUE(content.empty());
}

// originalSize comes from the file. However large it claims the item to be, the read makes nothing larger
// than what the stored bytes can inflate to (deflate's 1032 to 1), nor than 64 MB ahead of the inflate.
TEST_F(WrapperTest, AnOriginalSizeOfGigabytesAllocatesNoGigabytes) {
  const std::string noise = pravik_test::Noise(100000, 7);
  const std::string contents[] = {Text(3000), noise};  // a few stored bytes, and more than 64 KB of them
  for (const std::string& content : contents) {
    {
      Store store;
      ASSERT_TRUE(store.Create(path));
      ASSERT_TRUE(store.Add("item.txt", content));
    }
    const std::vector<uint8_t> good = ReadLogical(path);
    const uint32_t storedSize = FSNS::LoadU32(&good[843 + 8]);
    const size_t most = std::min<size_t>(size_t{1032} * storedSize, size_t{64} << 20);
    for (uint32_t claimed : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu}) {
      std::vector<uint8_t> bytes = good;
      FSNS::StoreU32(&bytes[843 + 16], claimed);
      WriteLogical(path, bytes);
      CFileSystemWrapper wrapper;
      ASSERT_TRUE(wrapper.Open(path.wstring(), 1));
      std::string read;
      WatchLargeAllocations(most + 2, 0);  // a string of most bytes takes one more for its NUL
      const bool ok = wrapper.ReadItem("item.txt", read);
      EXPECT_EQ(StopWatchingAllocations(), 0) << storedSize << " stored, " << claimed << " claimed";
      EXPECT_TRUE(ok);
      EXPECT_EQ(read, content);
    }
  }
}

TEST_F(WrapperTest, NotOpenReportsFalse) {
  CFileSystemWrapper wrapper;
  ASSERT_FALSE(wrapper.Open(folder.File(L"missing"), 1));
  std::string content = "kept";
  EXPECT_FALSE(wrapper.ReadItem("update.xml", content));
  EXPECT_EQ(content, "kept");
  EXPECT_FALSE(wrapper.WriteItem("a", "b"));
  EXPECT_FALSE(wrapper.RemoveItem("update.xml"));
  EXPECT_FALSE(wrapper.Exists("update.xml"));
  IFileItemEnum* items = reinterpret_cast<IFileItemEnum*>(&content);
  EXPECT_FALSE(wrapper.CreateEnum(&items));
  EXPECT_EQ(items, nullptr);
  // A later Open on the same wrapper starts from a new store object.
  EXPECT_TRUE(wrapper.Open(path.wstring(), 1));
  EXPECT_TRUE(wrapper.Exists("update.xml"));
}

}  // namespace
