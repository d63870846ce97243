#include "plugins/category/store_entry_text.h"

#include "plugins/common/helper/FileSystemWrapper.h"
#include "store/utf_convert.h"

bool ReadStoreEntryText(const std::wstring& location, std::string& text) {
  const std::wstring::size_type at = location.rfind(L'@');
  if (at == std::wstring::npos) return false;
  CFileSystemWrapper store;
  if (!store.Open(location.substr(0, at), 0)) return false;
  return store.ReadItem(Utf16ToUtf8(location.substr(at + 1)), text);
}
