// Shared pieces of the store tests: a fresh temporary folder per test, raw access to a store file's
// logical bytes, and an owner for a store object that closes before it releases.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/unique_release_ptr.h"
#include "store/file_file_system.h"
#include "store/item_coding.h"
#include "store/store_format.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

namespace store_test {

namespace fs = std::filesystem;

using pravik_test::TempFolder;

// The file's bytes as stored on disk.
inline std::vector<uint8_t> ReadStored(const fs::path& path) {
  return pravik_test::ReadFileBytes<std::vector<uint8_t>>(path);
}
inline void WriteStored(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// The file's logical bytes (the nibble exchange undone), and back.
inline std::vector<uint8_t> ReadLogical(const fs::path& path) {
  std::vector<uint8_t> bytes = ReadStored(path);
  for (uint8_t& b : bytes) b = FSNS::SwapNibbles(b);
  return bytes;
}
inline void WriteLogical(const fs::path& path, std::vector<uint8_t> bytes) {
  for (uint8_t& b : bytes) b = FSNS::SwapNibbles(b);
  WriteStored(path, bytes);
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

  bool Add(const std::string& name, const std::string& data) {
    return items_->AddItem(name.c_str(), data.data(), static_cast<int32_t>(data.size()));
  }
  // The item's content, or nothing when OpenItem yields no item.
  std::optional<std::string> Read(const std::string& name) {
    IFileContentItem* opened = nullptr;
    items_->OpenItem(name.c_str(), &opened);
    if (opened == nullptr) return std::nullopt;
    const pravik::UniqueReleasePtr<IFileContentItem> item(opened);
    return std::string(
        static_cast<const char*>(item->GetData()) ? static_cast<const char*>(item->GetData()) : "",
        static_cast<size_t>(item->GetSize()));
  }
  // Names in enumeration order.
  std::vector<std::string> Names() {
    IFileItemEnum* opened = nullptr;
    items_->CreateEnum(&opened);
    const pravik::UniqueReleasePtr<IFileItemEnum> items(opened);
    std::vector<std::string> names;
    for (; !items->IsEnd(); items->Next()) names.push_back(items->GetName());
    return names;
  }

 private:
  bool Bind(bool ok) {
    if (ok) items_ = static_cast<IFileSystem*>(store_->QueryInterface("IFileSystem"));
    return ok;
  }

  const pravik::UniqueReleasePtr<IFileFileSystem> store_;
  IFileSystem* items_ = nullptr;
};

// Some bytes that compress well, of a given length.
inline std::string Text(size_t length, char seed = 'a') {
  std::string text(length, ' ');
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(seed + (i * 7 % 13));
  return text;
}

}  // namespace store_test
