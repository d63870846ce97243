#include "mailhandler/mapi/client_program.h"

#include <shellapi.h>

#include <cstddef>

#include "base/module_folder.h"

namespace mailhandler {
namespace {

std::wstring& ClientExePathStorage() {
  static std::wstring path;
  return path;
}

// Windows holds a command line of at most this many UTF-16 units, its terminating zero included; a longer
// one reaches the program cut short.
constexpr size_t kMaxCommandLineUnits = 32767;

// The length in UTF-16 units, without the terminating zero, of the command line that the shell builds to
// start the program: the program path in double quotes, then a blank and the parameters.
size_t CommandLineUnits(const std::wstring& exePath, const std::wstring& parameters) {
  const size_t quotedPath = 1 + exePath.size() + 1;
  return parameters.empty() ? quotedPath : quotedPath + 1 + parameters.size();
}

}  // namespace

void SetClientExePath(HMODULE library) {
  ClientExePathStorage() = pravik::GetExeDirPath(library, L"Pravik.exe");
}

const std::wstring& ClientExePath() { return ClientExePathStorage(); }

bool StartClient(const std::wstring& exePath, const std::wstring& parameters) {
  // A cut command line would hand the client a damaged request, so it is not started at all.
  if (CommandLineUnits(exePath, parameters) + 1 > kMaxCommandLineUnits) return false;
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", exePath.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
  // The shell answers a value above 32 on success and an error code of 32 or less otherwise.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace mailhandler
