// A stand-in for the client programs that the updater ends and starts. On start it appends its own path
// to "started.log" beside it; then it stays while "keep-running" exists beside it, for at most a minute,
// so that a test that forgets it never leaves it behind for long.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

void AppendStartLine(const std::wstring& folder) {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  FILE* log = _wfopen((folder + L"started.log").c_str(), L"a");
  if (!log) return;
  std::fputws(path, log);
  std::fputws(L"\n", log);
  std::fclose(log);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::wstring folder = OwnFolder();
  AppendStartLine(folder);
  const std::wstring keep = folder + L"keep-running";
  for (int i = 0; i < 600 && ::GetFileAttributesW(keep.c_str()) != INVALID_FILE_ATTRIBUTES; ++i) ::Sleep(100);
  return 0;
}
