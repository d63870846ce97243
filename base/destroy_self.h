// Slot 0 implemented once: the mixin that destroys an object for the library that made it.
#pragma once

#include <new>

#include "base/slots.h"

namespace pravik {

// An interface of slot 0 alone: the base of a class whose own table of operations starts with slot 0 and
// goes on with its own operations (a wrapper the host holds as an opaque owner, a stand-in host object).
class IDestroySelf {
 public:
  PRAVIK_DESTRUCTOR_SLOT;  // 0

 protected:
  ~IDestroySelf() = default;
};

// Implements Iface's slot 0 for Impl, which derives from CDestroySelfT<Impl, Iface>: Impl's destructor
// runs, then with flags bit 0 the global deallocation frees what `new Impl` made. The object's own library
// frees it, whoever calls the slot. Impl is the most derived class, or is destroyed as if it were; an Impl
// with a private destructor befriends this template.
template <class Impl, class Iface = IDestroySelf>
class CDestroySelfT : public Iface {
 public:
  void* DestroySelf(unsigned int flags) override {
    Impl* self = static_cast<Impl*>(this);
    self->~Impl();
    if (flags & 1) ::operator delete(self);
    return self;
  }

 protected:
  CDestroySelfT() = default;
  ~CDestroySelfT() = default;
};

}  // namespace pravik
