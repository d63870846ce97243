/*
 * Turns update.exe's command line into the programs to end and the one to run, with defaults for
 * missing or empty values, and makes path settings absolute against a base folder.
 */
#include "updater/command_line.h"

#include <filesystem>
#include <map>

#include "base/ascii_text.h"

const wchar_t kDefaultApps[] = L"../Pravik.exe|../Fenwarick.exe|../Quarnelle.exe";
const wchar_t kDefaultRun[] = L"../Pravik.exe";

UpdaterCommandLine ParseUpdaterCommandLine(const std::wstring& text) {
  std::map<std::wstring, std::wstring> values;
  for (const std::wstring& token : pravik::Split(text, L' ')) {
    const size_t equals = token.find(L'=');
    // Only the first "=" splits a token: "--app=a=b" gives the key "--app" and the value "a=b".
    if (token.empty() || equals == std::wstring::npos) continue;
    values[token.substr(0, equals)] = token.substr(equals + 1);
  }
  UpdaterCommandLine result{kDefaultApps, kDefaultRun};
  const auto apps = values.find(L"--app");
  // A bare "--app=" keeps kDefaultApps rather than an empty list.
  if (apps != values.end() && !apps->second.empty()) result.apps = apps->second;
  const auto run = values.find(L"--run");
  if (run != values.end() && !run->second.empty()) result.run = run->second;
  return result;
}

std::wstring ResolveSetting(const std::wstring& path, const std::wstring& base) {
  const std::filesystem::path setting(path);
  if (setting.is_absolute()) return path;
  return (std::filesystem::path(base) / setting).lexically_normal().wstring();
}
