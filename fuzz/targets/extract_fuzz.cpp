// Package extraction: whatever the item names, nothing is written outside the destination folder.
//
// Input: item names, one per line, each stored with its own name as content; or, when it starts with a
// store's first bytes, a whole package file. The destination is C:\inst\dest; Windows paths land below a
// scratch folder (fuzz/shim/win_shim.h), and every file the extraction opens for writing is logged.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/unique_release_ptr.h"
#include "fuzz/shim/win_shim.h"
#include "fuzz/targets/fuzz_support.h"
#include "store/file_file_system.h"
#include "store/package_extract.h"
#include "testsupport/file_bytes.h"

namespace {

namespace fs = std::filesystem;

const wchar_t kDestination[] = L"C:\\inst\\dest";
constexpr size_t kMaxNames = 64;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Where a path lands, by the platform's rules, lies inside the destination (the folder itself may be
// named: opening it for writing fails).
bool LandsInside(const std::wstring& path, const std::string& destination) {
  const std::string landing = Lower(shim::LandingPath(path));
  const std::string folder = Lower(destination);
  return landing == folder || landing.compare(0, folder.size() + 1, folder + "/") == 0;
}

std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= text.size() && names.size() < kMaxNames) {
    size_t end = text.find_first_of(std::string("\n\0", 2), start);
    if (end == std::string::npos) end = text.size();
    names.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

void BuildPackage(const std::string& path, const std::vector<std::string>& names) {
  const pravik::UniqueReleasePtr<IFileFileSystem> store(FSNS::CreateFileFileSystem());
  FUZZ_CHECK(store != nullptr && store->Create(shim::FromUtf8(path).c_str(), 4), "no package created");
  auto* items = static_cast<IFileSystem*>(store->QueryInterface("IFileSystem"));
  for (const std::string& name : names) {
    FUZZ_CHECK(items->AddItem(name.c_str(), name.data(), static_cast<int32_t>(name.size())),
               "item not added");
  }
}

// A name that any extraction must write where it says: one plain component.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 40) return false;
  const std::string lower = Lower(name);
  for (const char* device : {"con", "prn", "aux", "nul"}) {
    if (lower.compare(0, 3, device) == 0) return false;
  }
  if ((lower.compare(0, 3, "com") == 0 || lower.compare(0, 3, "lpt") == 0)) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

}  // namespace

// Natively std::filesystem reads "\\" as a plain character, so the folders the extraction makes are
// relative names: they go to a scratch working folder for the call.
class ScratchWorkingFolder {
 public:
  explicit ScratchWorkingFolder(const std::string& folder) : previous_(open(".", O_RDONLY | O_CLOEXEC)) {
    FUZZ_CHECK(previous_ >= 0 && chdir(folder.c_str()) == 0, "no scratch working folder");
  }
  ~ScratchWorkingFolder() {
    FUZZ_CHECK(fchdir(previous_) == 0, "working folder not restored");
    close(previous_);
  }

 private:
  int previous_;
};

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  shim::SetDriveRoot(fuzz::ScratchFolder() + "/drive");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string drive = fuzz::ScratchFolder() + "/drive";
  const std::string destination = drive + "/C/inst/dest";
  std::error_code ignored;
  fs::remove_all(drive, ignored);
  fs::remove_all(fuzz::ScratchFolder() + "/cwd", ignored);
  fs::create_directories(fuzz::ScratchFolder() + "/cwd");
  fs::create_directories(destination);

  const std::string package = fuzz::ScratchFolder() + "/package.store";
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The store's magic number 10000 as the file holds it (every byte's halves exchanged).
  const bool whole = text.compare(0, 4, std::string("\x01\x72\x00\x00", 4)) == 0;
  std::vector<std::string> names;
  if (whole) {
    fuzz::WriteFileBytes(package, data, size);
  } else {
    names = SplitNames(text);
    BuildPackage(package, names);
  }

  shim::LogWrites(true);
  bool extracted = false;
  try {
    ScratchWorkingFolder working(fuzz::ScratchFolder() + "/cwd");
    extracted = ExtractPackage(shim::FromUtf8(package), kDestination);
  } catch (const fs::filesystem_error&) {
    // Natively std::filesystem converts a wide path to a file name with the classic locale and throws for
    // any character beyond ASCII (on Windows nothing converts). Every name has passed the extraction's
    // checks before the first file is written, so what was written up to here is still checked.
    names.clear();
  }
  shim::LogWrites(false);

  for (const std::wstring& path : shim::WriteLog()) {
    if (!LandsInside(path, destination)) {
      std::fprintf(stderr, "written: %s\n", shim::ToUtf8(path).c_str());
      FUZZ_CHECK(false, "a file opened for writing outside the destination");
    }
  }
  for (const auto& entry : fs::recursive_directory_iterator(drive)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().string();
    if (path.compare(0, destination.size() + 1, destination + "/") != 0) {
      std::fprintf(stderr, "found: %s\n", path.c_str());
      FUZZ_CHECK(false, "a file outside the destination");
    }
  }
  // An accepted package is written: each plain name holds its content, or that of another name the
  // platform reads as the same file ("w. ." is "w").
  if (extracted) {
    std::map<std::string, std::set<std::string>> contents;
    for (const std::string& name : names) {
      contents[Lower(shim::LandingPath(std::wstring(kDestination) + L"\\" + shim::FromUtf8(name)))].insert(
          name);
    }
    for (const std::string& name : names) {
      // A name that another name's path made a folder cannot be written, and is skipped.
      if (!IsPlainName(name) || fs::is_directory(destination + "/" + name)) continue;
      const std::set<std::string>& written = contents[Lower(destination + "/" + name)];
      FUZZ_CHECK(written.count(pravik_test::ReadFileBytes(destination + "/" + name)) == 1,
                 "an accepted item was not written");
    }
  }
  return 0;
}
