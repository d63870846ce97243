#include "mailhandler/common/module_folder.h"

namespace mailhandler {

std::wstring FolderOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return std::wstring();
  return path.substr(0, separator);
}

std::wstring ModuleFolder(HMODULE module) {
  wchar_t buffer[MAX_PATH] = {};
  // A path longer than the buffer comes back cut short; it is used as it is.
  GetModuleFileNameW(module, buffer, MAX_PATH);
  buffer[MAX_PATH - 1] = L'\0';
  return FolderOf(buffer);
}

std::wstring GetExeDirPath(HMODULE module, const std::wstring& fileName) {
  return ModuleFolder(module) + L"\\" + fileName;
}

}  // namespace mailhandler
