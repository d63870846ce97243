// Writes store files for the updater's tests: packages and the version store.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/unique_release_ptr.h"
#include "store/file_file_system.h"

// Creates (or replaces) the store at path holding the items in order. False when any step failed.
inline bool BuildStore(const std::wstring& path,
                       const std::vector<std::pair<std::string, std::string>>& items) {
  const pravik::UniqueReleasePtr<IFileFileSystem> store(FSNS::CreateFileFileSystem());
  if (store == nullptr) return false;
  bool ok = store->Create(path.c_str(), 50);
  IFileSystem* content = ok ? static_cast<IFileSystem*>(store->QueryInterface("IFileSystem")) : nullptr;
  ok = ok && content != nullptr;
  for (const auto& item : items) {
    if (!ok) break;
    ok = content->AddItem(item.first.c_str(), item.second.data(), static_cast<int32_t>(item.second.size()));
  }
  if (content != nullptr) content->Close();
  return ok;
}
