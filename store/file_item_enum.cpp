/*
 * Steps through the store's name index and reads each item's name from its record only when asked.
 */
#include "store/file_item_enum.h"

#include "store/record_reader.h"

namespace FSNS {

void CFileSystem::CFileItemEnum::Next() {
  if (position_ != index_->end()) ++position_;
}

const char* CFileSystem::CFileItemEnum::GetName() {
  if (position_ == index_->end()) return "";
  // With the store's stream closed, name_ keeps the previous name.
  if (store_->HasOpenStream()) ReadRecordName(store_->Records(), position_->second.itemOffset, name_);
  return name_.c_str();
}

}  // namespace FSNS
