// Lists a store's items in index order: ascending name hash, and in slot order among equal hashes. Valid
// only while its store lives and the store's index does not change (no AddItem, RemoveItem or Compact).
#pragma once

#include <string>

#include "base/destroy_self.h"
#include "store/file_system.h"

namespace FSNS {

class CFileSystem::CFileItemEnum final : public pravik::CDestroySelfT<CFileItemEnum, IFileItemEnum> {
 public:
  explicit CFileItemEnum(CFileSystem* store)
      : index_(&store->index_), position_(store->index_.begin()), store_(store) {}

  void Next() override;
  // Valid until the next GetName or Release; keeps the previous text when the record cannot be read.
  const char* GetName() override;
  void Release() override { DestroySelf(1); }
  bool IsEnd() override { return position_ == index_->end(); }

 private:
  friend class pravik::CDestroySelfT<CFileItemEnum, IFileItemEnum>;
  ~CFileItemEnum() = default;

  std::string name_;
  const NameIndex* index_;
  NameIndex::const_iterator position_;
  CFileSystem* store_;
};

}  // namespace FSNS
