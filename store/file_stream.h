// The byte stream under the store engine: a C runtime file whose bytes pass the nibble exchange on the
// way in and out, so that everything above works on logical bytes. The stream is the file's only writer
// while it is open, so it keeps the file's length and its position itself: asking the C runtime for them
// costs positioning calls, and every positioning call throws away the runtime's read buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/destroy_self.h"
#include "base/unique_handles.h"
#include "store/store_interfaces.h"

namespace FSNS {

class COrvoFileStream final : public pravik::CDestroySelfT<COrvoFileStream, IFileStream> {
 public:
  // Takes ownership of file (null gives a stream that is closed from the start).
  explicit COrvoFileStream(FILE* file) : file_(file) { Resync(); }
  // Closes the file when the owner did not call Close.
  ~COrvoFileStream() = default;
  COrvoFileStream(const COrvoFileStream&) = delete;
  COrvoFileStream& operator=(const COrvoFileStream&) = delete;

  // Opens path with the C runtime's wide-path open in mode ("rb", "r+b" or "w+b").
  static COrvoFileStream* OpenPath(const wchar_t* path, const wchar_t* mode);

  int32_t GetSize() override { return length_; }
  int32_t Read(void* buffer, int32_t count) override;
  void Close() override;
  bool IsClosed() override { return !file_; }
  void Seek(int32_t offset, int32_t origin) override;  // origins 0 (start) and 2 (end); others do nothing
  void SeekSet(int32_t offset) override;
  int32_t Tell() override { return position_; }
  int32_t Write(const void* data, int32_t count) override;  // never changes data
  void SetSize(int32_t size) override {}                    // the file keeps its length
  void Flush() override;

 private:
  // Takes length and position from the file: at the start, and after a write the system refused, when
  // what reached the file is no longer known.
  void Resync();

  pravik::UniqueFile file_;
  int32_t length_ = 0;
  int32_t position_ = 0;
  std::vector<uint8_t> scratch_;  // grows to the largest write, never shrinks until destruction
};

}  // namespace FSNS
