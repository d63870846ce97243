/*
 * Adapts the rule store to the host. LoadRules reads, parses and compiles one item's rules,
 * Categorize stores the outcome in matched_ and category_, and GetCategory hands out category_'s
 * buffer.
 */
#include "plugins/category/quiddle_impl.h"

#include "plugins/category/store_entry_text.h"

void QuiddleImpl::LoadRules(const wchar_t* location) {
  if (!location) return;
  try {
    std::string text;
    ReadStoreEntryText(location, text);
    rules_.ParseRules(text);
    rules_.CompileRules();
  } catch (...) {
    // Nothing leaves the interface; rules compiled before the failure stay.
  }
}

void QuiddleImpl::Categorize(const char* address) {
  matched_ = false;
  category_.clear();
  if (!address) return;
  try {
    matched_ = rules_.MatchCategory(address, category_);
  } catch (...) {
    matched_ = false;
    category_.clear();
  }
}

const char* QuiddleImpl::GetCategory() { return matched_ ? category_.c_str() : nullptr; }
