// Wrapper of a host text control; its text-view action is held but never called.
#pragma once

#include "plugins/hotkey/ui/base_control.h"

namespace Vesko {
namespace UI {

class CTextView : public CBaseControlT<CTextView> {
 public:
  Orvo::UI::ITextViewAction* GetTextViewAction() const { return textViewAction_; }

  // Binding step: queries "ITextViewAction".
  void OnAttached();

 private:
  Orvo::UI::ITextViewAction* textViewAction_ = nullptr;
};

}  // namespace UI
}  // namespace Vesko
