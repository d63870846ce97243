// Reads the text of a store item named by "<store path>@<item name>" (split at the last "@"; the item name
// goes to the store as UTF-8). A location without "@" names nothing: there is no plain-file fallback.
#pragma once

#include <string>

bool ReadStoreEntryText(const std::wstring& location, std::string& text);
