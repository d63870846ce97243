#include "store/item_bytes.h"

#include <cstring>
#include <new>
#include <utility>

namespace FSNS {

namespace {

// Memory held past the end that Trim lets stand: an eighth of the size, and this much more.
constexpr size_t kSlack = 64 * 1024;

}  // namespace

ItemBytes& ItemBytes::operator=(ItemBytes&& other) noexcept {
  pages_ = std::move(other.pages_);
  committed_ = std::exchange(other.committed_, 0);
  heap_ = std::move(other.heap_);
  heapSize_ = std::exchange(other.heapSize_, 0);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

bool ItemBytes::Reserve(size_t bytes) {
  if (data() != nullptr) return false;
  pages_ = PageReservation(bytes);
  return static_cast<bool>(pages_);
}

void ItemBytes::Grow(size_t bytes, size_t keep) {
  if (bytes <= size_) return;
  if (pages_ && bytes <= pages_.size()) {
    if (bytes > committed_) {
      if (!pages_.Commit(bytes)) throw std::bad_alloc();
      committed_ = bytes;
    }
  } else if (bytes > heapSize_ || pages_) {
    // Not filled in: whoever grows the bytes writes them.
    std::unique_ptr<char[]> block(new char[bytes]);
    if (keep > 0) std::memcpy(block.get(), data(), keep);
    heap_ = std::move(block);
    heapSize_ = bytes;
    pages_ = PageReservation();
    committed_ = 0;
  }
  size_ = bytes;
}

void ItemBytes::Trim(size_t bytes) {
  if (bytes > size_) return;
  size_ = bytes;
  // An overstated size would otherwise keep its memory, or its address space, for as long as the item
  // lives.
  if (Held() - bytes <= bytes / 8 + kSlack) return;
  std::unique_ptr<char[]> block;
  if (bytes > 0) {
    block.reset(new (std::nothrow) char[bytes]);
    if (block == nullptr) return;  // the bytes are whole as they are
    std::memcpy(block.get(), data(), bytes);
  }
  heap_ = std::move(block);
  heapSize_ = bytes;
  pages_ = PageReservation();
  committed_ = 0;
}

}  // namespace FSNS
