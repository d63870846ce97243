#include "updater/package_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(PackagePath, OnlyPlainFileNamesBecomePackageFiles) {
  const struct {
    std::string ver;
    const wchar_t* path;  // null: refused
  } cases[] = {
      {"4.3", L"C:\\i\\tmp\\4.3"},
      {"4.3 beta", L"C:\\i\\tmp\\4.3 beta"},
      {"..", nullptr},
      {".", nullptr},
      {"", nullptr},
      {"a\\b", nullptr},
      {"a/b", nullptr},
      {"../x", nullptr},
      {"C:x", nullptr},
      {std::string("a\0b", 3), nullptr},
      // Device names open a port or the console in any folder, with any extension or trailing blanks.
      {"NUL", nullptr},
      {"con", nullptr},
      {"Aux.4.3", nullptr},
      {"com1", nullptr},
      {"LPT9.txt", nullptr},
      {"prn  ", nullptr},
      {"CONOUT$", nullptr},
      {"CONSOLE", L"C:\\i\\tmp\\CONSOLE"},
      {"COM10", L"C:\\i\\tmp\\COM10"},
      {"4.3.nul", L"C:\\i\\tmp\\4.3.nul"},
  };
  for (const auto& c : cases) {
    const std::optional<std::wstring> path = PackagePath(L"C:\\i\\tmp", c.ver);
    if (c.path == nullptr) {
      EXPECT_FALSE(path.has_value()) << c.ver;
    } else {
      EXPECT_EQ(path, std::optional<std::wstring>(c.path)) << c.ver;
    }
  }
}

}  // namespace
