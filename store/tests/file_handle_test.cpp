/*
 * Checks CFileHandle and WriteBufferToFile against real files in a temporary folder. Each test
 * opens or writes a path, then looks at the file on disk and at what each call returned. Under a
 * write limit, the tests check that a replacement which fails leaves the old bytes whole, reports
 * failure and leaves no other file in the folder.
 */
#include "store/file_handle.h"

#include <gtest/gtest.h>

#include "store/tests/store_test_support.h"
#include "testsupport/write_limit.h"

namespace {

using namespace store_test;

// Each case gives whether a mode opens an existing file, creates a missing one, and allows reads
// and writes; 0x03 is expected to open nothing at all.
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
    // Each pass restores "abc" and removes the missing file, so one mode's truncation or creation
    // cannot leak into the next case.
    WriteStored(existing, {'a', 'b', 'c'});
    fs::remove(missing);
    CFileHandle file;
    // Opening the missing path first lets the exists check that follows tell whether this mode
    // creates files; a mode that refuses the open must also leave nothing on disk.
    EXPECT_EQ(file.Open(missing, c.mode) != nullptr, c.opensMissing) << c.mode;
    EXPECT_EQ(fs::exists(missing), c.opensMissing) << c.mode;
    EXPECT_EQ(file.Open(existing, c.mode) != nullptr, c.opensExisting) << c.mode;
    if (!c.opensExisting) continue;
    char buffer[3] = {};
    // A negative count marks a refused read; mode 0xFFFF truncated the file when it opened, so a
    // read of 3 finds 0 bytes.
    const int32_t read = file.Read(buffer, 3);
    EXPECT_EQ(read >= 0, c.reads) << c.mode;
    if (c.mode == 0xFFFF) {
      EXPECT_EQ(read, 0) << "truncated";
    }
    EXPECT_EQ(file.Write("xy", 2) == 2, c.writes) << c.mode;
    // The second Close must do nothing harmful, and Get then reports no file held.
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
  // The reader opens while the writer still holds the file, so the writer's open must share it
  // with readers.
  ASSERT_NE(reader.Open(path, CFileHandle::kRead), nullptr) << "both may hold the file";
  EXPECT_EQ(writer.Write("data", 4), 4);
  // The moved-to handle starts at offset 0 and reads the writer's four bytes; the emptied source
  // then holds nothing and its Read returns -1.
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
  // Writing 14 bytes and then 0 bytes shows the file is truncated, not overwritten in place; a
  // path inside a missing folder fails instead of creating the folder.
  ASSERT_TRUE(WriteBufferToFile("longer content", 14, path));
  EXPECT_EQ(fs::file_size(path), 14u);
  ASSERT_TRUE(WriteBufferToFile("", 0, path));
  EXPECT_EQ(fs::file_size(path), 0u);
  ASSERT_TRUE(WriteBufferToFile("abc", 3, path));
  EXPECT_EQ(ReadStored(path), (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_FALSE(WriteBufferToFile("abc", 3, folder.File(L"no-such-folder\\out.bin")));
}

// A disk that fills up at any point of the new bytes: the file keeps its old bytes whole, the write says
// it failed, and nothing of the attempt is left beside it. A new file is not made at all.
TEST(WriteBufferToFile, WriteThatFailsPartWayKeepsTheOldBytes) {
  TempFolder folder;
  const std::wstring path = folder.File(L"app.dll");
  const std::string fresh(5000, 'n');
  for (const bool existing : {true, false}) {
    if (existing) WriteStored(path, {'o', 'l', 'd'});
    // Rooms of 0, 1, 4096 and 4999 bytes all stop the 5000-byte write before its last byte, at the
    // start, inside and at the end of the data.
    for (const size_t room : {size_t{0}, size_t{1}, size_t{4096}, fresh.size() - 1}) {
      SCOPED_TRACE(testing::Message() << "existing " << existing << ", room " << room);
      bool written = true;
      {
        // The limit ends with this block, so the checks below read the file without it.
        pravik_test::WriteLimit full(room);
        written = WriteBufferToFile(fresh.data(), static_cast<int32_t>(fresh.size()), path);
      }
      EXPECT_FALSE(written);
      if (existing) {
        EXPECT_EQ(ReadStored(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
      } else {
        EXPECT_FALSE(fs::exists(path));
      }
      // The folder must hold only the target file, or nothing, so no temporary file from the
      // attempt stays beside it.
      EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()),
                existing ? 1 : 0);
    }
    // Room equal to the full size lets the write succeed, so the limit counts exactly the new
    // bytes; the file is then removed so the pass without an old file starts from nothing.
    pravik_test::WriteLimit full(fresh.size());
    EXPECT_TRUE(WriteBufferToFile(fresh.data(), static_cast<int32_t>(fresh.size()), path));
    EXPECT_EQ(pravik_test::ReadFileBytes(path), fresh);
    fs::remove(path);
  }
}

// A size that counts no bytes replaces nothing: the old file stays as it was.
TEST(WriteBufferToFile, NegativeSizeWritesNothing) {
  TempFolder folder;
  const std::wstring path = folder.File(L"kept.txt");
  WriteStored(path, {'o', 'l', 'd'});
  // A size of -1 is refused both for an existing file and for a new path, and neither is touched.
  EXPECT_FALSE(WriteBufferToFile("abc", -1, path));
  EXPECT_EQ(ReadStored(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_FALSE(WriteBufferToFile("abc", -1, folder.File(L"new.txt")));
  EXPECT_FALSE(fs::exists(folder.File(L"new.txt")));
}

}  // namespace
