// The bytes of one item as OpenItem makes them: sized ahead, grown while the inflate fills them, then cut
// to the item's length. Growth stays in place inside address space reserved for it; otherwise it moves the
// bytes into a larger heap block. Either way, bytes not yet written are never filled in first.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "store/page_reservation.h"

namespace FSNS {

class ItemBytes {
 public:
  ItemBytes() = default;
  // The bytes moved from are left empty.
  ItemBytes(ItemBytes&& other) noexcept { *this = std::move(other); }
  ItemBytes& operator=(ItemBytes&& other) noexcept;
  ItemBytes(const ItemBytes&) = delete;
  ItemBytes& operator=(const ItemBytes&) = delete;

  // Sets aside address space for up to `bytes` so that growing that far never copies; only on bytes still
  // empty. False when the space is not had: growth then copies.
  bool Reserve(size_t bytes);
  // Whether growing to `bytes` stays in place.
  bool GrowsInPlace(size_t bytes) const { return bytes <= pages_.size(); }
  // Makes the size `bytes` (not less than now), keeping the first `keep` bytes; the others are not set.
  // Throws std::bad_alloc when there is no room for them.
  void Grow(size_t bytes, size_t keep);
  // Makes the size `bytes` (not more than now). The memory held past it is given back, by one copy, only
  // when it is a good part of the whole.
  void Trim(size_t bytes);

  char* data() const { return pages_ ? pages_.data() : heap_.get(); }
  size_t size() const { return size_; }

 private:
  // Memory held, whether committed or not: the reservation, or the heap block.
  size_t Held() const { return pages_ ? pages_.size() : heapSize_; }

  PageReservation pages_;
  size_t committed_ = 0;
  std::unique_ptr<char[]> heap_;
  size_t heapSize_ = 0;
  size_t size_ = 0;
};

}  // namespace FSNS
