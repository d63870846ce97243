// The interfaces between Tramble and the host: the plug-in object the host calls, and the host's listener
// that hears of changed shortcuts. Both are counted through the mini-COM base.
#pragma once

#include "plugins/common/mini_com.h"
#include "plugins/common/dll_string.h"

// The host's listener for changed shortcuts. The four texts are NUL-terminated UTF-8, valid for the call.
class IHotKeyChangeListener : public IMiniComBase {
 public:
  virtual void OnHotKeyChanged(const char* view, const char* window, const char* function,
                               const char* key) = 0;  // 4

 protected:
  ~IHotKeyChangeListener() = default;
};

class ITramble : public IMiniComBase {
 public:
  // The table keeps its own reference to the listener; null clears it.
  virtual void SetHotKeyListener(IHotKeyChangeListener* listener) = 0;  // 4
  // *out receives a new host string holding the table as JSON text; the caller owns its one reference.
  // *out is null when the host gives no string object.
  virtual void GetHotKeyTable(IDllStringA** out) = 0;  // 5

 protected:
  ~ITramble() = default;
};
