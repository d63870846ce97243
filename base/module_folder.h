// A module's own folder. The programs and libraries of one installation lie in one folder, so each builds
// the paths of the others from the folder of its own module, never from the process's current folder.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pravik {

// The folder part of a path: everything before its last separator ('\\' or '/'); empty without one. A
// file in a drive's root folder gives the drive alone ("C:").
inline std::wstring FolderOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return std::wstring();
  return path.substr(0, separator);
}

// The path of the module's file, read by GetModuleFileNameW into a buffer of `units` wide characters: a
// longer path comes back cut to units - 1 characters and is used as it is. A null module stands for the
// program itself.
inline std::wstring ModuleFileName(HMODULE module, DWORD units = MAX_PATH) {
  std::vector<wchar_t> buffer(units, L'\0');
  GetModuleFileNameW(module, buffer.data(), units);
  buffer[units - 1] = L'\0';
  return buffer.data();
}

// FolderOf the module's file, read into MAX_PATH units.
inline std::wstring ModuleFolder(HMODULE module) { return FolderOf(ModuleFileName(module)); }

// ModuleFolder, one separator, and the file name.
inline std::wstring GetExeDirPath(HMODULE module, const std::wstring& fileName) {
  return ModuleFolder(module) + L"\\" + fileName;
}

// The folder part of a path as a base for relative paths: its parent as std::filesystem takes it. Much
// as FolderOf, but a file in a drive's root folder gives the root with its separator ("C:\\"): "C:" alone
// names the drive's current folder, which is not where the file lies.
inline std::wstring BaseFolderOf(const std::wstring& path) {
  return std::filesystem::path(path).parent_path().wstring();
}

// BaseFolderOf the module's file, read into MAX_PATH + 1 units so that a path of MAX_PATH characters
// stays whole.
inline std::wstring ModuleBaseFolder(HMODULE module) {
  return BaseFolderOf(ModuleFileName(module, MAX_PATH + 1));
}

}  // namespace pravik
