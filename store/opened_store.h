// One store object and its item face, as a wrapper over one store file holds them. Only the store
// interfaces are used here: the updater's wrapper gets the object from the linked engine, the plug-ins'
// wrapper from the store library, and a plug-in must not carry engine code of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/unique_release_ptr.h"
#include "store/store_interfaces.h"

class COpenedStore {
 public:
  COpenedStore() = default;
  ~COpenedStore() { Reset(); }
  COpenedStore(const COpenedStore&) = delete;
  COpenedStore& operator=(const COpenedStore&) = delete;

  // Gives back what was held, takes a new store object from factory and opens path with it. True when
  // the store opened; the item face is asked for then. The object stays held when its open fails.
  bool Open(CreateFileFileSystemFn factory, const std::wstring& path, bool readOnly) {
    Reset();
    store_.reset(factory());
    if (store_ == nullptr || !store_->Open(path.c_str(), readOnly)) return false;
    items_ = static_cast<IFileSystem*>(store_->QueryInterface("IFileSystem"));
    return true;
  }

  // Null when nothing is held.
  IFileFileSystem* Store() const { return store_.get(); }
  // Null until an Open succeeds, and when the store object has no item face.
  IFileSystem* Items() const { return items_; }

  // Replaces content with the item's bytes, and storedName (when given) with the name stored in the
  // item's record. False when nothing is open or no item comes out (both left as they were), and when
  // the item reports bytes but hands out none. An empty item leaves content as it was. The item is given
  // back on every way out, a copy that runs out of memory included.
  bool ReadItem(const std::string& name, std::string& content, std::string* storedName = nullptr) const {
    if (items_ == nullptr) return false;
    IFileContentItem* opened = nullptr;
    items_->OpenItem(name.c_str(), &opened);  // only whether an item came out matters
    if (opened == nullptr) return false;
    const pravik::UniqueReleasePtr<IFileContentItem> item(opened);
    if (storedName != nullptr) {
      const char* stored = item->GetName();
      *storedName = stored != nullptr ? stored : "";
    }
    const int32_t size = item->GetSize();
    if (size <= 0) return true;
    const void* bytes = item->GetData();
    if (bytes == nullptr) return false;
    content.assign(static_cast<const char*>(bytes), static_cast<size_t>(size));
    return true;
  }

 private:
  // Closes the store when it opened, then releases it.
  void Reset() {
    if (items_ != nullptr) items_->Close();
    items_ = nullptr;
    store_.reset();
  }

  pravik::UniqueReleasePtr<IFileFileSystem> store_;
  IFileSystem* items_ = nullptr;
};
