/*
 * Sets aside a range of address space and commits its pages from the start on demand. A move hands
 * the range over and leaves the source empty, so only one object ever frees it.
 */
#include "store/page_reservation.h"

#include <windows.h>

#include <utility>

namespace FSNS {

PageReservation::PageReservation(size_t bytes) {
  if (bytes == 0) return;
  // On failure size_ stays 0, so Commit then refuses any nonzero count.
  base_ = static_cast<char*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS));
  if (base_ != nullptr) size_ = bytes;
}

PageReservation::~PageReservation() { Release(); }

PageReservation::PageReservation(PageReservation&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PageReservation& PageReservation::operator=(PageReservation&& other) noexcept {
  // Without this check, a self-move would release the range and then take back a null base.
  if (this != &other) {
    Release();
    base_ = std::exchange(other.base_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool PageReservation::Commit(size_t bytes) {
  if (bytes > size_) return false;
  // Committing pages committed before is allowed and leaves their bytes as they are.
  return bytes == 0 || VirtualAlloc(base_, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void PageReservation::Release() {
  // MEM_RELEASE takes size 0 and frees committed pages too.
  if (base_ != nullptr) VirtualFree(base_, 0, MEM_RELEASE);
  base_ = nullptr;
  size_ = 0;
}

}  // namespace FSNS
