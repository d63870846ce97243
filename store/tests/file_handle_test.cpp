#include "store/file_handle.h"

#include <gtest/gtest.h>

#include "store/tests/store_test_support.h"

namespace {

using namespace store_test;

TEST(FileHandle, ModesSelectAccessAndCreation) {
  TempFolder folder;
  const std::wstring existing = folder.File(L"existing");
  const std::wstring missing = folder.File(L"missing");
  struct Case {
    uint32_t mode;
    bool opensExisting, opensMissing, reads, writes;
  } cases[] = {
      {0xFFFF, true, true, true, true},  // always created or truncated
      {0x40, true, false, true, false},  // the updater's read mode
      {0x00, true, false, true, false}, {0x01, true, false, false, true},
      {0x02, true, false, true, true},  {0x03, false, false, false, false},  // no such mode
  };
  for (const Case& c : cases) {
    WriteStored(existing, {'a', 'b', 'c'});
    fs::remove(missing);
    CFileHandle file;
    EXPECT_EQ(file.Open(missing, c.mode) != nullptr, c.opensMissing) << c.mode;
    EXPECT_EQ(fs::exists(missing), c.opensMissing) << c.mode;
    EXPECT_EQ(file.Open(existing, c.mode) != nullptr, c.opensExisting) << c.mode;
    if (!c.opensExisting) continue;
    char buffer[3] = {};
    const int32_t read = file.Read(buffer, 3);
    EXPECT_EQ(read >= 0, c.reads) << c.mode;
    if (c.mode == 0xFFFF) {
      EXPECT_EQ(read, 0) << "truncated";
    }
    EXPECT_EQ(file.Write("xy", 2) == 2, c.writes) << c.mode;
    file.Close();
    file.Close();
    EXPECT_EQ(file.Get(), nullptr);
  }
}

TEST(FileHandle, SharesWithOtherOpenersAndMovesOwnership) {
  TempFolder folder;
  const std::wstring path = folder.File(L"shared");
  CFileHandle writer;
  ASSERT_NE(writer.Open(path, CFileHandle::kCreateAlways), nullptr);
  CFileHandle reader;
  ASSERT_NE(reader.Open(path, CFileHandle::kRead), nullptr) << "both may hold the file";
  EXPECT_EQ(writer.Write("data", 4), 4);
  CFileHandle moved(std::move(reader));
  EXPECT_EQ(reader.Get(), nullptr);
  char buffer[4] = {};
  EXPECT_EQ(moved.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "data");
  EXPECT_EQ(reader.Read(buffer, 1), -1) << "nothing open";
}

TEST(WriteBufferToFile, CreatesOrTruncates) {
  TempFolder folder;
  const std::wstring path = folder.File(L"out.bin");
  ASSERT_TRUE(WriteBufferToFile("longer content", 14, path));
  EXPECT_EQ(fs::file_size(path), 14u);
  ASSERT_TRUE(WriteBufferToFile("", 0, path));
  EXPECT_EQ(fs::file_size(path), 0u);
  ASSERT_TRUE(WriteBufferToFile("abc", 3, path));
  EXPECT_EQ(ReadStored(path), (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_FALSE(WriteBufferToFile("abc", 3, folder.File(L"no-such-folder\\out.bin")));
}

}  // namespace
