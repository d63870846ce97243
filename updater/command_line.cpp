#include "updater/command_line.h"

#include <map>

const wchar_t kDefaultApps[] = L"../Pravik.exe|../Fenwarick.exe|../Quarnelle.exe";
const wchar_t kDefaultRun[] = L"../Pravik.exe";

UpdaterCommandLine ParseUpdaterCommandLine(const std::wstring& text) {
  std::map<std::wstring, std::wstring> values;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(L' ', start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring token = text.substr(start, end - start);
    const size_t equals = token.find(L'=');
    if (!token.empty() && equals != std::wstring::npos)
      values[token.substr(0, equals)] = token.substr(equals + 1);
    start = end + 1;
  }
  UpdaterCommandLine result{kDefaultApps, kDefaultRun};
  const auto apps = values.find(L"--app");
  if (apps != values.end() && !apps->second.empty()) result.apps = apps->second;
  const auto run = values.find(L"--run");
  if (run != values.end() && !run->second.empty()) result.run = run->second;
  return result;
}
