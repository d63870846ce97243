// A stand-in for the client programs that the updater ends and starts. On start it appends its own path
// to "started.log" beside it; then it stays while "keep-running" exists beside it, for at most a minute,
// so that a test that forgets it never leaves it behind for long.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "base/module_folder.h"
#include "base/unique_handles.h"
#include "testsupport/wait_until.h"

namespace {

void AppendStartLine(const std::wstring& folder) {
  const pravik::UniqueFile log(_wfopen((folder + L"started.log").c_str(), L"a"));
  if (!log) return;
  std::fputws(pravik::ModuleFileName(nullptr).c_str(), log.get());
  std::fputws(L"\n", log.get());
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::wstring folder = pravik::ModuleFolder(nullptr) + L"\\";
  AppendStartLine(folder);
  const std::wstring keep = folder + L"keep-running";
  pravik_test::WaitUntil([&] { return ::GetFileAttributesW(keep.c_str()) == INVALID_FILE_ATTRIBUTES; },
                         std::chrono::minutes(1), std::chrono::milliseconds(100));
  return 0;
}
