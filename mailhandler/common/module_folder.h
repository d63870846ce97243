// The client program, PravikMAPI.dll and PravikHelper.exe are installed in one folder, so each builds the
// paths of the others from the folder of its own module.
#pragma once

#include <windows.h>

#include <string>

namespace mailhandler {

// The folder part of a path: everything before its last separator ('\\' or '/'); empty without one.
std::wstring FolderOf(const std::wstring& path);

// The folder of the module's path (taken by GetModuleFileNameW into MAX_PATH units). A null module stands
// for the program itself.
std::wstring ModuleFolder(HMODULE module);

// ModuleFolder, one separator, and the file name.
std::wstring GetExeDirPath(HMODULE module, const std::wstring& fileName);

}  // namespace mailhandler
