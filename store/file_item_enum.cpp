#include "store/file_item_enum.h"

#include <new>

namespace FSNS {

void* CFileSystem::CFileItemEnum::DestroySelf(unsigned int flags) {
  this->~CFileItemEnum();
  if (flags & 1) ::operator delete(this);
  return this;
}

void CFileSystem::CFileItemEnum::Next() {
  if (position_ != index_->end()) ++position_;
}

const char* CFileSystem::CFileItemEnum::GetName() {
  if (position_ == index_->end()) return "";
  CFileSystem::Record record;
  if (store_->HasOpenStream() && store_->ReadItemHeader(position_->second.itemOffset, record)) {
    try {
      name_ = record.name;
    } catch (const std::bad_alloc&) {
    }
  }
  return name_.c_str();
}

}  // namespace FSNS
