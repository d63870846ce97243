#include "plugins/hotkey/setting_hotkey_page.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "plugins/common/json_util.h"
#include "plugins/hotkey/file_io.h"
#include "plugins/hotkey/host_access.h"
#include "plugins/hotkey/hotkey_cells.h"
#include "plugins/hotkey/hotkey_config_manager.h"
#include "plugins/hotkey/ui/button.h"
#include "plugins/hotkey/ui/control_panel.h"
#include "plugins/hotkey/ui/host_shortcut_switch.h"
#include "plugins/hotkey/ui/simple_list_box.h"
#include "plugins/hotkey/user_table_file.h"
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
    std::vector<std::string> rowFunctions;
    FunctionKeyMap changedRows;
    for (const auto& cell : keyCells_) {
      const std::string function = cell->GetFunction();
      const std::string key = cell->GetKey();
      rowFunctions.push_back(function);
      for (auto& item : entries) {
        HotKeyEntry& entry = item.second;
        if (entry.function != function || entry.key == key) continue;
        table->NotifyListener(entry.view, entry.window, entry.function, key);
        entry.key = key;
        changedRows[function] = key;
      }
    }
    table->SetEntries(entries);
    WriteUserFile(*table, entries, changedRows, rowFunctions);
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
  // Writes the table that Apply left. When start-up could not read the user's file, that table is not the
  // user's: the file, read again now, keeps its own entries and takes only the rows this Apply changed;
  // while it still cannot be read, it is left alone and the edits last for this run only.
  void WriteUserFile(IHotKeyConfigManager& table, const HotKeyTable& entries,
                     const FunctionKeyMap& changedRows, const std::vector<std::string>& rowFunctions) {
    HotKeyTable fileTable = entries;
    if (table.UserFileUnreadAtStart()) {
      HotKeyTable userTable;
      if (table.ReadUserTable(userTable) == FileRead::kUnreadable) return;
      // A file that is gone now or yields no entries holds no table of the user's to keep.
      if (!userTable.empty()) {
        ApplyChangedRows(changedRows, entries, userTable);
        fileTable.swap(userTable);
      }
    }
    savedEntries_ = UserFileEntries(fileTable, rowFunctions);
    JsonNS::Array array(savedEntries_.begin(), savedEntries_.end());
    table.WriteTextFile(table.GetUserFilePath(), JsonNS::Dump(JsonNS::Value(std::move(array))));
  }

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
