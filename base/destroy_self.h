// Slot 0 implemented once: the mixins that give every object its slot 0, for all its faces at once.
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

// Implements slot 0 of Base and of every one of MoreBases for Impl, which derives from
// CDestroySelfT<Impl, Base, MoreBases...>: Impl's destructor runs, then with flags bit 0 the global
// deallocation frees what `new Impl` made. The one override stands in every face's table (a virtual base's
// too), so whichever face a peer calls it through, the same whole object goes once. The object's own
// library frees it, whoever calls the slot. Impl is the most derived class, or is destroyed as if it were;
// an Impl with a private destructor befriends this template.
template <class Impl, class Base = IDestroySelf, class... MoreBases>
class CDestroySelfT : public Base, public MoreBases... {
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

// Slot 0 of Base and of every one of MoreBases for an object that is never destroyed through it: stand-ins
// whose owner destroys them, objects that live as long as the process. The slot runs no destructor and
// frees nothing, whatever the flags; it answers the object's address.
template <class Impl, class Base = IDestroySelf, class... MoreBases>
class CNeverDestroySelfT : public Base, public MoreBases... {
 public:
  void* DestroySelf(unsigned int) override { return static_cast<Impl*>(this); }

 protected:
  CNeverDestroySelfT() = default;
  ~CNeverDestroySelfT() = default;
};

}  // namespace pravik
