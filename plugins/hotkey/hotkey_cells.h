// The rows of the shortcut page: a key cell shows one function with its combination and takes a new one
// by a key press in its edit box; a title cell shows a group title in the same two-control layout. Cells
// are always shared objects, owned by the page; each counts the row control it was built on.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "plugins/hotkey/ui/edit_view.h"
#include "plugins/hotkey/ui/self_free_cell.h"
#include "plugins/hotkey/ui/text_view.h"

namespace Vesko {
namespace UI {

// Host layout files of the two row kinds; both hold the children "hotkey_name" and "hotkey_edit".
extern const char kHotkeyCellLayout[];
extern const char kHotkeyTitleCellLayout[];

// Packed key value of a key press: bits 0-7 the virtual-key code, bit 8 SHIFT, bit 9 CTRL.
constexpr int kPackedShiftBit = 0x100;
constexpr int kPackedCtrlBit = 0x200;

class CHotkeyTitleCell : public CBaseControlSelfFreeCellT<CHotkeyTitleCell>,
                         public std::enable_shared_from_this<CHotkeyTitleCell> {
 public:
  CHotkeyTitleCell(std::string group, std::wstring title, std::wstring editText);

  const std::string& GetFunction() const { return function_; }

  // Binding step: the two children, their texts.
  void OnAttached();

 private:
  std::string function_;
  std::wstring name_;
  std::wstring key_;
  CTextView nameView_;
  CEditView keyEdit_;
};

class CHotkeySettingCell : public CBaseControlSelfFreeCellT<CHotkeySettingCell>,
                           public std::enable_shared_from_this<CHotkeySettingCell> {
 public:
  CHotkeySettingCell(std::string function, std::wstring displayName, std::wstring keyText,
                     std::string storedKey);

  std::string GetFunction() const { return function_; }
  // The combination now in the edit box, UTF-8. While the box still shows the text the cell was built
  // with, and in a cell without an edit control, the stored key byte for byte: an unedited row must not
  // change a key whose bytes do not survive the way through UTF-16, nor blank one the user never saw.
  std::string GetKey() const;

  // Binding step: the two children, their texts, and the key-down handler.
  void OnAttached();

  // A key press in the edit box. Every press is reported handled: the text changes only by acceptance.
  void OnEditKeyDown(int keyValue, bool* handled);

 private:
  void ShowHint(const char* languageKey);
  void Accept(const std::string& combination);

  std::string function_;
  std::wstring name_;
  std::wstring key_;
  std::string storedKey_;
  CTextView nameView_;
  CEditView keyEdit_;
};

// The combination text for a packed key value under the given key names: a prefix ("CTRL+SHIFT+",
// "CTRL+", "SHIFT+" or none) and the key's name. Empty for an unnamed key, a modifier alone or
// Backspace. A bare key other than DELETE and F1 to F12 gets "CTRL+".
std::string ComposeHotkeyText(int keyValue, const std::map<int32_t, std::string>& keyNames);

// Build a cell from its layout through the host's control factory. A missing factory, control or child
// leaves that part out. keyText is what the edit box shows; storedKey is the table's key behind it (by
// default keyText in UTF-8).
std::shared_ptr<CHotkeySettingCell> CreateHotkeySettingCell(const std::string& function,
                                                            const std::wstring& displayName,
                                                            const std::wstring& keyText);
std::shared_ptr<CHotkeySettingCell> CreateHotkeySettingCell(const std::string& function,
                                                            const std::wstring& displayName,
                                                            const std::wstring& keyText,
                                                            const std::string& storedKey);
std::shared_ptr<CHotkeyTitleCell> CreateHotkeyTitleCell(const std::string& group, const std::wstring& title,
                                                        const std::wstring& editText);

}  // namespace UI
}  // namespace Vesko
