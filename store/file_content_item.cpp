/*
 * Destroys a content item; its memory is freed only when flags includes 1.
 */
#include "store/file_content_item.h"

#include <new>

namespace FSNS {

void* CFileContentItem::DestroySelf(unsigned int flags) {
  this->~CFileContentItem();
  if (flags & 1) ::operator delete(this);
  return this;
}

}  // namespace FSNS
