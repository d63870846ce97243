// The filter plug-in object the host creates through the library's factory.
#pragma once

#include "plugins/filter/filter_interfaces.h"
#include "plugins/filter/op_action_manager.h"

// Takes no lock: the host must not run SetRules while any other call on the same object runs. No
// exception leaves an operation.
class BrantelImpl final : public CBaseMiniComImplT<BrantelImpl, IBrantel> {
 public:
  BrantelImpl() = default;
  ~BrantelImpl() = default;

  void Reserved1() override {}
  void Reserved2() override {}
  void Filter(IMailItem* mail, IFilterResult** result) override;
  void SetRules(const char* rules) override;

 private:
  COpActionManager manager_;
};
