#include "plugins/filter/brantel_impl.h"

#include <string>

void BrantelImpl::Filter(IMailItem* mail, IFilterResult** result) {
  // Nowhere to put an answer: nothing to do, and nothing to crash on.
  if (result == nullptr) return;
  try {
    manager_.Filter(mail, result);
  } catch (...) {
    // A failure inside the walk is no match; *result has not been written.
  }
}

void BrantelImpl::SetRules(const char* rules) {
  // The previous rules are gone whatever the new text holds.
  manager_.Clear();
  try {
    manager_.LoadRules(rules != nullptr ? std::string(rules) : std::string());
  } catch (...) {
    manager_.Clear();
  }
}
