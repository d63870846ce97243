/*
 * Table tests for command-line parsing and for resolving path settings against the updater folder.
 */
#include "updater/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ParseUpdaterCommandLine, ReadsKeyValueTokens) {
  // The cases show that tokens split on spaces only (a tab stays in the value), keys are
  // case-sensitive, the last repeat wins, an empty value keeps the default, the value starts after
  // the first '=' and quotes are kept.
  struct Case {
    const wchar_t* text;
    const wchar_t* apps;
    const wchar_t* run;
  } cases[] = {
      {L"", kDefaultApps, kDefaultRun},
      {L"--run=x.exe --run=y.exe", kDefaultApps, L"y.exe"},
      {L"--RUN=x.exe", kDefaultApps, kDefaultRun},
      {L"--run=", kDefaultApps, kDefaultRun},
      {L"--run=a=b", kDefaultApps, L"a=b"},
      {L"--app=a.exe  --run=b.exe", L"a.exe", L"b.exe"},
      {L"--app=a.exe\t--run=b.exe", L"a.exe\t--run=b.exe", kDefaultRun},
      {L"--run=C:\\Program Files\\x.exe", kDefaultApps, L"C:\\Program"},
      {L"--run=\"q.exe\"", kDefaultApps, L"\"q.exe\""},
      {L"junk =v --other=1 --app=..\\one.exe|..\\two.exe", L"..\\one.exe|..\\two.exe", kDefaultRun},
      {L" --run=z.exe ", kDefaultApps, L"z.exe"},
  };
  for (const Case& c : cases) {
    const UpdaterCommandLine parsed = ParseUpdaterCommandLine(c.text);
    // The wide input is converted to a narrow path string for the failure message.
    EXPECT_EQ(parsed.apps, c.apps) << std::filesystem::path(c.text).string();
    EXPECT_EQ(parsed.run, c.run) << std::filesystem::path(c.text).string();
  }
}

TEST(ResolveSetting, MakesRelativePathsAbsoluteAgainstTheUpdaterFolder) {
  const std::wstring base = L"C:\\Inst\\updater";
  struct Case {
    const wchar_t* setting;
    const wchar_t* resolved;
  } cases[] = {
      {L"../", L"C:\\Inst\\"},
      {L"../version2@update.xml", L"C:\\Inst\\version2@update.xml"},
      {L"./tmp", L"C:\\Inst\\updater\\tmp"},
      {L"x.exe", L"C:\\Inst\\updater\\x.exe"},
      {L"..\\one.exe", L"C:\\Inst\\one.exe"},
      {L"", L"C:\\Inst\\updater\\"},
      {L"C:\\Apps\\..\\client.exe", L"C:\\Apps\\..\\client.exe"},  // absolute: stored unchanged
  };
  // A result keeps a trailing separator when the setting ends in one or is empty, and an absolute
  // setting is not normalised.
  for (const Case& c : cases) EXPECT_EQ(ResolveSetting(c.setting, base), c.resolved);
  // An updater in a drive's root folder: its folder keeps the separator, and nothing leads above the root.
  EXPECT_EQ(ResolveSetting(L"../Pravik.exe", L"C:\\"), L"C:\\Pravik.exe");
}

}  // namespace
