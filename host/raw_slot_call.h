// Slot calls as the host makes them on plug-in objects (see testsupport/raw_slot_call.h).
#pragma once

#include <cstdint>

#include "testsupport/raw_slot_call.h"

// The counting slots every mini-COM object shares.
inline int32_t SlotAddRef(const void* object) { return CallSlot<int32_t>(object, 1); }
inline int32_t SlotRelease(const void* object) { return CallSlot<int32_t>(object, 2); }
inline bool SlotQueryInterface(const void* object, int32_t a, int32_t b) {
  return CallSlot<bool>(object, 3, a, b);
}
