// The host's string object, made by the host library's CreateDllObject("IDllStringA"). A plug-in copies a
// text into it that must outlive the call that returns it; the caller owns the reference. The class name
// and its single base are what a run-time type conversion from IMiniComBase* matches against.
#pragma once

#include "plugins/common/mini_com.h"

class IDllStringA : public IMiniComBase {
 public:
  virtual const char* GetText() = 0;                      // 4: valid until the next Assign
  virtual bool Assign(const char* data, int length) = 0;  // 5: result not used

 protected:
  ~IDllStringA() = default;
};
