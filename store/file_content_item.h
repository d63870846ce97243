// The content of one item as handed out by OpenItem: its own copy of the bytes, so it may outlive the store.
#pragma once

#include <string>

#include "base/destroy_self.h"
#include "store/item_bytes.h"
#include "store/store_interfaces.h"

namespace FSNS {

class CFileContentItem final : public pravik::CDestroySelfT<CFileContentItem, IFileContentItem> {
 public:
  CFileContentItem(ItemBytes content, std::string name)
      : content_(std::move(content)), name_(std::move(name)) {}

  void Release() override { DestroySelf(1); }
  int32_t GetSize() override { return static_cast<int32_t>(content_.size()); }
  // Null when the content is empty.
  const void* GetData() override { return content_.size() > 0 ? content_.data() : nullptr; }
  const char* GetName() override { return name_.c_str(); }

 private:
  friend class pravik::CDestroySelfT<CFileContentItem, IFileContentItem>;
  ~CFileContentItem() = default;

  ItemBytes content_;
  std::string name_;
};

}  // namespace FSNS
