// Where the shortcut files live: the per-user data folder (the host's data folder + "Pravik", or the
// "DataPath" of an optional link.json there), the application folder, and the default table shipped in the
// store "config.fs". The host's UI root and environment must be ready before these are used.
#pragma once

#include <string>

// The per-user data folder, created (last level only) when nothing of that name exists. link.json is read
// on the first call in the process only.
std::wstring GetUserDataFolder();

// Reads link.json in folder, once per process, and keeps its "DataPath" as the linked data path.
void ReadLinkedDataPath(const std::wstring& folder);

// The "DataPath" string member of a link.json text, as UTF-16; empty when the text is not JSON, the root
// is no object, or the member is missing, null, not a string or empty.
std::wstring DataPathFromLinkText(const std::string& text);

// A copy of the host's application folder.
std::wstring GetAppFolder();
// The application folder joined with name.
std::wstring GetAppFilePath(const std::string& name);

// The item "hotkey.json" of "config.fs" in the application folder, exactly as stored; empty when the store
// does not open or lacks the item.
std::string ReadDefaultHotKeys();
