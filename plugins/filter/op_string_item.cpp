/*
 * Text leaves. The constructor stores the field name, rule text and operator code, and for address
 * fields it also splits the rule text into addresses. Match fetches the mail text through
 * GetFieldText and passes it to CompareText, either with the whole rule text or with each address
 * in turn.
 */
#include "plugins/filter/op_string_item.h"

#include "plugins/filter/operator_table.h"

#include <boost/make_shared.hpp>
#include <boost/optional.hpp>

#include <vector>

#include "base/ascii_text.h"

namespace {

// Names are matched byte for byte; "subject" and "attachName" are not address fields.
bool IsAddressField(const std::string& left) {
  return left == "fromAddress" || left == "toAddress" || left == "ccAddress";
}

// The non-empty pieces between semicolons, trimmed of ASCII white space, in order; possibly none.
std::vector<std::string> SplitAddresses(const std::string& right) {
  std::vector<std::string> addresses;
  // Example: " a@x ; ;b@y" gives "a@x" and "b@y", while a text of only semicolons gives none.
  for (const std::string& piece : pravik::Split(right, ';')) {
    const std::string_view address = pravik::TrimAscii(piece);
    if (!address.empty()) addresses.emplace_back(address);
  }
  return addresses;
}

class OpStringItem : public IBaseOp {
 public:
  OpStringItem(const std::string& left, const std::string& right, const std::string& op)
      : left_(left), right_(right), op_(OperatorCode(op)) {
    if (IsAddressField(left_)) addresses_ = SplitAddresses(right_);
  }

  bool Match(IMailItem* mail) override {
    const std::string text = GetFieldText(mail);
    // Passes if any address passes. So "exclude" with two addresses holds unless the mail text
    // contains both, and an empty address list makes both operators false.
    if (addresses_ && (op_ == kOpInclude || op_ == kOpExclude)) {
      for (const std::string& address : *addresses_) {
        if (CompareText(text, address, op_)) return true;
      }
      return false;
    }
    // Other operators, and fields without a split list, compare against the whole rule text.
    return CompareText(text, right_, op_);
  }

  JsonNS::Value ToJson() override {
    return JsonNS::Object{{"left", left_}, {"op", OperatorName(op_)}, {"right", right_}};
  }

  virtual std::string GetFieldText(IMailItem* mail) {
    // A null mail and a null field text both count as empty text, so "include" with an empty rule
    // text still holds.
    if (mail == nullptr) return std::string();
    const char* text = mail->GetTextValue(left_.c_str());
    return text != nullptr ? std::string(text) : std::string();
  }

 private:
  std::string left_;
  std::string right_;
  int32_t op_;
  // Set only for address fields, possibly to an empty list.
  boost::optional<std::vector<std::string>> addresses_;
};

}  // namespace

boost::shared_ptr<IBaseOp> CreateStringOp(const std::string& left, const std::string& right,
                                          const std::string& op) {
  return boost::make_shared<OpStringItem>(left, right, op);
}
