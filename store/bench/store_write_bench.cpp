// The cost of the first change after Open on a store of many items, against the second one: whatever the
// engine works out once per open shows as the difference. The store is laid out as AddItem lays it out,
// written directly so that setting it up does not take as long as adding 20,000 items one by one.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/bench/bench_support.h"
#include "store/item_coding.h"
#include "store/store_format.h"

namespace {

namespace fs = std::filesystem;
using store_bench::Store;
using store_bench::Median;
using store_bench::SampleText;
using store_bench::TimeMicros;

constexpr int kItems = 20000;
constexpr int kRounds = 7;

std::string ItemName(int i) { return "item" + std::to_string(i) + ".xml"; }

// A store of count deflated items in 50-entry blocks: each block appended when the one before is full,
// each record behind the block or record before it.
std::vector<uint8_t> StoreBytes(int count) {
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
    const std::string name = ItemName(i);
    const std::string text = SampleText(300, static_cast<unsigned>(i));
    std::string deflated;
    ZlibCompress(text.data(), text.size(), deflated);
    headerBlockInfo_t entry;
    entry.nameCrc = NameCrc(name.c_str());
    entry.itemOffset = bytes.size();
    EncodeEntry(entry, &bytes[block + kEntrySize * (i % n)]);
    itemHeader_t h;
    h.headerSize = static_cast<uint32_t>(kItemHeaderSize + name.size() + 1);
    h.storedSize = static_cast<uint32_t>(deflated.size());
    h.originalSize = static_cast<uint32_t>(text.size());
    h.method = ITEM_DEFLATED;
    const size_t at = bytes.size();
    bytes.resize(at + h.headerSize + deflated.size(), 0);
    EncodeItemHeader(h, &bytes[at]);
    std::copy(name.begin(), name.end(), bytes.begin() + static_cast<long>(at + kItemHeaderSize));
    std::copy(deflated.begin(), deflated.end(), bytes.begin() + static_cast<long>(at + h.headerSize));
  }
  for (uint8_t& b : bytes) b = SwapNibbles(b);
  return bytes;
}

struct FirstAndSecond {
  std::vector<double> first, second;
};

void PrintRow(const char* what, const FirstAndSecond& times) {
  const double first = Median(times.first), second = Median(times.second);
  std::printf("%-12s %12.0f %12.0f %8.1f\n", what, first, second, first / second);
}

}  // namespace

int main() {
  const fs::path folder = store_bench::FreshFolder("pravik_store_write_bench");
  const fs::path path = folder / "many.store";
  {
    const std::vector<uint8_t> bytes = StoreBytes(kItems);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::printf("%d items, %ju bytes\n", kItems, static_cast<uintmax_t>(fs::file_size(path)));

  const std::string data = SampleText(300, 99);
  FirstAndSecond adds, removes;
  for (int r = 0; r < kRounds; ++r) {
    Store store;
    if (!store.Open(path, false)) return 1;
    bool ok = true;
    for (std::vector<double>* times : {&adds.first, &adds.second}) {
      const std::string name = "new" + std::to_string(r) + "-" + std::to_string(times == &adds.second) + ".xml";
      times->push_back(TimeMicros([&] { ok &= store->AddItem(name.c_str(), data.data(), int32_t(data.size())); }));
    }
    if (!ok) {
      std::printf("AddItem failed\n");
      return 1;
    }
  }
  for (int r = 0; r < kRounds; ++r) {
    Store store;
    if (!store.Open(path, false)) return 1;
    bool ok = true;
    for (std::vector<double>* times : {&removes.first, &removes.second}) {
      const std::string name = ItemName(2 * r + (times == &removes.second) * 1000);
      times->push_back(TimeMicros([&] { ok &= store->RemoveItem(name.c_str()); }));
    }
    if (!ok) {
      std::printf("RemoveItem failed\n");
      return 1;
    }
  }
  std::printf("%-12s %12s %12s %8s\n", "after Open", "first(us)", "second(us)", "ratio");
  PrintRow("AddItem", adds);
  PrintRow("RemoveItem", removes);
  fs::remove_all(folder);
  return 0;
}
