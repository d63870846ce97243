// A store entry path names an item inside a store file: the store file's path, an at sign, and the
// item's name. It splits at the last at sign, since a folder on the way may hold one; the item name goes
// to the store as UTF-8. Callers differ in what a path without an item means: the updater reads it as a
// plain file, the category plug-in reads nothing.
#pragma once

#include <string>

struct StoreEntryPath {
  std::wstring storePath;  // before the last "@"; the whole path when there is none
  std::wstring itemName;   // after the last "@"; empty when there is none
  bool hasAtSign = false;

  static StoreEntryPath Split(const std::wstring& path) {
    StoreEntryPath result;
    const std::wstring::size_type at = path.rfind(L'@');
    if (at == std::wstring::npos) {
      result.storePath = path;
    } else {
      result.storePath = path.substr(0, at);
      result.itemName = path.substr(at + 1);
      result.hasAtSign = true;
    }
    return result;
  }
};
