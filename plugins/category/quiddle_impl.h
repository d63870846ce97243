// The category plug-in object. It takes no lock: the host never overlaps LoadRules with another call on
// the same object, nor two Categorize calls.
#pragma once

#include "plugins/category/category_rule_store.h"
#include "plugins/category/quiddle_interface.h"

#include <string>

class QuiddleImpl : public CBaseMiniComImplT<QuiddleImpl, IQuiddle> {
 public:
  QuiddleImpl() = default;
  ~QuiddleImpl() = default;

  void LoadRules(const wchar_t* location) override;
  void Categorize(const char* address) override;
  const char* GetCategory() override;

 private:
  CategoryRuleStore rules_;
  std::string category_;  // of the last successful Categorize, empty otherwise
  bool matched_ = false;
};
