// An owner for a store object that closes before it releases, with short forms of the calls the store's
// tests and benchmarks make, also for a store the test holds otherwise. Free of the test framework, so
// that the benchmarks use it too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/unique_release_ptr.h"
#include "store/file_file_system.h"

namespace store_test {

namespace fs = std::filesystem;

// The item's content, or nothing when OpenItem yields no item.
inline std::optional<std::string> ReadItem(IFileSystem& items, const std::string& name) {
  IFileContentItem* opened = nullptr;
  items.OpenItem(name.c_str(), &opened);
  if (opened == nullptr) return std::nullopt;
  const pravik::UniqueReleasePtr<IFileContentItem> item(opened);
  const char* data = static_cast<const char*>(item->GetData());
  return std::string(data != nullptr ? data : "", static_cast<size_t>(item->GetSize()));
}

// Names in enumeration order.
inline std::vector<std::string> ItemNames(IFileSystem& items) {
  IFileItemEnum* opened = nullptr;
  items.CreateEnum(&opened);
  const pravik::UniqueReleasePtr<IFileItemEnum> listed(opened);
  std::vector<std::string> names;
  for (; !listed->IsEnd(); listed->Next()) names.push_back(listed->GetName());
  return names;
}

// One store object, closed and released at scope end.
class Store {
 public:
  Store() : store_(FSNS::CreateFileFileSystem()) {}
  ~Store() {
    if (items_ != nullptr) items_->Close();
  }
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  bool Create(const fs::path& path, uint16_t entries = 50) {
    return Bind(store_->Create(path.c_str(), entries));
  }
  bool Open(const fs::path& path, bool readOnly = false) {
    return Bind(store_->Open(path.c_str(), readOnly));
  }
  IFileSystem* operator->() const { return items_; }
  IFileSystem& operator*() const { return *items_; }

  bool Add(const std::string& name, const std::string& data) {
    return items_->AddItem(name.c_str(), data.data(), static_cast<int32_t>(data.size()));
  }
  std::optional<std::string> Read(const std::string& name) { return ReadItem(*items_, name); }
  std::vector<std::string> Names() { return ItemNames(*items_); }

 private:
  bool Bind(bool ok) {
    if (ok) items_ = static_cast<IFileSystem*>(store_->QueryInterface("IFileSystem"));
    return ok && items_ != nullptr;
  }

  const pravik::UniqueReleasePtr<IFileFileSystem> store_;
  IFileSystem* items_ = nullptr;
};

}  // namespace store_test
