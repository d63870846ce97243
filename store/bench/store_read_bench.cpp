// How close OpenItem comes to the least work a read of a small deflated item needs: one seek, one read
// and one inflate of the same deflated bytes from a plain file. Prints, per item size, the time of each
// and their ratio (floor / OpenItem; 1.0 would mean no overhead at all).
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/file_file_system.h"
#include "store/item_coding.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Text that deflates about as well as the version files and rule texts the store holds.
std::string SampleText(size_t length, unsigned seed) {
  static const char* const kWords[] = {"<item ", "name=\"", "value", "\"/>\n", "update", "version", "0.",
                                       "rule",   "mail",    "@",     "pravik", "key",    "=",       "1"};
  std::string text;
  unsigned state = seed;
  while (text.size() < length) {
    state = state * 1103515245u + 12345u;
    text += kWords[(state >> 16) % std::size(kWords)];
    if ((state >> 8) % 5 == 0) text += static_cast<char>('a' + (state >> 20) % 26);
  }
  text.resize(length);
  return text;
}

// Median time of one call, in microseconds, over several rounds of many calls.
double MedianMicros(const std::function<void()>& call, int callsPerRound = 400, int rounds = 15) {
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    for (int i = 0; i < callsPerRound; ++i) call();
    const std::chrono::duration<double, std::micro> took = Clock::now() - start;
    times.push_back(took.count() / callsPerRound);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  const fs::path folder = fs::temp_directory_path() / "pravik_store_read_bench";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path storePath = folder / "bench.store";
  const size_t sizes[] = {300, 1000, 4000, 16000};

  IFileFileSystem* store = FSNS::CreateFileFileSystem();
  if (store == nullptr || !store->Create(storePath.c_str(), 50)) return 1;
  auto* items = static_cast<IFileSystem*>(store->QueryInterface("IFileSystem"));
  // Neighbours, so that the items do not sit alone in the file.
  for (int i = 0; i < 40; ++i) {
    const std::string text = SampleText(2000, 1000 + i);
    items->AddItem(("other" + std::to_string(i) + ".json").c_str(), text.data(), int32_t(text.size()));
  }
  for (size_t size : sizes) {
    const std::string text = SampleText(size, static_cast<unsigned>(size));
    items->AddItem(("item" + std::to_string(size) + ".xml").c_str(), text.data(), int32_t(text.size()));
  }
  items->Close();
  store->Release();

  store = FSNS::CreateFileFileSystem();
  if (!store->Open(storePath.c_str(), true)) return 1;
  items = static_cast<IFileSystem*>(store->QueryInterface("IFileSystem"));

  std::printf("%8s %10s %14s %12s %8s\n", "size", "deflated", "OpenItem(us)", "floor(us)", "ratio");
  for (size_t size : sizes) {
    const std::string name = "item" + std::to_string(size) + ".xml";
    const std::string text = SampleText(size, static_cast<unsigned>(size));
    std::string deflated;
    FSNS::ZlibCompress(text.data(), text.size(), deflated);

    // The floor reads the same deflated bytes from a plain file, at an offset like the item's.
    const fs::path plainPath = folder / ("floor" + std::to_string(size));
    const long offset = 50000;
    FILE* plain = _wfopen(plainPath.c_str(), L"wb");
    std::fseek(plain, offset, SEEK_SET);
    std::fwrite(deflated.data(), 1, deflated.size(), plain);
    std::fclose(plain);
    plain = _wfopen(plainPath.c_str(), L"rb");  // opened as a reader opens the store
    std::vector<unsigned char> in(deflated.size()), out(size);
    bool floorOk = true;
    const double floor = MedianMicros([&] {
      std::fseek(plain, offset, SEEK_SET);
      std::fread(in.data(), 1, in.size(), plain);
      uLongf outLength = static_cast<uLongf>(out.size());
      floorOk &= uncompress(out.data(), &outLength, in.data(), static_cast<uLong>(in.size())) == Z_OK;
    });
    std::fclose(plain);

    bool readOk = true;
    const double open = MedianMicros([&] {
      IFileContentItem* item = nullptr;
      items->OpenItem(name.c_str(), &item);
      readOk &= item != nullptr && item->GetSize() == static_cast<int32_t>(size) &&
                std::memcmp(item->GetData(), text.data(), size) == 0;
      if (item != nullptr) item->Release();
    });
    if (!floorOk || !readOk) {
      std::printf("item %zu did not read back\n", size);
      return 1;
    }
    std::printf("%8zu %10zu %14.2f %12.2f %8.2f\n", size, deflated.size(), open, floor, floor / open);
  }
  items->Close();
  store->Release();
  fs::remove_all(folder);
  return 0;
}
