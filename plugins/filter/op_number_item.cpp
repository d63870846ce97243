/*
 * Number leaves. The rule operand is parsed once, in the constructor: as a local-midnight time for
 * "time" and as a decimal integer otherwise. Each Match reads the mail's integer field and
 * compares it with that operand.
 */
#include "plugins/filter/op_number_item.h"

#include "plugins/filter/operator_table.h"
#include "plugins/filter/rule_operands.h"

#include <boost/make_shared.hpp>
#include <boost/optional.hpp>

namespace {

class OpNumberItem : public IBaseOp {
 public:
  OpNumberItem(const std::string& left, const std::string& right, const std::string& op)
      : left_(left),
        right_(right),
        op_(OperatorCode(op)),
        value_(left_ == "time" ? TimeOperand(right_) : IntegerOperand(right_)) {}

  bool Match(IMailItem* mail) override {
    if (mail == nullptr) return false;
    const int32_t n = mail->GetIntValue(left_.c_str());
    // The field is read before the operand is checked, so a leaf whose operand was unreadable
    // still calls the mail but answers false.
    if (!value_) return false;
    switch (op_) {
      case kOpEqual:
        return n == *value_;
      // "more" and "less" both include equality. With an operand of 100, a mail value of 100 meets
      // both.
      case kOpMore:
        return n >= *value_;
      case kOpLess:
        return n <= *value_;
      // "include", "exclude", "true" and "false" hold for every mail with a readable operand.
      default:
        return true;
    }
  }

  JsonNS::Value ToJson() override {
    return JsonNS::Object{{"left", left_}, {"op", OperatorName(op_)}, {"right", right_}};
  }

 private:
  std::string left_;
  std::string right_;
  int32_t op_;
  // Empty when the rule text could not be read as a number or date.
  boost::optional<int32_t> value_;
};

}  // namespace

boost::shared_ptr<IBaseOp> CreateNumberOp(const std::string& left, const std::string& right,
                                          const std::string& op) {
  return boost::make_shared<OpNumberItem>(left, right, op);
}
