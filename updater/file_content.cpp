#include "updater/file_content.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdint>

#include "store/file_handle.h"
#include "store/file_replace.h"
#include "store/file_system_wrapper.h"
#include "store/utf_convert.h"

bool ReadFileContent(const std::wstring& path, std::string& out) {
  StoreEntryPath entry = StoreEntryPath::Split(path);
  if (!entry.itemName.empty()) {
    // A wrapper that did not open answers false to ReadItem.
    UpdaterNS::CFileSystemWrapper store;
    store.Open(entry.storePath, 1);
    return store.ReadItem(Utf16ToUtf8(entry.itemName), out);
  }
  CFileHandle file;
  if (file.Open(entry.storePath, CFileHandle::kRead) == nullptr) return false;
  // Only the low 32 bits of the size count: files of 2 GiB or more read as empty or in part.
  int32_t size = static_cast<int32_t>(GetFileSize(static_cast<HANDLE>(file.Get()), nullptr));
  if (size > 0) {
    out.resize(static_cast<size_t>(size));
    int32_t read = file.Read(&out[0], size);
    // A short read keeps only what arrived, never stale or zero-filled bytes.
    out.resize(read > 0 ? static_cast<size_t>(read) : 0);
  } else {
    out.clear();
  }
  return true;
}

bool WriteFileContent(const std::wstring& path, const std::string& text) {
  StoreEntryPath entry = StoreEntryPath::Split(path);
  if (!entry.itemName.empty()) {
    std::string name = Utf16ToUtf8(entry.itemName);
    UpdaterNS::CFileSystemWrapper store;
    store.Open(entry.storePath, 0);
    // WriteItem replaces the item only once the new text is stored; removing it first would lose the old
    // text whenever writing fails.
    return store.WriteItem(name, text);
  }
  return ReplaceFileContent(entry.storePath, text.data(), text.size());
}
