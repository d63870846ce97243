// How an interface that crosses a library boundary spells its slots. Its peers (the host, the store
// library's callers) are built by other compilers, so its table of operations must match theirs slot by
// slot: slot 0 is the destructor as ONE entry, and every operation stands at its fixed index. No C++
// virtual destructor is declared in such an interface, because GCC gives it two slots and would shift
// everything behind it.
#pragma once

#include <boost/preprocessor/arithmetic/inc.hpp>
#include <boost/preprocessor/cat.hpp>
#include <boost/preprocessor/repetition/repeat_from_to.hpp>

// Slot 0, in place of a destructor: destroys the object; flags bit 0 asks for its memory to be freed too.
// Returns the object's address. Callers free objects through their Release or their owner, not this.
#define PRAVIK_DESTRUCTOR_SLOT virtual void* DestroySelf(unsigned int flags) = 0

// Slots this side has no use for, from index `from` to index `to` (both included): only their places in
// the table matter. Each has an empty body, so that implementations and stand-ins need not spell them
// out, and a peer that calls one reaches an operation that does nothing. The slot at index n is named
// UnusedSlot<n>. Written with a semicolon after it, like any other slot; a single slot is (n, n).
#define PRAVIK_UNUSED_SLOTS(from, to)                                           \
  BOOST_PP_REPEAT_FROM_TO(from, BOOST_PP_INC(to), PRAVIK_DETAIL_UNUSED_SLOT, ~) \
  static_assert((from) <= (to), "a range of unused slots runs from the lower index to the higher")
#define PRAVIK_DETAIL_UNUSED_SLOT(z, n, unused) \
  virtual void BOOST_PP_CAT(UnusedSlot, n)() {}
