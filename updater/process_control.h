// Ending the client programs before the installation is overwritten, and starting the client afterwards.
#pragma once

#include <string>

// Terminates every running process whose executable is the same file as target (an absolute path),
// in the order the process snapshot lists them. Does not wait for them to end. Never throws.
void KillProcessesByPath(const std::wstring& target);

// Starts path through the shell with the default verb. True when the shell accepted the request.
bool RunProgram(const std::wstring& path);

// True when two executable file names are equal apart from the case of ASCII letters.
bool ExeNamesMatch(const std::wstring& a, const std::wstring& b);

// True when both paths open as existing files (or folders) with equal volume serial number, file index,
// size and last-write time. A path that cannot be opened is never the same file.
bool IsSameFile(const std::wstring& a, const std::wstring& b);
