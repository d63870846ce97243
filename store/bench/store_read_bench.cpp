// How close OpenItem comes to the least work a read of a deflated item needs. Small items: one seek, one
// read and one inflate of the same deflated bytes from a plain file. Big items: the inflate alone, from
// memory, and the memory one read takes at its peak. Prints the time of each and their ratio (floor /
// OpenItem; 1.0 would mean no overhead).
#include <windows.h>
#include <psapi.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/module_folder.h"
#include "base/unique_handles.h"
#include "base/unique_release_ptr.h"
#include "store/bench/bench_support.h"
#include "store/file_file_system.h"
#include "store/item_coding.h"

namespace {

namespace fs = std::filesystem;
using store_bench::MedianMicros;
using store_bench::SampleText;

constexpr char kFolderName[] = "pravik_store_read_bench";
constexpr char kBigStore[] = "big.store";
constexpr char kBigName[] = "big.xml";
constexpr char kPeakFile[] = "peak.txt";
constexpr char kPeakArgument[] = "--peak";

fs::path ScratchFolder() { return fs::temp_directory_path() / kFolderName; }

// This program started again with kPeakArgument: opens the big item once, and writes to kPeakFile by how
// many bytes that raised the peak working set.
int PeakChild() {
  store_bench::Store store;
  if (!store.Open(ScratchFolder() / kBigStore, true)) return 1;
  PROCESS_MEMORY_COUNTERS before{}, after{};
  GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
  IFileContentItem* opened = nullptr;
  store->OpenItem(kBigName, &opened);
  const pravik::UniqueReleasePtr<IFileContentItem> item(opened);
  GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
  if (item == nullptr) return 1;
  std::ofstream(ScratchFolder() / kPeakFile) << after.PeakWorkingSetSize - before.WorkingSetSize;
  return 0;
}

// The rise of the peak working set that PeakChild measures, in bytes; negative when it could not.
double PeakInFreshProcess() {
  const std::wstring self = pravik::ModuleFileName(nullptr);
  std::wstring commandLine = L"\"" + self + L"\" " + fs::path(kPeakArgument).wstring();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started))
    return -1;
  const pravik::UniqueHandle process(started.hProcess), thread(started.hThread);
  DWORD code = 1;
  if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process.get(), &code) || code != 0)
    return -1;
  double peak = -1;
  std::ifstream(ScratchFolder() / kPeakFile) >> peak;
  return peak;
}

// One big-item row: OpenItem of one large deflated item against zlib inflating the same deflated bytes
// from memory into a new buffer, as every read hands out new memory (touching that memory the first time
// costs as much as inflating into it here). The store's time includes reading the bytes from the file.
// For comparison, the inflate into a buffer used before is shown too, and how far one OpenItem raises the
// peak working set of a fresh process, against the item and its stored bytes.
bool BigItemRow(const fs::path& folder, size_t size) {
  const std::string text = SampleText(size, 7);
  const fs::path path = folder / kBigStore;
  {
    store_bench::Store store;
    if (!store.Create(path) || !store->AddItem(kBigName, text.data(), int32_t(text.size()))) return false;
  }
  std::string deflated;
  FSNS::ZlibCompress(text.data(), text.size(), deflated);
  bool floorOk = true;
  const auto inflateInto = [&](std::vector<unsigned char>& out) {
    uLongf outLength = static_cast<uLongf>(out.size());
    floorOk &= uncompress(out.data(), &outLength, reinterpret_cast<const Bytef*>(deflated.data()),
                          static_cast<uLong>(deflated.size())) == Z_OK &&
               outLength == size;
  };
  const double floor = MedianMicros(
      [&] {
        std::vector<unsigned char> out(size);
        inflateInto(out);
      },
      1, 7);
  double warmFloor = 0;
  {
    std::vector<unsigned char> reused(size);
    warmFloor = MedianMicros([&] { inflateInto(reused); }, 1, 7);
  }

  bool readOk = true;
  double open = 0;
  {
    store_bench::Store store;
    if (!store.Open(path, true)) return false;
    open = MedianMicros(
        [&] {
          IFileContentItem* opened = nullptr;
          store->OpenItem(kBigName, &opened);
          const pravik::UniqueReleasePtr<IFileContentItem> item(opened);
          readOk &= item != nullptr && item->GetSize() == static_cast<int32_t>(size);
        },
        1, 7);
    IFileContentItem* opened = nullptr;
    store->OpenItem(kBigName, &opened);
    const pravik::UniqueReleasePtr<IFileContentItem> item(opened);
    readOk &= item != nullptr && std::memcmp(item->GetData(), text.data(), size) == 0;
  }
  const double peak = PeakInFreshProcess();
  if (!floorOk || !readOk || peak < 0) {
    std::printf("the big item of %zu bytes did not read back, or its peak was not measured\n", size);
    return false;
  }
  const double mb = 1 << 20;
  std::printf("%10zu %10zu %14.1f %12.1f %8.2f %16.1f %10.1f %20.2f\n", size, deflated.size(), open / 1000,
              floor / 1000, floor / open, warmFloor / 1000, peak / mb,
              peak / static_cast<double>(size + deflated.size()));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], kPeakArgument) == 0) return PeakChild();
  const fs::path folder = store_bench::FreshFolder(kFolderName);
  const fs::path storePath = folder / "bench.store";
  const size_t sizes[] = {300, 1000, 4000, 16000};

  pravik::UniqueReleasePtr<IFileFileSystem> store(FSNS::CreateFileFileSystem());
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

  store.reset(FSNS::CreateFileFileSystem());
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
      IFileContentItem* opened = nullptr;
      items->OpenItem(name.c_str(), &opened);
      const pravik::UniqueReleasePtr<IFileContentItem> item(opened);
      readOk &= item != nullptr && item->GetSize() == static_cast<int32_t>(size) &&
                std::memcmp(item->GetData(), text.data(), size) == 0;
    });
    if (!floorOk || !readOk) {
      std::printf("item %zu did not read back\n", size);
      return 1;
    }
    std::printf("%8zu %10zu %14.2f %12.2f %8.2f\n", size, deflated.size(), open, floor, floor / open);
  }
  items->Close();
  store.reset();
  // On the bound of what the inflate makes ahead, just past it, and well past it.
  std::printf("\n%10s %10s %14s %12s %8s %16s %10s %20s\n", "big item", "deflated", "OpenItem(ms)",
              "inflate(ms)", "ratio", "reused buf(ms)", "peak(MB)", "peak/(item+deflated)");
  bool big = true;
  for (size_t size : {size_t{64} << 20, (size_t{64} << 20) + 36, size_t{100000000}}) {
    big = big && BigItemRow(folder, size);
  }
  fs::remove_all(folder);
  return big ? 0 : 1;
}
