/*
 * Checks path cutting on a fixed table, then the module helpers against the running test program
 * and a loaded system library. FolderOf and BaseFolderOf are compared row by row, and they differ
 * only for a file in a drive's root. ModuleFileName's cutting is measured against the whole name
 * of the program. The folder helpers must find base_tests.exe beside the program. The folder of
 * kernel32.dll must match the system folder.
 */
#include "base/module_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/ascii_text.h"

namespace {

// FolderOf cuts at the last separator; BaseFolderOf, which relative paths resolve against, differs in
// keeping the separator of a drive's root.
TEST(FolderOf, CutsAtTheLastSeparatorOfEitherKind) {
  const struct {
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* base;
  } cases[] = {
      {L"C:\\dir\\file.exe", L"C:\\dir", L"C:\\dir"},
      {L"C:/dir/file.exe", L"C:/dir", L"C:/dir"},
      {L"C:\\dir/sub\\file", L"C:\\dir/sub", L"C:\\dir/sub"},
      {L"\\\\server\\share\\file", L"\\\\server\\share", L"\\\\server\\share"},
      {L"C:\\file.exe", L"C:", L"C:\\"},
      {L"C:\\dir\\", L"C:\\dir", L"C:\\dir"},
      {L"file.exe", L"", L""},
      {L"", L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pravik::FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(pravik::BaseFolderOf(c.path), c.base) << c.path;
  }
}

// A buffer of 4 units holds 3 characters and the null that ModuleFileName forces into its last
// unit, so the result is the name's first 3 characters. With MAX_PATH + 1 units the name must come
// back whole, the same as with MAX_PATH, which assumes the program's path fits.
TEST(ModuleFileName, IsCutToTheBufferLessItsTerminator) {
  const std::wstring whole = pravik::ModuleFileName(nullptr);
  ASSERT_GT(whole.size(), 4u);
  EXPECT_TRUE(std::filesystem::is_regular_file(whole));
  EXPECT_EQ(pravik::ModuleFileName(nullptr, MAX_PATH + 1), whole);
  EXPECT_EQ(pravik::ModuleFileName(nullptr, 4), whole.substr(0, 3));
}

// ModuleBaseFolder equals ModuleFolder here because the program is expected away from a drive's
// root. The system folder is compared ignoring ASCII case, so a difference in letter case alone
// does not fail it.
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
