#include "updater/package_path.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

namespace {

TEST(PackagePath, OnlyNamesWindowsCanMakeBecomePackageFiles) {
  const std::wstring tmp = L"C:\\i\\tmp";  // 9 characters with the separator before the name
  const struct {
    std::string ver;
    std::optional<std::wstring> path;  // nullopt: refused
  } cases[] = {
      {"4.3", L"C:\\i\\tmp\\4.3"},
      {"4.3 beta", L"C:\\i\\tmp\\4.3 beta"},
      {" 4.3 ", L"C:\\i\\tmp\\ 4.3 "},
      {"4.3.", L"C:\\i\\tmp\\4.3."},
      {"..", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {"...", std::nullopt},
      {" . ", std::nullopt},
      {"a\\b", std::nullopt},
      {"a/b", std::nullopt},
      {"../x", std::nullopt},
      {"C:x", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
      {"\t4.3\t", std::nullopt},
      {"4.3\n", std::nullopt},
      {"4.3\x1f", std::nullopt},
      {"4.3?", std::nullopt},
      {"4.*", std::nullopt},
      {"4.3|a", std::nullopt},
      {"<4.3>", std::nullopt},
      {"\"4.3\"", std::nullopt},
      {"4.3\x7f", L"C:\\i\\tmp\\4.3\x7f"},
      // Device names open a port or the console in any folder, with any extension or trailing blanks.
      {"NUL", std::nullopt},
      {"con", std::nullopt},
      {"CON.txt", std::nullopt},
      {"Aux.4.3", std::nullopt},
      {"com1", std::nullopt},
      {"COM0", std::nullopt},
      {"LPT9.txt", std::nullopt},
      {"prn  ", std::nullopt},
      {"nul.", std::nullopt},
      {"CONOUT$", std::nullopt},
      {"CONSOLE", L"C:\\i\\tmp\\CONSOLE"},
      {"COM10", L"C:\\i\\tmp\\COM10"},
      {" CON", L"C:\\i\\tmp\\ CON"},
      {"4.3.nul", L"C:\\i\\tmp\\4.3.nul"},
      // The program takes no long paths: the whole path stays below MAX_PATH.
      {std::string(250, '9'), L"C:\\i\\tmp\\" + std::wstring(250, L'9')},
      {std::string(251, '9'), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PackagePath(tmp, c.ver), c.path) << c.ver;
  }
  // A name of 256 characters is too long in any folder; the dots at its end, which Windows drops, do not
  // count.
  EXPECT_FALSE(PackagePath(L"C:", std::string(256, '9')).has_value());
  EXPECT_TRUE(PackagePath(L"C:", std::string(255, '9') + ".").has_value());
  // The superscript digits of Latin-1 make device names too.
  if (::GetACP() == 1252) {
    EXPECT_FALSE(PackagePath(L"C:", "COM" + std::string(1, '\xb9')).has_value());
  }
}

TEST(SameFileName, WindowsIgnoresCaseAndTheDotsAndSpacesAtTheEnd) {
  const struct {
    const wchar_t* a;
    const wchar_t* b;
    bool same;
  } cases[] = {
      {L"9.3", L"9.3", true},         {L"9.3", L"9.3 ", true},       {L"9.3", L"9.3.", true},
      {L"9.3", L"9.3 . .", true},     {L"9.3a", L"9.3A", true},      {L"v\u00e4", L"V\u00c4", true},
      {L"v\u0434", L"V\u0414", true}, {L"9.3", L" 9.3", false},      {L"9.3", L"9.30", false},
      {L"9.3", L"9 3", false},        {L"9.3", L"9.3\u00a0", false}, {L"stra\u00dfe", L"STRASSE", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameFileName(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(SameFileName(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

}  // namespace
