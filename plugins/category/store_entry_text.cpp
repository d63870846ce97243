/*
 * Opens the store named before the last "@" and reads the item after it into text. It returns
 * false without an "@" or when the store will not open, and otherwise the read's result.
 */
#include "plugins/category/store_entry_text.h"

#include "plugins/common/helper/file_system_wrapper.h"
#include "store/store_path.h"
#include "store/utf_convert.h"

bool ReadStoreEntryText(const std::wstring& location, std::string& text) {
  const StoreEntryPath entry = StoreEntryPath::Split(location);
  if (!entry.hasAtSign) return false;
  PluginNS::CFileSystemWrapper store;
  if (!store.Open(entry.storePath, 0)) return false;
  return store.ReadItem(Utf16ToUtf8(entry.itemName), text);
}
