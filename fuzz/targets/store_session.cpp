/*
 * Holds one store object: Open creates it through the factory and takes its IFileSystem face,
 * which Names, Read and ReadAll then use, so each of them needs a successful Open first.
 */
#include "fuzz/targets/store_session.h"

#include <cstring>

#include "fuzz/shim/win_shim.h"
#include "fuzz/targets/fuzz_support.h"
#include "store/file_file_system.h"

namespace fuzz {

bool StoreSession::Open(const std::string& path) {
  store_.reset(FSNS::CreateFileFileSystem());
  FUZZ_CHECK(store_ != nullptr, "no store object");
  if (!store_->Open(shim::FromUtf8(path).c_str(), false)) return false;
  items_ = static_cast<IFileSystem*>(store_->QueryInterface("IFileSystem"));
  FUZZ_CHECK(items_ != nullptr, "an opened store without its IFileSystem face");
  return true;
}

std::vector<std::string> StoreSession::Names() {
  std::vector<std::string> names;
  IFileItemEnum* opened = nullptr;
  items_->CreateEnum(&opened);
  FUZZ_CHECK(opened != nullptr, "no enumerator");
  // Wrapped so the enumerator is released when Names returns.
  const pravik::UniqueReleasePtr<IFileItemEnum> items(opened);
  for (; !items->IsEnd(); items->Next()) names.push_back(items->GetName());
  return names;
}

Reading StoreSession::Read(const std::string& name) {
  Reading reading;
  IFileContentItem* opened = nullptr;
  reading.opened = items_->OpenItem(name.c_str(), &opened);
  // Released at the block's end, after its bytes are copied into reading.content.
  if (const pravik::UniqueReleasePtr<IFileContentItem> item{opened}) {
    FUZZ_CHECK(reading.opened, "OpenItem handed out an item but reported failure");
    FUZZ_CHECK(name == item->GetName(), "OpenItem handed out an item of another name");
    reading.hasItem = true;
    const void* data = item->GetData();
    const int32_t size = item->GetSize();
    // A negative size, or a positive size with null data, aborts; size 0 leaves content empty.
    FUZZ_CHECK(size >= 0 && (size == 0 || data != nullptr), "an item's size and data disagree");
    if (size > 0) reading.content.assign(static_cast<const char*>(data), static_cast<size_t>(size));
  }
  reading.exists = items_->Exists(name.c_str());
  // An item may exist without opening, but must never open without existing.
  FUZZ_CHECK(!reading.opened || reading.exists, "an item opened that does not exist");
  return reading;
}

Readings StoreSession::ReadAll(const Readings& names) {
  Readings readings;
  // Only the keys of names are used: their old readings are replaced by fresh ones.
  for (const auto& entry : names) readings[entry.first] = Read(entry.first);
  return readings;
}

}  // namespace fuzz
