/*
 * Builds the shortcut page's rows from host layouts and turns key presses into combination text. A
 * factory function makes a shared cell and attaches it to a row control from the host's control
 * factory; binding then finds the name and edit children and sets their texts. A key cell's
 * key-down handler composes text from the packed key value. It rejects that text when the config
 * manager lists it as occupied or as another function's key. Otherwise it shows the text in the
 * edit box and writes it into the manager's function-key map.
 */
#include "plugins/hotkey/hotkey_cells.h"

#include <utility>

#include "plugins/hotkey/host_access.h"
#include "plugins/hotkey/hotkey_config_manager.h"
#include "plugins/hotkey/ui/host_control_interfaces.h"
#include "store/utf_convert.h"

namespace Vesko {
namespace UI {

const char kHotkeyCellLayout[] = "setting/system_setting_hotkey_cell.xml";
const char kHotkeyTitleCellLayout[] = "setting/system_setting_hotkey_cell_title.xml";

namespace {

// Windows virtual-key codes for the keys that ComposeHotkeyText treats specially.
constexpr int kVirtualKeyBackspace = 8;
constexpr int kVirtualKeyShift = 16;
constexpr int kVirtualKeyCtrl = 17;
constexpr int kVirtualKeyDelete = 46;
constexpr int kVirtualKeyF1 = 112;
constexpr int kVirtualKeyF12 = 123;

const char kChildName[] = "hotkey_name";
const char kChildEdit[] = "hotkey_edit";

// A borrowed control from the host's control factory, or null.
Orvo::UI::INativeControl* CreateFromLayout(const char* layoutPath) {
  // A null at any step of the chain gives null, and the cell is then returned without a control.
  Orvo::UI::IUIRoot* root = HostUIRoot();
  if (root == nullptr) return nullptr;
  Orvo::UI::IUIEnvironment* environment = root->GetEnvironment();
  if (environment == nullptr) return nullptr;
  Orvo::UI::IControlFactory* factory = environment->GetControlFactory();
  if (factory == nullptr) return nullptr;
  return factory->CreateFromLayout(layoutPath);
}

// Finds and binds the two children of a row control and gives them their texts.
void BindRowChildren(Orvo::UI::INativeControl* row, CTextView& nameView, CEditView& keyEdit,
                     const std::wstring& name, const std::wstring& key) {
  // Without a row both views stay unbound, and GetKey falls back to the stored key.
  if (row == nullptr) return;
  nameView.Attach(row->FindChild(kChildName));
  keyEdit.Attach(row->FindChild(kChildEdit));
  if (nameView.GetControl() != nullptr) nameView.GetControl()->SetText(name.c_str());
  if (keyEdit.GetControl() != nullptr) keyEdit.GetControl()->SetText(key.c_str());
}

}  // namespace

std::string ComposeHotkeyText(int keyValue, const std::map<int32_t, std::string>& keyNames) {
  // For example, 0x341 splits into code 0x41 with both the CTRL bit 0x200 and the SHIFT bit 0x100
  // set, giving "CTRL+SHIFT+" followed by the name stored for 65.
  const int code = keyValue & 0xFF;
  const bool shift = (keyValue & kPackedShiftBit) != 0;
  const bool ctrl = (keyValue & kPackedCtrlBit) != 0;
  if (code == kVirtualKeyBackspace) return std::string();
  const auto name = keyNames.find(code);
  if (name == keyNames.end()) return std::string();
  // A modifier pressed alone yields nothing. This check comes after the lookup, so an unnamed key
  // is already rejected above.
  if (code == kVirtualKeyCtrl || code == kVirtualKeyShift) return std::string();
  if (name->second.empty()) return std::string();

  if (ctrl && shift) return "CTRL+SHIFT+" + name->second;
  if (ctrl) return "CTRL+" + name->second;
  if (shift) return "SHIFT+" + name->second;
  // A bare DELETE (46) or F5 (116) keeps just its name, while a bare code 65 becomes "CTRL+" plus
  // its name.
  const bool standsAlone = code == kVirtualKeyDelete || (code >= kVirtualKeyF1 && code <= kVirtualKeyF12);
  return standsAlone ? name->second : "CTRL+" + name->second;
}

CHotkeyTitleCell::CHotkeyTitleCell(std::string group, std::wstring title, std::wstring editText)
    : function_(std::move(group)), name_(std::move(title)), key_(std::move(editText)) {}

void CHotkeyTitleCell::OnAttached() { BindRowChildren(control_, nameView_, keyEdit_, name_, key_); }

CHotkeySettingCell::CHotkeySettingCell(std::string function, std::wstring displayName, std::wstring keyText,
                                       std::string storedKey)
    : function_(std::move(function)),
      name_(std::move(displayName)),
      key_(std::move(keyText)),
      storedKey_(std::move(storedKey)) {}

void CHotkeySettingCell::OnAttached() {
  BindRowChildren(control_, nameView_, keyEdit_, name_, key_);
  // The edit view is a member: it and its handler go away with the cell.
  keyEdit_.keyDownHandler = [this](int keyValue, bool* handled) { OnEditKeyDown(keyValue, handled); };
}

std::string CHotkeySettingCell::GetKey() const {
  if (keyEdit_.GetControl() == nullptr) return storedKey_;
  const std::wstring text = keyEdit_.GetText();
  return text == key_ ? storedKey_ : Utf16ToUtf8(text);
}

void CHotkeySettingCell::OnEditKeyDown(int keyValue, bool* handled) {
  // This is set first, so every early return below still swallows the press.
  if (handled != nullptr) *handled = true;
  // Backspace shows a hint instead of clearing the box.
  if ((keyValue & 0xFF) == kVirtualKeyBackspace) {
    ShowHint("SetHotkeyDirectly");
    return;
  }
  IHotKeyConfigManager* table = GetHotKeyConfigManager();
  const std::string combination = ComposeHotkeyText(keyValue, table->GetKeyNames());
  // Unnamed keys and lone modifiers are ignored silently, with no hint.
  if (combination.empty()) return;

  // Occupied keys are checked before conflicts, so a combination in both sets reports
  // HotkeyOccupied.
  if (table->GetOccupiedKeys().count(combination) != 0) {
    ShowHint("HotkeyOccupied");
    return;
  }
  for (const auto& functionKey : table->GetFunctionKeys()) {
    // The function's own current key is not a conflict, so pressing the same combination again is
    // accepted.
    if (functionKey.first != function_ && functionKey.second == combination) {
      ShowHint("HotKeyConflict");
      return;
    }
  }
  Accept(combination);
}

void CHotkeySettingCell::ShowHint(const char* languageKey) {
  const wchar_t* text = LocalizedText(languageKey);
  // The hint is posted to the task queue, not shown during the key press.
  PostHintText(text == nullptr ? std::wstring() : std::wstring(text));
}

void CHotkeySettingCell::Accept(const std::string& combination) {
  // The edit box is updated before the table. With no edit control, only the table changes.
  if (keyEdit_.GetControl() != nullptr) {
    keyEdit_.GetControl()->SetText(Utf8ToUtf16(combination).c_str());
  }
  IHotKeyConfigManager* table = GetHotKeyConfigManager();
  // The map is copied, changed and written back whole. If function_ has no entry, the map goes
  // back unchanged and the new combination lives only in the edit box.
  FunctionKeyMap functionKeys = table->GetFunctionKeys();
  const auto own = functionKeys.find(function_);
  if (own != functionKeys.end()) own->second = combination;
  table->SetFunctionKeys(functionKeys);
}

std::shared_ptr<CHotkeySettingCell> CreateHotkeySettingCell(const std::string& function,
                                                            const std::wstring& displayName,
                                                            const std::wstring& keyText) {
  // By default the stored key is the displayed text converted to UTF-8.
  return CreateHotkeySettingCell(function, displayName, keyText, Utf16ToUtf8(keyText));
}

std::shared_ptr<CHotkeySettingCell> CreateHotkeySettingCell(const std::string& function,
                                                            const std::wstring& displayName,
                                                            const std::wstring& keyText,
                                                            const std::string& storedKey) {
  auto cell = std::make_shared<CHotkeySettingCell>(function, displayName, keyText, storedKey);
  // CreateFromLayout may give null; the cell is returned either way.
  cell->Attach(CreateFromLayout(kHotkeyCellLayout));
  return cell;
}

std::shared_ptr<CHotkeyTitleCell> CreateHotkeyTitleCell(const std::string& group, const std::wstring& title,
                                                        const std::wstring& editText) {
  // Title cells are built the same way, from their own layout.
  auto cell = std::make_shared<CHotkeyTitleCell>(group, title, editText);
  cell->Attach(CreateFromLayout(kHotkeyTitleCellLayout));
  return cell;
}

}  // namespace UI
}  // namespace Vesko
