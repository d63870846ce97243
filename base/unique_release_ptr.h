// The owner of an object that is freed through its own Release and not counted: the store's objects, its
// content items and its enumerators. Release hands the object back to the library that made it, whichever
// allocator the caller uses. Objects counted with AddRef go in a RefPtr (ref_ptr.h) instead.
#pragma once

#include <memory>

namespace pravik {

struct ReleaseDeleter {
  template <class T>
  void operator()(T* object) const noexcept {
    object->Release();
  }
};

// Calls Release once, when it is destroyed or reset; never for null.
template <class T>
using UniqueReleasePtr = std::unique_ptr<T, ReleaseDeleter>;

}  // namespace pravik
