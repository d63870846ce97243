/*
 * Builds the entries the settings page saves, and merges the page's edits into a table read back
 * from the user file. The entries of each row come first, grouped by row in the given order, then
 * all other entries. Within each group, a sort by function and then window fixes the order.
 */
#include "plugins/hotkey/user_table_file.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

namespace {

JsonNS::Value EntryObject(const HotKeyEntry& entry) {
  JsonNS::Object object;
  object["function"] = entry.function;
  object["key"] = entry.key;
  object["view"] = entry.view;
  object["window"] = entry.window;
  return JsonNS::Value(std::move(object));
}

// Reading the user file back changes the table's iteration order; a fixed order keeps the file from
// changing at every start and Apply, edits or not.
void AppendInFileOrder(std::vector<const HotKeyEntry*> entries, std::vector<JsonNS::Value>& saved) {
  std::sort(entries.begin(), entries.end(), [](const HotKeyEntry* a, const HotKeyEntry* b) {
    // Entries with equal function and window keep no defined order between them, because std::sort
    // is not stable.
    return std::tie(a->function, a->window) < std::tie(b->function, b->window);
  });
  for (const HotKeyEntry* entry : entries) saved.push_back(EntryObject(*entry));
}

}  // namespace

std::vector<JsonNS::Value> UserFileEntries(const HotKeyTable& table,
                                           const std::vector<std::string>& rowFunctions) {
  std::vector<JsonNS::Value> saved;
  for (const std::string& function : rowFunctions) {
    std::vector<const HotKeyEntry*> rowEntries;
    for (const auto& item : table) {
      if (item.second.function == function) rowEntries.push_back(&item.second);
    }
    AppendInFileOrder(std::move(rowEntries), saved);
  }
  const std::set<std::string> withRow(rowFunctions.begin(), rowFunctions.end());
  std::vector<const HotKeyEntry*> withoutRow;
  for (const auto& item : table) {
    // Entries of functions that have a row were written above, so they are skipped here.
    if (withRow.count(item.second.function) == 0) withoutRow.push_back(&item.second);
  }
  AppendInFileOrder(std::move(withoutRow), saved);
  return saved;
}

void ApplyChangedRows(const FunctionKeyMap& changedRows, const HotKeyTable& runTable,
                      HotKeyTable& userTable) {
  for (const auto& row : changedRows) {
    bool inUserTable = false;
    for (auto& item : userTable) {
      if (item.second.function != row.first) continue;
      // Every matching entry takes the key; for example, a function bound in two windows gets the
      // new key in both.
      item.second.key = row.second;
      inUserTable = true;
    }
    // Only when no entry matched are the run's entries copied in, with their key.
    if (inUserTable) continue;
    for (const auto& item : runTable) {
      if (item.second.function == row.first) userTable.insert(item);
    }
  }
}
