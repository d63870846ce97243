// The category plug-in's interface as the host calls it (plug-in id "com.pravik.email.utils.category").
#pragma once

#include "plugins/common/mini_com.h"

class IQuiddle : public IMiniComBase {
 public:
  // Adds the rules of the store item at `location` ("<store path>@<item name>"); earlier rules stay.
  virtual void LoadRules(const wchar_t* location) = 0;  // 4
  // Finds the category of a mail address; the result is read with GetCategory.
  virtual void Categorize(const char* address) = 0;  // 5
  // The category of the last Categorize, or null after a miss. Valid until the next Categorize.
  virtual const char* GetCategory() = 0;  // 6

 protected:
  ~IQuiddle() = default;
};
