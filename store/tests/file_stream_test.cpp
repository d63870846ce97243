/*
 * Checks COrvoFileStream on files in a temporary folder: reading, writing, seeking, size, closed
 * streams and teardown. StreamOwner closes and destroys each stream when its scope ends, so the
 * checks on the file on disk come after that scope. Bytes go through the stream unchanged in both
 * directions but land on disk with the two halves of each byte exchanged.
 */
#include "store/file_stream.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "base/unique_handles.h"
#include "store/tests/store_test_support.h"

namespace {

using FSNS::COrvoFileStream;
using store_test::ReadStored;
using store_test::TempFolder;
using store_test::WriteStored;

// OpenPath returns an object even when the open fails, as ClosedStreamDoesNothing shows, so s is
// always used and the destructor always calls Close and then DestroySelf(1).
struct StreamOwner {
  explicit StreamOwner(const std::wstring& path, const wchar_t* mode)
      : s(COrvoFileStream::OpenPath(path.c_str(), mode)) {}
  ~StreamOwner() {
    s->Close();
    s->DestroySelf(1);
  }
  COrvoFileStream* s;
};

TEST(FileStream, WritesExchangedHalvesAndReadsThemBack) {
  TempFolder folder;
  const std::wstring path = folder.File(L"s.bin");
  const uint8_t data[] = {0x12, 0xAB};
  {
    StreamOwner stream(path, L"w+b");
    ASSERT_FALSE(stream.s->IsClosed());
    EXPECT_EQ(stream.s->Write(data, 2), 2);
    // Write must leave the caller's buffer as it was; the exchange of halves happens only on the
    // way to disk.
    EXPECT_EQ(data[0], 0x12) << "the caller's bytes stay as they were";
    stream.s->SeekSet(0);
    uint8_t back[2] = {};
    EXPECT_EQ(stream.s->Read(back, 2), 2);
    EXPECT_EQ(back[0], 0x12);
    EXPECT_EQ(back[1], 0xAB);
  }
  // After the owner closes, the file holds each byte with its halves exchanged: 0x12 becomes 0x21
  // and 0xAB becomes 0xBA.
  EXPECT_EQ(ReadStored(path), (std::vector<uint8_t>{0x21, 0xBA}));
}

TEST(FileStream, PositioningAndSize) {
  TempFolder folder;
  const std::wstring path = folder.File(L"s.bin");
  WriteStored(path, std::vector<uint8_t>(10, 0x11));
  StreamOwner stream(path, L"r+b");
  uint8_t byte = 0;
  stream.s->SeekSet(3);
  EXPECT_EQ(stream.s->GetSize(), 10);
  EXPECT_EQ(stream.s->Tell(), 3) << "GetSize leaves the position";
  // Origin 0 counts from the start and origin 2 from the end, while origin 1 leaves the position
  // alone: 3 stays 3, and -2 from the end of 10 gives 8.
  stream.s->Seek(5, 1);
  EXPECT_EQ(stream.s->Tell(), 3) << "origin 1 does nothing";
  stream.s->Seek(-2, 2);
  EXPECT_EQ(stream.s->Tell(), 8);
  stream.s->Seek(1, 0);
  EXPECT_EQ(stream.s->Tell(), 1);
  EXPECT_EQ(stream.s->Write(&byte, 0), 0);
  stream.s->SetSize(2);
  stream.s->Flush();
  // SetSize(2) on a 10-byte file leaves it at 10, even after Flush.
  EXPECT_EQ(stream.s->GetSize(), 10) << "SetSize never shortens";
  stream.s->Seek(0, 2);
  EXPECT_EQ(stream.s->Read(&byte, 1), 0);
}

// Length and position as the stream keeps them must be the file's own after every kind of call.
TEST(FileStream, SizeAndPositionFollowEveryCall) {
  TempFolder folder;
  const std::wstring path = folder.File(L"s.bin");
  WriteStored(path, std::vector<uint8_t>(10, 0x11));
  const uint8_t bytes[4] = {1, 2, 3, 4};
  uint8_t back[8] = {};
  {
    StreamOwner stream(path, L"r+b");
    EXPECT_EQ(stream.s->Tell(), 0);
    EXPECT_EQ(stream.s->Read(back, 3), 3);
    EXPECT_EQ(stream.s->Tell(), 3);
    stream.s->SeekSet(8);
    // Starting at 8 in a 10-byte file, a request for 8 bytes yields 2 and leaves the position at
    // 10.
    EXPECT_EQ(stream.s->Read(back, 8), 2) << "a read at the end stops there";
    EXPECT_EQ(stream.s->Tell(), 10);
    stream.s->SeekSet(2);
    EXPECT_EQ(stream.s->Write(bytes, 4), 4);
    EXPECT_EQ(stream.s->Tell(), 6);
    EXPECT_EQ(stream.s->GetSize(), 10) << "a write inside the file";
    stream.s->SeekSet(8);
    EXPECT_EQ(stream.s->Write(bytes, 4), 4);
    EXPECT_EQ(stream.s->GetSize(), 12) << "a write across the end";
    // Writing 4 bytes at 20 in a 12-byte file grows it to 24, so a gap between 12 and 20 is left
    // in the file.
    stream.s->SeekSet(20);
    EXPECT_EQ(stream.s->Write(bytes, 4), 4);
    EXPECT_EQ(stream.s->GetSize(), 24) << "a write behind the end";
    stream.s->SeekSet(-1);
    EXPECT_EQ(stream.s->Tell(), 24) << "a position the runtime refuses moves nothing";
    // Seek(-4, 2) from 24 lands at 20, where the last write began; back[3] reads 4 because reading
    // exchanges the halves back.
    stream.s->Seek(-4, 2);
    EXPECT_EQ(stream.s->Tell(), 20);
    EXPECT_EQ(stream.s->Read(back, 4), 4);
    EXPECT_EQ(back[3], 4);
    stream.s->Flush();
    EXPECT_EQ(stream.s->GetSize(), 24);
  }
  // The length on disk after the owner closes matches what the stream reported, and a fresh rb
  // stream starts at 0 with the same size.
  EXPECT_EQ(ReadStored(path).size(), 24u);
  StreamOwner reopened(path, L"rb");
  EXPECT_EQ(reopened.s->GetSize(), 24);
  EXPECT_EQ(reopened.s->Tell(), 0);
}

TEST(FileStream, ClosedStreamDoesNothing) {
  TempFolder folder;
  // The rb stream on a missing file reports itself closed, and every call then returns 0 without
  // touching anything.
  StreamOwner missing(folder.File(L"missing.bin"), L"rb");
  ASSERT_TRUE(missing.s->IsClosed());
  uint8_t byte = 7;
  EXPECT_EQ(missing.s->Read(&byte, 1), 0);
  EXPECT_EQ(missing.s->Write(&byte, 1), 0);
  EXPECT_EQ(missing.s->GetSize(), 0);
  EXPECT_EQ(missing.s->Tell(), 0);
  missing.s->Close();  // closing twice is harmless

  StreamOwner missingForUpdate(folder.File(L"missing.bin"), L"r+b");
  EXPECT_TRUE(missingForUpdate.s->IsClosed()) << "r+b creates nothing";
  EXPECT_FALSE(std::filesystem::exists(folder.File(L"missing.bin")));
}

// Whether the file is free: nobody else holds it open, so it opens with no sharing at all.
bool OpensExclusively(const std::wstring& path) {
  // A share mode of 0 fails while any other handle holds the file, so success means nobody else
  // has it open.
  const pravik::UniqueFileHandle exclusive(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(exclusive);
}

// An owner that destroys the stream without calling Close still frees the file, written bytes included.
TEST(FileStream, DestroyedWithoutCloseLetsGoOfTheFile) {
  TempFolder folder;
  const std::wstring path = folder.File(L"s.bin");
  // w+b creates the file and writes two bytes, r+b writes the same two bytes over them, and rb
  // only reads, so the file ends as the exchanged pair.
  for (const wchar_t* mode : {L"w+b", L"r+b", L"rb"}) {
    COrvoFileStream* stream = COrvoFileStream::OpenPath(path.c_str(), mode);
    ASSERT_FALSE(stream->IsClosed()) << mode;
    const uint8_t data[] = {0x12, 0xAB};
    if (mode[1] == L'+') stream->Write(data, 2);
    ASSERT_FALSE(OpensExclusively(path)) << "held while the stream lives";
    stream->DestroySelf(1);
    EXPECT_TRUE(OpensExclusively(path)) << mode;
  }
  EXPECT_EQ(ReadStored(path), (std::vector<uint8_t>{0x21, 0xBA}));
  // The file can be removed only once no stream holds it open.
  EXPECT_TRUE(std::filesystem::remove(path));
}

}  // namespace
