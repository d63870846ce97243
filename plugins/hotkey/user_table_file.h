// The user's file as the settings page's Apply writes it, and the page's changed rows put onto a table
// read back from that file.
#pragma once

#include <string>
#include <vector>

#include "plugins/common/json_util.h"
#include "plugins/hotkey/hotkey_table.h"

// One object per entry of table: first the entries of each row's function, rows in the given order, then
// those of every other function. The file is the whole table at the next start, so none may be missing;
// entries go in byte order of function, then window, so the same table always gives the same bytes.
std::vector<JsonNS::Value> UserFileEntries(const HotKeyTable& table,
                                           const std::vector<std::string>& rowFunctions);

// Puts the rows changed in this run (function -> new key) onto userTable: every entry of such a function
// takes the new key. Where userTable has no entry of the function, the run's entries of it (which carry the
// new key) are added, so the edit is not lost. Nothing else of userTable changes.
void ApplyChangedRows(const FunctionKeyMap& changedRows, const HotKeyTable& runTable, HotKeyTable& userTable);
