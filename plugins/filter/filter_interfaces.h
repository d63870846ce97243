// The interfaces the host calls on the filter plug-in. Slot numbers are part of the host's contract:
// each operation stands at exactly its index (slot 0 is the destructor as one entry, see mini_com.h).
#pragma once

#include "plugins/common/mini_com.h"
#include "plugins/filter/mail_item.h"

// The answer of one Filter call: the matching rule's "filterResult" as compact JSON text.
class IFilterResult : public IMiniComBase {
 public:
  // 4: owned by the object, the same text on every call, valid until its last Release.
  virtual const char* GetResultText() = 0;

 protected:
  ~IFilterResult() = default;
};

class IBrantel : public IMiniComBase {
 public:
  virtual void Reserved1() = 0;  // 4: does nothing
  virtual void Reserved2() = 0;  // 5: does nothing
  // 6: on the first matching rule, stores a new result with one reference for the caller into *result;
  // with no match *result is left as it was. The mail is borrowed for the call and may be null.
  virtual void Filter(IMailItem* mail, IFilterResult** result) = 0;
  // 7: replaces the whole rule set by the rules of a JSON text; null or unusable text gives no rules.
  virtual void SetRules(const char* rules) = 0;

 protected:
  ~IBrantel() = default;
};
