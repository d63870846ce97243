// The leaf factory: field names registered with the creator of their leaf kind. Registration happens
// while the library loads; afterwards the map is only read.
#pragma once

#include "plugins/common/singleton_support.h"
#include "plugins/filter/base_op.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

// Makes one leaf from (left, right, op).
using LeafCreator = boost::shared_ptr<IBaseOp>(const std::string& left, const std::string& right,
                                               const std::string& op);

class COpItemFactory : public CSingletonSupportT<COpItemFactory> {
 public:
  // A later registration of the same name replaces the earlier one.
  void RegisterField(const std::string& name, boost::function<LeafCreator> creator);

  // The leaf for a field name matched byte for byte, or an empty pointer when no creator is registered.
  boost::shared_ptr<IBaseOp> CreateItem(const std::string& left, const std::string& right,
                                        const std::string& op) const;

 private:
  std::map<std::string, boost::function<LeafCreator>> creators_;
};

// Registers the six mail fields: four text fields, three of them address lists, and the date "time".
void RegisterMailFields();
