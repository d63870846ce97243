#include "plugins/hotkey/setting_hotkey_page.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "plugins/common/json_util.h"
#include "plugins/hotkey/host_access.h"
#include "plugins/hotkey/hotkey_cells.h"
#include "plugins/hotkey/hotkey_config_manager.h"
#include "plugins/hotkey/ui/button.h"
#include "plugins/hotkey/ui/control_panel.h"
#include "plugins/hotkey/ui/host_shortcut_switch.h"
#include "plugins/hotkey/ui/simple_list_box.h"
#include "store/utf_convert.h"

namespace Vesko {
namespace UI {
namespace {

struct PageRow {
  bool isTitle;
  const char* text;  // cell name, language key and, for a function row, the table's function
};

constexpr PageRow kRows[] = {
    {true, "Global"},
    {false, "CreateNewEditor"},
    {true, "MainPage"},
    {false, "ReceiveAllEMail"},
    {false, "FocusToSearch"},
    {true, "MailPage"},
    {false, "SendMailInEditor"},
    {false, "DeleteMailInForm"},
    {false, "ShiftDeleteMailInForm"},
    {true, "MainAndMailPage"},
    {false, "ReplySelectedMail"},
    {false, "ReplyAllSelectedMail"},
    {false, "ForwardSelectedMail"},
    {false, "PrintSelectedMail"},
};

constexpr std::size_t CountFunctionRows() {
  std::size_t count = 0;
  for (const PageRow& row : kRows) count += row.isTitle ? 0 : 1;
  return count;
}
constexpr std::size_t kFunctionRows = CountFunctionRows();

const char kTitleRowStyle[] = "hlinearlayout_solid";

std::wstring LanguageText(const char* key) {
  const wchar_t* text = LocalizedText(key);
  return text == nullptr ? std::wstring() : std::wstring(text);
}

// Turns the host's own shortcuts on or off; nothing on a host without the switch.
void SetHostShortcutsEnabled(bool enabled) {
  Orvo::UI::IUIRoot* root = HostUIRoot();
  Orvo::UI::IShortcutSwitch* shortcutSwitch = root == nullptr ? nullptr : root->GetShortcutSwitch();
  if (shortcutSwitch != nullptr) shortcutSwitch->SetEnabled(enabled);
}

// Reset needs a table to go back to: an empty default text (no "config.fs", or no item in it) or one that
// is no JSON at all would only wipe the user's file and table.
bool IsDefaultTableText(const std::string& text) {
  JsonNS::Value parsed;
  return !text.empty() && JsonNS::Parse(text, parsed);
}

JsonNS::Value EntryObject(const HotKeyEntry& entry) {
  JsonNS::Object object;
  object["function"] = entry.function;
  object["key"] = entry.key;
  object["view"] = entry.view;
  object["window"] = entry.window;
  return JsonNS::Value(std::move(object));
}

// Reading the user file back changes the table's iteration order, so the file lists entries in byte order
// of function, then window: else it would change at every start and Apply, edits or not.
void AppendInFileOrder(std::vector<const HotKeyEntry*> entries, std::vector<JsonNS::Value>& saved) {
  std::sort(entries.begin(), entries.end(), [](const HotKeyEntry* a, const HotKeyEntry* b) {
    return std::tie(a->function, a->window) < std::tie(b->function, b->window);
  });
  for (const HotKeyEntry* entry : entries) saved.push_back(EntryObject(*entry));
}

class CSettingHotkeyPage : public ISettingHotkeyPageAction,
                           public std::enable_shared_from_this<CSettingHotkeyPage> {
 public:
  explicit CSettingHotkeyPage(Orvo::UI::INativeControl* pageControl) {
    panel_.Attach(pageControl);
    SetHostShortcutsEnabled(false);
  }

  // The switch goes back on before any member is released.
  ~CSettingHotkeyPage() override { SetHostShortcutsEnabled(true); }

  void Init() override {
    Orvo::UI::INativeControl* page = panel_.GetControl();
    Orvo::UI::INativeControl* resetControl = page == nullptr ? nullptr : page->FindChild("btn_reset");
    if (resetControl != nullptr) {
      resetButton_.Attach(resetControl);
      // The host may hold the handler longer than the page lives; a late click then does nothing.
      std::weak_ptr<CSettingHotkeyPage> weakPage = weak_from_this();
      resetButton_.BindClick([weakPage] {
        if (auto page = weakPage.lock()) page->Reset();
      });
    }
    // Keys accepted in an earlier page that was closed without Apply are still in the function keys; the
    // conflict check must see the table these rows show.
    RebuildFunctionKeys();
    LoadKeyTexts();
    BuildList();
  }

  void Apply() override {
    IHotKeyConfigManager* table = GetHotKeyConfigManager();
    savedEntries_.clear();
    HotKeyTable entries = table->GetEntries();
    std::set<std::string> rowFunctions;
    for (const auto& cell : keyCells_) {
      const std::string function = cell->GetFunction();
      const std::string key = cell->GetKey();
      rowFunctions.insert(function);
      std::vector<const HotKeyEntry*> rowEntries;
      for (auto& item : entries) {
        HotKeyEntry& entry = item.second;
        if (entry.function != function) continue;
        if (entry.key != key) {
          table->NotifyListener(entry.view, entry.window, entry.function, key);
          entry.key = key;
        }
        rowEntries.push_back(&entry);
      }
      AppendInFileOrder(std::move(rowEntries), savedEntries_);
    }
    // The file replaces the whole table at the next start, so the functions the page does not show go
    // into it too, as they are.
    std::vector<const HotKeyEntry*> withoutRow;
    for (const auto& item : entries) {
      if (rowFunctions.count(item.second.function) == 0) withoutRow.push_back(&item.second);
    }
    AppendInFileOrder(std::move(withoutRow), savedEntries_);
    table->SetEntries(entries);

    JsonNS::Array array;
    for (const auto& saved : savedEntries_) array.push_back(saved);
    table->WriteTextFile(table->GetUserFilePath(), JsonNS::Dump(JsonNS::Value(std::move(array))));
  }

  // A click on "btn_reset": the defaults take effect at once, without Apply. Without usable defaults
  // nothing changes.
  void Reset() {
    IHotKeyConfigManager* table = GetHotKeyConfigManager();
    const std::string defaultText = table->GetDefaultText();
    if (!IsDefaultTableText(defaultText)) return;
    table->WriteTextFile(table->GetUserFilePath(), defaultText);
    HotKeyTable restored;
    table->ParseEntries(defaultText, restored);
    table->SetEntries(restored);
    // The key cells check conflicts against the function keys, so they follow the restored keys too.
    // Functions without a restored entry keep their key, as their rows keep the text they showed.
    FunctionKeyMap functionKeys = table->GetFunctionKeys();
    AddFunctionKeys(restored, functionKeys);
    table->SetFunctionKeys(functionKeys);

    // A host list need not count its rows: it lets go of them before the cells free them.
    list_.RemoveAllItems();
    keyCells_.clear();
    titleCells_.clear();
    LoadKeyTexts();
    BuildList();

    const HotKeyTable notified = table->GetEntries();
    for (const auto& item : notified) {
      const HotKeyEntry& entry = item.second;
      table->NotifyListener(entry.view, entry.window, entry.function, entry.key);
    }
  }

 private:
  void RebuildFunctionKeys() {
    IHotKeyConfigManager* table = GetHotKeyConfigManager();
    FunctionKeyMap functionKeys;
    AddFunctionKeys(table->GetEntries(), functionKeys);
    table->SetFunctionKeys(functionKeys);
  }

  void LoadKeyTexts() {
    const HotKeyTable entries = GetHotKeyConfigManager()->GetEntries();
    for (const auto& item : entries) {
      std::size_t index = 0;
      for (const PageRow& row : kRows) {
        if (row.isTitle) continue;
        if (item.second.function == row.text) keyTexts_[index] = item.second.key;
        ++index;
      }
    }
  }

  void BuildList() {
    Orvo::UI::INativeControl* page = panel_.GetControl();
    list_.Attach(page == nullptr ? nullptr : page->FindChild("hotkey_cell_list"));

    std::vector<Orvo::UI::INativeControl*> rowControls;
    std::size_t index = 0;
    for (const PageRow& row : kRows) {
      if (row.isTitle) {
        auto cell = CreateHotkeyTitleCell(row.text, LanguageText(row.text), std::wstring());
        if (cell->GetControl() != nullptr) cell->GetControl()->ApplyStyleName(kTitleRowStyle);
        titleCells_.push_back(cell);
        rowControls.push_back(cell->GetControl());
      } else {
        const std::string& key = keyTexts_[index++];
        auto cell = CreateHotkeySettingCell(row.text, LanguageText(row.text), Utf8ToUtf16(key), key);
        keyCells_.push_back(cell);
        rowControls.push_back(cell->GetControl());
      }
    }
    for (Orvo::UI::INativeControl* rowControl : rowControls) {
      if (rowControl != nullptr) list_.AddListItem(rowControl);
    }
  }

  // Declared in reverse order of release.
  CControlPanel panel_;
  CSimpleListBoxWrapper list_;
  CButton resetButton_;
  std::vector<std::shared_ptr<CHotkeyTitleCell>> titleCells_;
  std::vector<std::shared_ptr<CHotkeySettingCell>> keyCells_;
  std::vector<JsonNS::Value> savedEntries_;
  std::array<std::string, kFunctionRows> keyTexts_;
};

}  // namespace

std::shared_ptr<ISettingHotkeyPageAction> CreateSettingHotkeyPage(Orvo::UI::INativeControl* pageControl) {
  return std::make_shared<CSettingHotkeyPage>(pageControl);
}

}  // namespace UI
}  // namespace Vesko
