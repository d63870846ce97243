/*
 * Builds each registration text by appending a fixed file name to the folder as given;
 * ClientPathsOfThisProgram supplies the running program's folder.
 */
#include "mailhandler/register/client_paths.h"

#include "base/module_folder.h"

namespace mailhandler {

ClientPaths ClientPathsIn(const std::wstring& folder) {
  ClientPaths paths;
  paths.clientExe = folder + L"\\Pravik.exe";
  paths.library = folder + L"\\PravikMAPI.dll";
  paths.icon = paths.clientExe + L",0";
  paths.composeCommand = L"\"" + paths.clientExe + L"\" -compose \"%1\"";
  return paths;
}

ClientPaths ClientPathsOfThisProgram() { return ClientPathsIn(pravik::ModuleFolder(nullptr)); }

}  // namespace mailhandler
