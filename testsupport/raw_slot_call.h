// Calls an operation of an object by its slot in the table of operations, as a peer built by another
// compiler does: no declaration of ours decides where the operation sits, so a wrong layout fails.
// Member operations use thiscall on 32-bit x86 (the object in ECX) and the ordinary convention on x64.
#pragma once

#if defined(__i386__)
#define PRAVIK_SLOT_CC __attribute__((thiscall))
#else
#define PRAVIK_SLOT_CC
#endif

template <class R, class... Args>
R CallSlot(const void* object, int slot, Args... args) {
  using Fn = R(PRAVIK_SLOT_CC*)(void*, Args...);
  void* const* table = *static_cast<void* const* const*>(object);
  return reinterpret_cast<Fn>(table[slot])(const_cast<void*>(object), args...);
}
