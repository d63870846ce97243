// The cost of the first change after Open, against the second one: whatever the engine works out once per
// open shows as the difference. Two stores: 20,000 small deflated items (3 MB), and 2,000 items of 50 KB
// stored as is (100 MB), whose records lie far apart. Each is laid out as AddItem lays it out, written
// directly so that setting it up does not take as long as adding the items one by one.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "store/bench/bench_support.h"
#include "store/item_coding.h"
#include "store/store_format.h"
#include "testsupport/noise.h"

namespace {

namespace fs = std::filesystem;
using store_bench::Median;
using store_bench::SampleText;
using store_bench::Store;
using store_bench::TimeMicros;

constexpr int kItems = 20000;
constexpr int kSparseItems = 2000;
constexpr size_t kSparseItemSize = 50 * 1024;
constexpr int kRounds = 7;

std::string ItemName(int i) { return "item" + std::to_string(i) + ".xml"; }
std::string SparseName(int i) { return "image" + std::to_string(i) + ".png"; }

// An item as the store holds it: its name, its stored bytes and their length before coding.
struct Item {
  std::string name;
  std::string stored;
  uint32_t originalSize;
  uint8_t method;
};

Item DeflatedItem(int i) {
  const std::string text = SampleText(300, static_cast<unsigned>(i));
  Item item{ItemName(i), {}, static_cast<uint32_t>(text.size()), FSNS::ITEM_DEFLATED};
  FSNS::ZlibCompress(text.data(), text.size(), item.stored);
  return item;
}

Item StoredItem(int i) {
  std::string data = pravik_test::Noise(kSparseItemSize, static_cast<uint32_t>(i + 1));
  const auto size = static_cast<uint32_t>(data.size());
  return Item{SparseName(i), std::move(data), size, FSNS::ITEM_STORED};
}

// A store of count items in 50-entry blocks: each block appended when the one before is full, each
// record behind the block or record before it.
std::vector<uint8_t> StoreBytes(int count, const std::function<Item(int)>& itemAt) {
  using namespace FSNS;
  const uint32_t n = kDefaultBlockEntries;
  std::vector<uint8_t> bytes(kFirstBlockOffset, 0);
  EncodeFileHeader(fileHeader_t{}, bytes.data());
  size_t block = 0;
  for (int i = 0; i < count; ++i) {
    if (i % n == 0) {
      const size_t at = bytes.size();
      if (i > 0) StoreU64(&bytes[block + kEntrySize * n], at);
      bytes.resize(at + static_cast<size_t>(BlockSize(n)), 0);
      block = at;
    }
    const Item item = itemAt(i);
    headerBlockInfo_t entry;
    entry.nameCrc = NameCrc(item.name.c_str());
    entry.itemOffset = bytes.size();
    EncodeEntry(entry, &bytes[block + kEntrySize * (i % n)]);
    itemHeader_t h;
    h.headerSize = static_cast<uint32_t>(kItemHeaderSize + item.name.size() + 1);
    h.storedSize = static_cast<uint32_t>(item.stored.size());
    h.originalSize = item.originalSize;
    h.method = item.method;
    const size_t at = bytes.size();
    bytes.resize(at + h.headerSize + item.stored.size(), 0);
    EncodeItemHeader(h, &bytes[at]);
    std::copy(item.name.begin(), item.name.end(), bytes.begin() + static_cast<long>(at + kItemHeaderSize));
    std::copy(item.stored.begin(), item.stored.end(), bytes.begin() + static_cast<long>(at + h.headerSize));
  }
  for (uint8_t& b : bytes) b = SwapNibbles(b);
  return bytes;
}

void WriteStore(const fs::path& path, int count, const std::function<Item(int)>& itemAt) {
  const std::vector<uint8_t> bytes = StoreBytes(count, itemAt);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::printf("%s: %d items, %ju bytes\n", path.filename().string().c_str(), count,
              static_cast<uintmax_t>(fs::file_size(path)));
}

struct FirstAndSecond {
  std::vector<double> first, second;
};

// Times the first and the second change after each of kRounds opens; change(store, round, second).
bool TimeChanges(const fs::path& path, FirstAndSecond& times,
                 const std::function<bool(Store&, int, bool)>& change) {
  for (int r = 0; r < kRounds; ++r) {
    Store store;
    if (!store.Open(path, false)) return false;
    bool ok = true;
    times.first.push_back(TimeMicros([&] { ok &= change(store, r, false); }));
    times.second.push_back(TimeMicros([&] { ok &= change(store, r, true); }));
    if (!ok) return false;
  }
  return true;
}

bool AddOne(Store& store, int round, bool second) {
  static const std::string data = SampleText(300, 99);
  const std::string name = "new" + std::to_string(round) + "-" + std::to_string(second) + ".xml";
  return store->AddItem(name.c_str(), data.data(), static_cast<int32_t>(data.size()));
}

void PrintRow(const char* what, const FirstAndSecond& times) {
  const double first = Median(times.first), second = Median(times.second);
  std::printf("%-20s %12.0f %12.0f %8.1f\n", what, first, second, first / second);
}

}  // namespace

int main() {
  const fs::path folder = store_bench::FreshFolder("pravik_store_write_bench");
  const fs::path dense = folder / "many.store";
  const fs::path sparse = folder / "sparse.store";
  WriteStore(dense, kItems, DeflatedItem);
  WriteStore(sparse, kSparseItems, StoredItem);

  FirstAndSecond adds, removes, sparseAdds;
  if (!TimeChanges(dense, adds, AddOne)) {
    std::printf("AddItem failed\n");
    return 1;
  }
  const auto removeOne = [](Store& store, int round, bool second) {
    return store->RemoveItem(ItemName(2 * round + (second ? 1000 : 0)).c_str());
  };
  if (!TimeChanges(dense, removes, removeOne)) {
    std::printf("RemoveItem failed\n");
    return 1;
  }
  if (!TimeChanges(sparse, sparseAdds, AddOne)) {
    std::printf("AddItem on the sparse store failed\n");
    return 1;
  }
  std::printf("%-20s %12s %12s %8s\n", "after Open", "first(us)", "second(us)", "ratio");
  PrintRow("AddItem", adds);
  PrintRow("RemoveItem", removes);
  PrintRow("AddItem, sparse", sparseAdds);
  fs::remove_all(folder);
  return 0;
}
