// One move-only owner for every kind of resource that is closed by a call: the kind's traits name the
// value type, the value that owns nothing and the call that closes.
#pragma once

#include <windows.h>

#include <utility>

namespace pravik {

// Traits give:
//   using Type = ...;                  the value held (a handle, a pointer)
//   static Type Invalid() noexcept;    the value that owns nothing
//   static void Close(Type) noexcept;  closes a value other than Invalid()
// The owner closes what it holds exactly once: when it is destroyed, reset, or moved to. A value equal to
// Invalid() is never closed. Closing keeps the thread's last error: `owner.reset(CreateFileW(...))` and a
// failure check after it read the error of the open, not of the close.
template <class Traits>
class UniqueAny {
 public:
  using Type = typename Traits::Type;

  UniqueAny() noexcept = default;
  explicit UniqueAny(Type value) noexcept : value_(value) {}
  UniqueAny(UniqueAny&& other) noexcept : value_(other.release()) {}
  UniqueAny& operator=(UniqueAny&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueAny(const UniqueAny&) = delete;
  UniqueAny& operator=(const UniqueAny&) = delete;
  ~UniqueAny() { reset(); }

  Type get() const noexcept { return value_; }
  explicit operator bool() const noexcept { return value_ != Traits::Invalid(); }

  // Gives the value to the caller without closing it; the owner then holds nothing.
  Type release() noexcept { return std::exchange(value_, Traits::Invalid()); }

  // Holds value in place of what was held, which is closed after the change.
  void reset(Type value = Traits::Invalid()) noexcept {
    const Type old = std::exchange(value_, value);
    if (old == Traits::Invalid()) return;
    const DWORD lastError = ::GetLastError();
    Traits::Close(old);
    ::SetLastError(lastError);
  }

  // Closes what was held and lends out the place of the value, for a call that returns a new value
  // through a pointer (RegOpenKeyExW). What the call leaves there is owned.
  Type* put() noexcept {
    reset();
    return &value_;
  }

  void swap(UniqueAny& other) noexcept { std::swap(value_, other.value_); }

 private:
  Type value_ = Traits::Invalid();
};

}  // namespace pravik
