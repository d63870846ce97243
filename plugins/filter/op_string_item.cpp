#include "plugins/filter/op_string_item.h"

#include "plugins/filter/operator_table.h"

#include <boost/make_shared.hpp>
#include <boost/optional.hpp>

#include <locale>
#include <vector>

namespace {

bool IsAddressField(const std::string& left) {
  return left == "fromAddress" || left == "toAddress" || left == "ccAddress";
}

std::string TrimmedWithGlobalLocale(const std::string& piece) {
  const std::locale loc;
  size_t begin = 0;
  size_t end = piece.size();
  while (begin < end && std::isspace(piece[begin], loc)) ++begin;
  while (end > begin && std::isspace(piece[end - 1], loc)) --end;
  return piece.substr(begin, end - begin);
}

// The non-empty trimmed pieces between semicolons, in order; possibly none.
std::vector<std::string> SplitAddresses(const std::string& right) {
  std::vector<std::string> addresses;
  size_t start = 0;
  while (true) {
    const size_t cut = right.find(';', start);
    std::string piece =
        TrimmedWithGlobalLocale(right.substr(start, cut == std::string::npos ? cut : cut - start));
    if (!piece.empty()) addresses.push_back(std::move(piece));
    if (cut == std::string::npos) break;
    start = cut + 1;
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
    if (addresses_ && (op_ == kOpInclude || op_ == kOpExclude)) {
      for (const std::string& address : *addresses_) {
        if (CompareText(text, address, op_)) return true;
      }
      return false;
    }
    return CompareText(text, right_, op_);
  }

  JsonNS::Value ToJson() override {
    return JsonNS::Object{{"left", left_}, {"op", OperatorName(op_)}, {"right", right_}};
  }

  virtual std::string GetFieldText(IMailItem* mail) {
    if (mail == nullptr) return std::string();
    const char* text = mail->GetTextValue(left_.c_str());
    return text != nullptr ? std::string(text) : std::string();
  }

 private:
  std::string left_;
  std::string right_;
  int32_t op_;
  boost::optional<std::vector<std::string>> addresses_;
};

}  // namespace

boost::shared_ptr<IBaseOp> CreateStringOp(const std::string& left, const std::string& right,
                                          const std::string& op) {
  return boost::make_shared<OpStringItem>(left, right, op);
}
