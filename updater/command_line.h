// Reading update.exe's command line (blank-separated key=value tokens, no quoting), and making its path
// settings absolute.
#pragma once

#include <string>

struct UpdaterCommandLine {
  std::wstring apps;  // --app: programs to end before unpacking, separated by "|"
  std::wstring run;   // --run: program to start after a successful update
};

extern const wchar_t kDefaultApps[];
extern const wchar_t kDefaultRun[];

// Splits at every space (a tab is an ordinary character), skips empty tokens and tokens without "=", and
// lets a later key replace an earlier one. Missing or empty values take the defaults.
UpdaterCommandLine ParseUpdaterCommandLine(const std::wstring& text);

// A relative path made absolute against base (the updater's own folder) and normalised lexically ("."
// removed, "name\.." folded); an absolute path is returned unchanged.
std::wstring ResolveSetting(const std::wstring& path, const std::wstring& base);
