#include "base/module_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/ascii_text.h"

namespace {

TEST(FolderOf, CutsAtTheLastSeparatorOfEitherKind) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"C:\\dir\\file.exe", L"C:\\dir"},
      {L"C:/dir/file.exe", L"C:/dir"},
      {L"C:\\dir/sub\\file", L"C:\\dir/sub"},
      {L"\\\\server\\share\\file", L"\\\\server\\share"},
      {L"C:\\file.exe", L"C:"},
      {L"C:\\dir\\", L"C:\\dir"},
      {L"file.exe", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(pravik::FolderOf(c.first), c.second) << c.first;
}

TEST(ModuleFolder, IsTheFolderOfTheModulesFile) {
  const std::filesystem::path program(pravik::ModuleFolder(nullptr));
  EXPECT_TRUE(std::filesystem::is_regular_file(program / L"base_tests.exe")) << program;
  EXPECT_TRUE(std::filesystem::is_regular_file(pravik::GetExeDirPath(nullptr, L"base_tests.exe")));

  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_TRUE(
      pravik::EqualsIgnoringAsciiCase(pravik::ModuleFolder(GetModuleHandleW(L"kernel32.dll")), system));
}

}  // namespace
