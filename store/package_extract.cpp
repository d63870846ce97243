#include "store/package_extract.h"

#include <filesystem>
#include <system_error>

#include "base/ascii_text.h"
#include "base/unique_release_ptr.h"
#include "store/file_handle.h"
#include "store/file_system_wrapper.h"
#include "store/full_path.h"
#include "store/utf_convert.h"

namespace {

namespace fs = std::filesystem;

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

bool HasParentComponent(const std::wstring& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (path.compare(start, end - start, L"..") == 0) return true;
    start = end + 1;
  }
  return false;
}

// Absolute names, drive names and ".." components could reach outside the destination folder.
bool HasEscapingForm(const std::wstring& name) {
  if (!name.empty() && IsSeparator(name[0])) return true;
  if (name.size() > 1 && name[1] == L':') return true;
  return HasParentComponent(name);
}

// The platform's own reading of the target path (trailing dots dropped, device names) must still lie
// inside the destination folder, with no parent step left in it ("..." may read as ".."). Only ASCII
// letters fold, as towlower folds them in the C locale the updater runs in.
bool StaysInside(const std::wstring& target, const std::wstring& destination) {
  std::wstring prefix = pravik::ToLowerAscii(FullPathName(destination));
  std::wstring path = pravik::ToLowerAscii(FullPathName(target));
  if (prefix.empty() || path.empty() || HasParentComponent(path)) return false;
  // The folder itself counts as inside: writing to it fails, and that file is skipped.
  if (!IsSeparator(prefix.back())) prefix += L'\\';
  if (!IsSeparator(path.back())) path += L'\\';
  return path.compare(0, prefix.size(), prefix) == 0;
}

std::wstring TargetPath(const std::wstring& destination, const std::string& name) {
  std::wstring target = destination;
  if (target.empty() || !IsSeparator(target.back())) target += L'\\';
  return target + Utf8ToUtf16(name);
}

// The names of the store's items in enumeration order, a name twice where it has two entries; none when no
// enumerator is produced.
std::vector<std::string> ItemNames(UpdaterNS::CFileSystemWrapper& store) {
  IFileItemEnum* opened = nullptr;
  store.CreateEnum(&opened);
  // Given back on every way out, a copy of a name that runs out of memory included.
  const pravik::UniqueReleasePtr<IFileItemEnum> items(opened);
  std::vector<std::string> names;
  while (items != nullptr && !items->IsEnd()) {
    names.push_back(items->GetName());
    items->Next();
  }
  return names;
}

}  // namespace

bool ExtractPackage(const std::wstring& storePath, const std::wstring& destination) {
  UpdaterNS::CFileSystemWrapper store;
  if (!store.Open(storePath, 1)) return false;
  const std::vector<std::string> names = ItemNames(store);

  // Every name is checked before the first file is written.
  for (const std::string& name : names) {
    if (HasEscapingForm(Utf8ToUtf16(name))) return false;
    if (!StaysInside(TargetPath(destination, name), destination)) return false;
  }
  for (const std::string& name : names) {
    std::string content;
    if (!store.ReadItem(name, content)) return false;
    const fs::path target(TargetPath(destination, name));
    std::error_code error;
    if (!fs::exists(target.parent_path(), error)) fs::create_directories(target.parent_path(), error);
    // A target that cannot be written (held open by a running program) is skipped.
    WriteBufferToFile(content.data(), static_cast<int32_t>(content.size()), target.wstring());
  }
  return true;
}

bool ExtractPackages(const std::vector<std::wstring>& storePaths, const std::wstring& destination) {
  for (const std::wstring& storePath : storePaths) {
    if (!ExtractPackage(storePath, destination)) return false;
    std::error_code error;
    fs::remove(fs::path(storePath), error);
  }
  return true;
}
