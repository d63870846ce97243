// Address space set aside for bytes that grow in place: pages are committed as the bytes reach them, so
// growing never moves what was written. The store's one use of the platform's virtual memory.
#pragma once

#include <cstddef>

namespace FSNS {

class PageReservation {
 public:
  PageReservation() = default;
  // Sets aside address space for `bytes`; holds none when the process has no such range free (a 32-bit
  // process may not).
  explicit PageReservation(size_t bytes);
  ~PageReservation();
  PageReservation(PageReservation&& other) noexcept;
  PageReservation& operator=(PageReservation&& other) noexcept;
  PageReservation(const PageReservation&) = delete;
  PageReservation& operator=(const PageReservation&) = delete;

  // Makes the first `bytes` (at most size()) readable and writable; what was committed before keeps its
  // bytes. Pages come zeroed and take memory only when first touched. False when the system commits no
  // more.
  bool Commit(size_t bytes);

  explicit operator bool() const { return base_ != nullptr; }
  char* data() const { return base_; }
  // The bytes set aside.
  size_t size() const { return size_; }

 private:
  void Release();

  char* base_ = nullptr;
  size_t size_ = 0;
};

}  // namespace FSNS
