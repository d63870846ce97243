// The holder of one counted reference, for every object counted through its own AddRef and Release (the
// mini-COM objects, the host's services and controls).
#pragma once

#include <cstddef>
#include <utility>

namespace pravik {

// Holds one reference to a T, or nothing. A copy takes a reference of its own; a move hands it over.
// Every change counts the new object first, then stores it, and releases the old one last: assigning the
// object whose last reference this holder keeps is safe, and when the old object's Release runs (and
// maybe destroys it), the holder already shows the new one.
template <class T>
class RefPtr {
 public:
  RefPtr() noexcept = default;
  RefPtr(std::nullptr_t) noexcept {}
  // Takes a reference of its own to object, if any.
  explicit RefPtr(T* object) noexcept : object_(object) {
    if (object_ != nullptr) object_->AddRef();
  }
  RefPtr(const RefPtr& other) noexcept : RefPtr(other.object_) {}
  RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ~RefPtr() {
    if (object_ != nullptr) object_->Release();
  }

  // By value: the copy or move is made before this holder changes, and the parameter releases the old
  // object after it.
  RefPtr& operator=(RefPtr other) noexcept {
    swap(other);
    return *this;
  }

  // Holds object (counted anew) in place of what was held.
  void reset(T* object = nullptr) noexcept { RefPtr(object).swap(*this); }

  // Gives the held reference to the caller, uncounted and unreleased; the holder is then empty.
  T* detach() noexcept { return std::exchange(object_, nullptr); }

  void swap(RefPtr& other) noexcept { std::swap(object_, other.object_); }

  T* get() const noexcept { return object_; }
  T* operator->() const noexcept { return object_; }
  T& operator*() const noexcept { return *object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

  friend bool operator==(const RefPtr& a, std::nullptr_t) noexcept { return a.object_ == nullptr; }
  friend bool operator!=(const RefPtr& a, std::nullptr_t) noexcept { return a.object_ != nullptr; }

 private:
  template <class U>
  friend RefPtr<U> AdoptRef(U* object) noexcept;

  T* object_ = nullptr;
};

// A holder that takes over a reference the caller already owns (one a factory or the host handed out),
// without counting it again.
template <class T>
RefPtr<T> AdoptRef(T* object) noexcept {
  RefPtr<T> holder;
  holder.object_ = object;
  return holder;
}

}  // namespace pravik
