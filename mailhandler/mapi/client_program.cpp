#include "mailhandler/mapi/client_program.h"

#include <shellapi.h>

#include "mailhandler/common/module_folder.h"

namespace mailhandler {
namespace {

std::wstring& ClientExePathStorage() {
  static std::wstring path;
  return path;
}

}  // namespace

void SetClientExePath(HMODULE library) { ClientExePathStorage() = GetExeDirPath(library, L"Pravik.exe"); }

const std::wstring& ClientExePath() { return ClientExePathStorage(); }

bool StartClient(const std::wstring& exePath, const std::wstring& parameters) {
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", exePath.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
  // The shell answers a value above 32 on success and an error code of 32 or less otherwise.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace mailhandler
