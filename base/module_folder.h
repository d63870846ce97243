// A module's own folder. The programs and libraries of one installation lie in one folder, so each builds
// the paths of the others from the folder of its own module, never from the process's current folder.
#pragma once

#include <windows.h>

#include <string>

namespace pravik {

// The folder part of a path: everything before its last separator ('\\' or '/'); empty without one. A
// file in a drive's root folder gives the drive alone ("C:").
inline std::wstring FolderOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return std::wstring();
  return path.substr(0, separator);
}

// The folder of the module's file, read by GetModuleFileNameW into MAX_PATH units: a longer path comes
// back cut short and is used as it is. A null module stands for the program itself.
inline std::wstring ModuleFolder(HMODULE module) {
  wchar_t buffer[MAX_PATH] = {};
  GetModuleFileNameW(module, buffer, MAX_PATH);
  buffer[MAX_PATH - 1] = L'\0';
  return FolderOf(buffer);
}

// ModuleFolder, one separator, and the file name.
inline std::wstring GetExeDirPath(HMODULE module, const std::wstring& fileName) {
  return ModuleFolder(module) + L"\\" + fileName;
}

}  // namespace pravik
