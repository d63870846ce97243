// Path joining and whole-file reads and writes, in a fresh temporary folder.
#include "plugins/hotkey/file_io.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <filesystem>
#include <iterator>

#include "plugins/hotkey/tests/support/read_lock.h"
#include "testsupport/write_limit.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
 protected:
  std::wstring PathOf(const wchar_t* name) const { return temp_.File(name); }

  pravik_test::TempFolder temp_{"tramble_file_io"};
  const fs::path& folder_ = temp_.path();
};

TEST(JoinPathTest, OneSeparatorUnlessTheFolderEndsInOne) {
  struct Case {
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* joined;
  };
  const Case cases[] = {
      {L"C:\\Data", L"Pravik", L"C:\\Data\\Pravik"},
      {L"C:\\Data\\", L"Pravik", L"C:\\Data\\Pravik"},
      {L"C:/Data/", L"link.json", L"C:/Data/link.json"},
      {L"C:", L"config.fs", L"C:config.fs"},
      {L"", L"hotkey.json", L"hotkey.json"},
      {L"C:\\Data", L"", L"C:\\Data"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.joined, JoinPath(c.folder, std::wstring(c.name)));
    const std::wstring wide(c.name);
    EXPECT_EQ(c.joined, JoinPath(c.folder, std::string(wide.begin(), wide.end())));
  }
}

TEST_F(FileIoTest, WriteThenReadKeepsEveryByte) {
  const std::wstring path = PathOf(L"hotkey.json");
  const std::string text("\xEF\xBB\xBF[\r\n]\0tail\n", 12);
  EXPECT_TRUE(WriteWholeFile(path, text));
  EXPECT_EQ(text, ReadWholeFile(path));
  EXPECT_EQ(text.size(), fs::file_size(folder_ / L"hotkey.json"));
}

TEST_F(FileIoTest, WriteTruncatesAndEmptyTextMakesAnEmptyFile) {
  const std::wstring path = PathOf(L"table.json");
  ASSERT_TRUE(WriteWholeFile(path, std::string(1000, 'x')));
  EXPECT_TRUE(WriteWholeFile(path, "[]"));
  EXPECT_EQ("[]", ReadWholeFile(path));
  EXPECT_TRUE(WriteWholeFile(path, ""));
  EXPECT_TRUE(fs::exists(folder_ / L"table.json"));
  EXPECT_EQ(0u, fs::file_size(folder_ / L"table.json"));
  EXPECT_EQ("", ReadWholeFile(path));
}

// A disk that fills up at any point of the new text: the file keeps its old bytes whole, the write says it
// failed, and nothing of the attempt is left in the folder.
TEST_F(FileIoTest, WriteThatFailsPartWayKeepsTheOldBytes) {
  const std::wstring path = PathOf(L"hotkey.json");
  const std::string old = R"([{"function": "MyMacro01", "key": "F9"}])";
  const std::string text(901, 'n');
  ASSERT_TRUE(WriteWholeFile(path, old));
  for (const std::size_t room : {std::size_t{0}, std::size_t{1}, std::size_t{200}, text.size() - 1}) {
    SCOPED_TRACE(room);
    bool written = true;
    {
      pravik_test::WriteLimit full(room);
      written = WriteWholeFile(path, text);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(old, ReadWholeFile(path));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }
  {
    pravik_test::WriteLimit full(text.size());
    EXPECT_TRUE(WriteWholeFile(path, text));
  }
  EXPECT_EQ(text, ReadWholeFile(path));
  EXPECT_EQ(1, std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
}

TEST_F(FileIoTest, UnusablePathsFailQuietly) {
  EXPECT_EQ("", ReadWholeFile(PathOf(L"missing.json")));
  EXPECT_EQ("", ReadWholeFile(folder_.wstring()));
  EXPECT_EQ("", ReadWholeFile(L""));
  EXPECT_FALSE(WriteWholeFile(PathOf(L"no\\such\\folder.json"), "x"));
  EXPECT_FALSE(WriteWholeFile(folder_.wstring(), "x"));
  EXPECT_FALSE(WriteWholeFile(L"", "x"));
}

// Start-up may replace a user file that is not there, never one that is there but could not be read.
TEST_F(FileIoTest, ReadTellsAMissingFileFromAnUnreadableOne) {
  ASSERT_TRUE(WriteWholeFile(PathOf(L"table.json"), "[1]"));
  ASSERT_TRUE(WriteWholeFile(PathOf(L"empty.json"), ""));
  ASSERT_TRUE(WriteWholeFile(PathOf(L"locked.json"), "[2]"));
  fs::create_directories(folder_ / L"folder.json");
  tramble_test::ReadLock lock(folder_ / L"locked.json");
  ASSERT_TRUE(lock.held());

  // What the platform (Wine here) reports for the locked file and the folder.
  HANDLE probe = CreateFileW(PathOf(L"locked.json").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(INVALID_HANDLE_VALUE, probe);
  EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
  probe = CreateFileW(PathOf(L"folder.json").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(INVALID_HANDLE_VALUE, probe);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());

  struct Case {
    const wchar_t* name;
    FileRead result;
    const char* bytes;
  };
  const Case cases[] = {
      {L"table.json", FileRead::kRead, "[1]"},     {L"empty.json", FileRead::kRead, ""},
      {L"missing.json", FileRead::kMissing, ""},   {L"no\\such\\folder.json", FileRead::kMissing, ""},
      {L"locked.json", FileRead::kUnreadable, ""}, {L"folder.json", FileRead::kUnreadable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fs::path(c.name).string());
    std::string bytes = "left over";
    EXPECT_EQ(c.result, ReadWholeFile(PathOf(c.name), bytes));
    EXPECT_EQ(c.bytes, bytes);
  }
  // The lock shares writing but not deleting, so the file cannot be replaced while it is held: the write
  // fails and leaves the file as it was, with nothing beside it.
  EXPECT_FALSE(WriteWholeFile(PathOf(L"locked.json"), "[3]"));
  lock.Unlock();
  EXPECT_EQ("[2]", ReadWholeFile(PathOf(L"locked.json")));
  EXPECT_EQ(4, std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
}

TEST_F(FileIoTest, QueryAndCreateOneLevel) {
  EXPECT_EQ(PathKind::kFolder, QueryPath(folder_.wstring()));
  EXPECT_EQ(PathKind::kMissing, QueryPath(PathOf(L"new")));
  CreateOneFolder(PathOf(L"new"));
  EXPECT_EQ(PathKind::kFolder, QueryPath(PathOf(L"new")));
  CreateOneFolder(PathOf(L"a\\b"));
  EXPECT_EQ(PathKind::kMissing, QueryPath(PathOf(L"a")));
  ASSERT_TRUE(WriteWholeFile(PathOf(L"file"), "x"));
  EXPECT_EQ(PathKind::kFile, QueryPath(PathOf(L"file")));
}

}  // namespace
