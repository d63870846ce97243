// Each alias closes its kind with the right call and reads the right failure value as none, seen from
// the operating system's side.
#include "base/unique_handles.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

namespace {

// GetHandleInformation fails on a closed handle, so a false result after an owner ends shows that
// the owner closed it.
bool HandleIsOpen(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != FALSE;
}

// Share mode 0 makes every further open of the same path fail with INVALID_HANDLE_VALUE while this
// handle stays open. OPEN_ALWAYS creates the file on the first call.
HANDLE OpenExclusively(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The second open fails because the first owner holds the file without sharing, and that failure
// value must read as none. After reset, the file opens again, which shows that the close really
// happened.
TEST(UniqueFileHandle, LetsGoOfTheFileAndTakesTheFailureValueForNone) {
  pravik_test::TempFolder folder("unique_file_handle");
  const std::wstring path = folder.File(L"held.bin");
  pravik::UniqueFileHandle held(OpenExclusively(path));
  ASSERT_TRUE(held);
  EXPECT_EQ(OpenExclusively(path), INVALID_HANDLE_VALUE) << "the file is held without sharing";

  // This owner holds CreateFileW's failure value; its destructor sees none and calls nothing.
  pravik::UniqueFileHandle failed(OpenExclusively(path));
  EXPECT_FALSE(failed) << "CreateFileW's INVALID_HANDLE_VALUE owns nothing";

  held.reset();
  pravik::UniqueFileHandle again(OpenExclusively(path));
  EXPECT_TRUE(again) << "the first owner closed the file";
}

// An event's none is null, unlike a file's. The inner scope ends the owner, so the handle is
// closed before it is checked after the block.
TEST(UniqueHandle, ClosesTheKernelObjectAndTakesNullForNone) {
  HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(raw, nullptr);
  {
    pravik::UniqueHandle event(raw);
    EXPECT_TRUE(event);
    EXPECT_TRUE(HandleIsOpen(raw));
  }
  EXPECT_FALSE(HandleIsOpen(raw));

  // Process id 0 cannot be opened this way, so OpenProcess returns null, which UniqueHandle reads
  // as none.
  pravik::UniqueHandle failed(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, 0));
  EXPECT_FALSE(failed) << "OpenProcess's null owns nothing";
}

TEST(UniqueHkey, ClosesTheKeyItWasHandedThroughPut) {
  const wchar_t kTestKey[] = L"Software\\PravikBaseTests";
  // Removes any key an earlier run left, so the test starts with no key; the delete at the end
  // removes the one this test made.
  RegDeleteKeyW(HKEY_CURRENT_USER, kTestKey);
  pravik::UniqueHkey key;
  // put() lends the owner's own slot, so the key RegCreateKeyExW writes there is owned at once. A
  // query on the kept raw value after reset reports ERROR_INVALID_HANDLE.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_READ, nullptr,
                            key.put(), nullptr),
            ERROR_SUCCESS);
  const HKEY raw = key.get();
  EXPECT_EQ(RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  key.reset();
  EXPECT_EQ(RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_INVALID_HANDLE);
  RegDeleteKeyW(HKEY_CURRENT_USER, kTestKey);
}

TEST(UniqueHmodule, GivesBackTheLoadItHolds) {
  const wchar_t kLibrary[] = L"msimg32.dll";  // a system library this program does not load itself
  // If the library were already loaded, the owner's FreeLibrary would give back only one load and
  // the module would stay mapped, so the last check could not pass.
  if (GetModuleHandleW(kLibrary) != nullptr) GTEST_SKIP() << "already loaded";
  {
    pravik::UniqueHmodule library(LoadLibraryW(kLibrary));
    ASSERT_TRUE(library);
    EXPECT_EQ(GetModuleHandleW(kLibrary), library.get());
  }
  EXPECT_EQ(GetModuleHandleW(kLibrary), nullptr);
}

TEST(UniqueFile, ClosesTheFileAndSoWritesWhatWasBuffered) {
  pravik_test::TempFolder folder("unique_file");
  const std::wstring path = folder.File(L"buffered.txt");
  {
    pravik::UniqueFile file(_wfopen(path.c_str(), L"wb"));
    ASSERT_TRUE(file);
    // The text is still in the stdio buffer here; only the fclose run by the owner's destructor
    // writes it, so the read after the block sees it only if the file was closed.
    std::fputs("kept in the buffer", file.get());
  }
  EXPECT_EQ(pravik_test::ReadFileBytes(path), "kept in the buffer");

  // _wfopen returns null for a path under a folder that does not exist, and null is UniqueFile's
  // none.
  pravik::UniqueFile missing(_wfopen(folder.File(L"no such folder\\x.txt").c_str(), L"rb"));
  EXPECT_FALSE(missing);
}

}  // namespace
