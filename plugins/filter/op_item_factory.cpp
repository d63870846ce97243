/*
 * Keeps the map from field name to leaf creator that BuildLeaf consults through the singleton.
 * RegisterMailFields fills it with the text creator for five fields and the number creator for
 * "time".
 */
#include "plugins/filter/op_item_factory.h"

#include "plugins/filter/op_number_item.h"
#include "plugins/filter/op_string_item.h"

void COpItemFactory::RegisterField(const std::string& name, boost::function<LeafCreator> creator) {
  creators_[name] = std::move(creator);
}

boost::shared_ptr<IBaseOp> COpItemFactory::CreateItem(const std::string& left, const std::string& right,
                                                      const std::string& op) const {
  const auto found = creators_.find(left);
  // An entry holding an empty function counts as unregistered, so an empty creator is never
  // called.
  if (found == creators_.end() || !found->second) return boost::shared_ptr<IBaseOp>();
  // The creator also receives left, which the leaf uses to choose its field and how it reads the
  // rule value.
  return found->second(left, right, op);
}

void RegisterMailFields() {
  COpItemFactory& factory = COpItemFactory::GetInstance();
  factory.RegisterField("fromAddress", &CreateStringOp);
  factory.RegisterField("subject", &CreateStringOp);
  factory.RegisterField("toAddress", &CreateStringOp);
  factory.RegisterField("ccAddress", &CreateStringOp);
  factory.RegisterField("attachName", &CreateStringOp);
  factory.RegisterField("time", &CreateNumberOp);
}
