// The host's mail object as the filter leaves call it. The host owns it; the plug-in borrows it for one
// Filter call and never counts it. Only slots 5 and 6 are called; the five before them are the host's.
#pragma once

#include <cstdint>

#include "base/slots.h"

class IMailItem {
 public:
  PRAVIK_UNUSED_SLOTS(0, 4);  // the host's own operations, never called here
  // 5: the 8-bit text of a field, or null; copied at once, so its lifetime beyond the call is irrelevant.
  virtual const char* GetTextValue(const char* field) = 0;
  // 6: for "time", the mail's time in seconds since 1970-01-01 00:00 UTC.
  virtual int32_t GetIntValue(const char* field) = 0;

 protected:
  ~IMailItem() = default;
};
