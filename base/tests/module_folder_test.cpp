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

// Relative paths resolve against this folder, so a drive's root keeps its separator.
TEST(BaseFolderOf, KeepsTheSeparatorOfADrivesRoot) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"C:\\dir\\update.exe", L"C:\\dir"},
      {L"C:\\update.exe", L"C:\\"},
      {L"\\\\server\\share\\update.exe", L"\\\\server\\share"},
      {L"update.exe", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(pravik::BaseFolderOf(c.first), c.second) << c.first;
}

TEST(ModuleFileName, IsCutToTheBufferLessItsTerminator) {
  const std::wstring whole = pravik::ModuleFileName(nullptr);
  ASSERT_GT(whole.size(), 4u);
  EXPECT_TRUE(std::filesystem::is_regular_file(whole));
  EXPECT_EQ(pravik::ModuleFileName(nullptr, MAX_PATH + 1), whole);
  EXPECT_EQ(pravik::ModuleFileName(nullptr, 4), whole.substr(0, 3));
}

TEST(ModuleFolder, IsTheFolderOfTheModulesFile) {
  const std::filesystem::path program(pravik::ModuleFolder(nullptr));
  EXPECT_TRUE(std::filesystem::is_regular_file(program / L"base_tests.exe")) << program;
  EXPECT_TRUE(std::filesystem::is_regular_file(pravik::GetExeDirPath(nullptr, L"base_tests.exe")));
  EXPECT_EQ(pravik::ModuleBaseFolder(nullptr), program.wstring()) << "the same away from a drive's root";

  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_TRUE(
      pravik::EqualsIgnoringAsciiCase(pravik::ModuleFolder(GetModuleHandleW(L"kernel32.dll")), system));
}

}  // namespace
