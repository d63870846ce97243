/*
 * Checks that ClientPathsIn builds each of the four texts from the folder exactly as given, both
 * for a short folder and for one with blanks and parentheses. It also checks that the Windows
 * version check answers true where the tests run.
 */
#include "mailhandler/register/client_paths.h"

#include <gtest/gtest.h>

#include "mailhandler/register/windows_version.h"

namespace mailhandler {
namespace {

TEST(ClientPathsIn, BuildsEveryTextFromTheFolder) {
  struct Case {
    std::wstring folder;
    ClientPaths expected;
  };
  const Case cases[] = {
      {L"C:\\P",
       {L"C:\\P\\Pravik.exe", L"C:\\P\\PravikMAPI.dll", L"C:\\P\\Pravik.exe,0",
        L"\"C:\\P\\Pravik.exe\" -compose \"%1\""}},
      // A folder with blanks stays one token of the command because the client path is quoted there.
      {L"C:\\Program Files (x86)\\Pravik Mail",
       {L"C:\\Program Files (x86)\\Pravik Mail\\Pravik.exe",
        L"C:\\Program Files (x86)\\Pravik Mail\\PravikMAPI.dll",
        L"C:\\Program Files (x86)\\Pravik Mail\\Pravik.exe,0",
        L"\"C:\\Program Files (x86)\\Pravik Mail\\Pravik.exe\" -compose \"%1\""}},
  };
  for (const Case& c : cases) {
    const ClientPaths paths = ClientPathsIn(c.folder);
    EXPECT_EQ(paths.clientExe, c.expected.clientExe);
    EXPECT_EQ(paths.library, c.expected.library);
    EXPECT_EQ(paths.icon, c.expected.icon);
    EXPECT_EQ(paths.composeCommand, c.expected.composeCommand);
  }
}

// The pre-Windows 7 branch is reached only under Wine, in the helper run test.
TEST(IsWindows7OrGreater, HoldsOnTheVersionsTheTestsRunOn) { EXPECT_TRUE(IsWindows7OrGreater()); }

}  // namespace
}  // namespace mailhandler
