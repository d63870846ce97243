// The texts that the registration derives from the installation folder, which holds the client program,
// PravikMAPI.dll and PravikHelper.exe.
#pragma once

#include <string>

namespace mailhandler {

struct ClientPaths {
  std::wstring clientExe;       // folder\Pravik.exe
  std::wstring library;         // folder\PravikMAPI.dll
  std::wstring icon;            // the client path and ",0"
  std::wstring composeCommand;  // "client path" -compose "%1", the %1 left for the shell to fill with the URL
};

ClientPaths ClientPathsIn(const std::wstring& folder);

// ClientPathsIn the folder of the running program.
ClientPaths ClientPathsOfThisProgram();

}  // namespace mailhandler
