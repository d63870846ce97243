// The check every plug-in's tests make of a new mini-COM object, through the raw slots as the host calls
// them: its first receiver takes the first reference.
#pragma once

#include <gtest/gtest.h>

#include "host/raw_slot_call.h"

// The object must be new (count 0). It counts up and down by one, QueryInterface answers false, and the
// release that reaches 0 returns 0 and frees it: the object is gone afterwards.
inline void ExpectCountedFromZero(const void* object) {
  EXPECT_EQ(1, SlotAddRef(object)) << "a new object has the count 0";
  EXPECT_EQ(2, SlotAddRef(object));
  EXPECT_FALSE(SlotQueryInterface(object, 0, 0));
  EXPECT_FALSE(SlotQueryInterface(object, 1, 2));
  EXPECT_EQ(1, SlotRelease(object));
  EXPECT_EQ(0, SlotRelease(object));
}
