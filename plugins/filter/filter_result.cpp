#include "plugins/filter/filter_result.h"

#include <new>

namespace {

// Lives independently of the rule set that produced it: the text is a copy.
class CFilterResultImpl final : public CBaseMiniComImplT<CFilterResultImpl, IFilterResult> {
 public:
  explicit CFilterResultImpl(std::string text) : text_(std::move(text)) {}
  ~CFilterResultImpl() = default;

  const char* GetResultText() override { return text_.c_str(); }

 private:
  std::string text_;
};

}  // namespace

IFilterResult* MakeFilterResult(const std::string& text) {
  try {
    return new CFilterResultImpl(text);
  } catch (...) {
    return nullptr;
  }
}
