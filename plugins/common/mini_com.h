// The reference-counted base of every object that crosses the plug-in boundary, and the template that
// implements it. The host is built by another compiler, so the table of operations is laid out as it lays
// it out: slot 0 is the destructor as ONE entry, then AddRef, Release, QueryInterface. No C++ virtual
// destructor is declared (GCC would give it two slots).
#pragma once

#include <windows.h>

#include <cstdint>

// Slot 0 of a cross-boundary interface. flags bit 0 asks for the memory to be freed too.
#define PRAVIK_MINICOM_DESTRUCTOR_SLOT virtual void* DestroySelf(unsigned int flags) = 0

class IMiniComBase {
 public:
  PRAVIK_MINICOM_DESTRUCTOR_SLOT;                     // 0
  virtual int32_t AddRef() = 0;                       // 1
  virtual int32_t Release() = 0;                      // 2
  virtual bool QueryInterface(int32_t, int32_t) = 0;  // 3: answers false

 protected:
  ~IMiniComBase() = default;
};

// Counting for Impl, which derives from CBaseMiniComImplT<Impl, Iface> and supplies Iface's operations.
// A new object has the count 0; its first receiver takes the first reference. The object is destroyed by
// the library that made it, through Impl's own destructor.
template <class Impl, class Iface>
class CBaseMiniComImplT : public Iface {
 public:
  void* DestroySelf(unsigned int flags) override {
    Impl* self = static_cast<Impl*>(this);
    // Impl is the most derived class, so its destructor and the global deallocation free exactly what
    // the factory's new made.
    self->~Impl();
    if (flags & 1) ::operator delete(self);
    return self;
  }

  int32_t AddRef() override { return InterlockedIncrement(&count_); }

  int32_t Release() override {
    const LONG after = InterlockedDecrement(&count_);
    if (after == 0) DestroySelf(1);
    return after;
  }

  bool QueryInterface(int32_t, int32_t) override { return false; }

 protected:
  CBaseMiniComImplT() = default;
  ~CBaseMiniComImplT() = default;

 private:
  volatile LONG count_ = 0;
};
