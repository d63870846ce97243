// The reference-counted base of every object that crosses the plug-in boundary, and the template that
// implements it. The host is built by another compiler, so the table of operations is laid out as it lays
// it out (see base/slots.h): slot 0 is the destructor as ONE entry, then AddRef, Release, QueryInterface.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/destroy_self.h"
#include "base/slots.h"

class IMiniComBase {
 public:
  PRAVIK_DESTRUCTOR_SLOT;                             // 0
  virtual int32_t AddRef() = 0;                       // 1
  virtual int32_t Release() = 0;                      // 2
  virtual bool QueryInterface(int32_t, int32_t) = 0;  // 3: answers false

 protected:
  ~IMiniComBase() = default;
};

// Counting for Impl, which derives from CBaseMiniComImplT<Impl, Iface> and supplies Iface's operations.
// A new object has the count 0; its first receiver takes the first reference. The object is destroyed by
// the library that made it, through Impl's own destructor (slot 0 from pravik::CDestroySelfT, which an
// Impl with a private destructor befriends).
template <class Impl, class Iface>
class CBaseMiniComImplT : public pravik::CDestroySelfT<Impl, Iface> {
 public:
  int32_t AddRef() override { return InterlockedIncrement(&count_); }

  int32_t Release() override {
    const LONG after = InterlockedDecrement(&count_);
    if (after == 0) this->DestroySelf(1);
    return after;
  }

  bool QueryInterface(int32_t, int32_t) override { return false; }

 protected:
  CBaseMiniComImplT() = default;
  ~CBaseMiniComImplT() = default;

 private:
  volatile LONG count_ = 0;
};
