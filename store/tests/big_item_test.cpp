// Items at and past the most a read makes ahead of the inflate (64 MB). Built with the allocation watch,
// which shows whether the bytes filled were moved into a new block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/unique_release_ptr.h"
#include "store/tests/allocation_watch.h"
#include "store/tests/store_test_support.h"

namespace {

using namespace store_test;

constexpr size_t kAheadBound = size_t{64} << 20;
constexpr size_t kRecordAt = 843;  // the first record of a store with 50 entries per block

// Bytes that deflate to little but never repeat within their length: a misplaced or lost piece shows.
std::string NumberedPages(size_t length) {
  std::string text(length, '.');
  for (size_t at = 0; at < length; at += 4096) {
    const std::string number = "\n" + std::to_string(at / 4096) + "\n";
    number.copy(&text[at], std::min(number.size(), length - at));
  }
  return text;
}

// Whatever size its record states, an item at or just past the bound reads whole: stated exactly, one byte
// past the bound (more than the item at the bound, less than the one past it), as the bound, or as
// gigabytes. Stated exactly, an item past the bound grows in place: no block as large as the bound is made,
// so the bytes filled are never held twice.
TEST(BigItem, ReadsWholeAtAndJustPastTheBoundWhateverItsStatedSize) {
  TempFolder folder;
  const fs::path path = folder.File(L"big.store");
  const std::string text = NumberedPages(kAheadBound + 36);
  for (size_t size : {kAheadBound, kAheadBound + 36}) {
    {
      Store store;
      ASSERT_TRUE(store.Create(path));
      ASSERT_TRUE(store->AddItem("big.xml", text.data(), static_cast<int32_t>(size)));
    }
    const std::vector<uint8_t> written = ReadLogical(path);
    ASSERT_EQ(FSNS::LoadU32(&written[kRecordAt + 16]), size);
    for (uint32_t stated : {static_cast<uint32_t>(size), static_cast<uint32_t>(kAheadBound + 1),
                            static_cast<uint32_t>(kAheadBound), 0xFFFFFFFFu}) {
      if (stated == kAheadBound && size == kAheadBound) continue;  // that is the exact size
      std::vector<uint8_t> bytes = written;
      FSNS::StoreU32(&bytes[kRecordAt + 16], stated);
      WriteLogical(path, bytes);
      Store store;
      ASSERT_TRUE(store.Open(path, true));
      IFileContentItem* opened = nullptr;
      WatchLargeAllocations(kAheadBound, 0);
      store->OpenItem("big.xml", &opened);
      const int largeBlocks = StopWatchingAllocations();
      const pravik::UniqueReleasePtr<IFileContentItem> item(opened);
      ASSERT_NE(item, nullptr) << size << " stated as " << stated;
      ASSERT_EQ(static_cast<size_t>(item->GetSize()), size) << "stated as " << stated;
      EXPECT_EQ(std::memcmp(item->GetData(), text.data(), size), 0) << size << " stated as " << stated;
      if (size > kAheadBound && stated == size) {
        EXPECT_EQ(largeBlocks, 0) << size;
      }
    }
  }
}

}  // namespace
