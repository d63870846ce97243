// How an interface that crosses a library boundary spells its slots. Its peers (the host, the store
// library's callers) are built by other compilers, so its table of operations must match theirs slot by
// slot: slot 0 is the destructor as ONE entry, and every operation stands at its fixed index. No C++
// virtual destructor is declared in such an interface, because GCC gives it two slots and would shift
// everything behind it.
#pragma once

// Slot 0, in place of a destructor: destroys the object; flags bit 0 asks for its memory to be freed too.
// Returns the object's address. Callers free objects through their Release or their owner, not this.
#define PRAVIK_DESTRUCTOR_SLOT virtual void* DestroySelf(unsigned int flags) = 0

// A slot this side has no use for: only its place in the table matters. It has an empty body, so that
// implementations and stand-ins need not spell it out, and a peer that calls it reaches an operation that
// does nothing. n is the slot's index. Written with a semicolon after it, like any other slot.
#define PRAVIK_UNUSED_SLOT(n) \
  virtual void UnusedSlot##n() {}
