// The client program: where it lies (clientExePath, beside the loaded library) and how it is started.
#pragma once

#include <windows.h>

#include <string>

namespace mailhandler {

// Set once while the library is attached to a process, before any export can run; read-only afterwards,
// so the callers' threads read it without a lock. The client program need not exist.
void SetClientExePath(HMODULE library);
const std::wstring& ClientExePath();

// Opens the program with the parameters through the shell (verb "open", no owner window, no working
// folder, shown normally) and returns at once. False when the shell reports that it could not be started,
// and false without starting anything when the command line would be too long to reach the program whole.
bool StartClient(const std::wstring& exePath, const std::wstring& parameters);

}  // namespace mailhandler
