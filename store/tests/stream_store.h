// A store over a stream that the test watches: it counts what the engine reads and can be told to let
// writes fail, as on a full disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/destroy_self.h"
#include "store/file_stream.h"
#include "store/file_system.h"

namespace store_test {

// Passes every call to a file stream, counting reads and positioning calls.
class WatchedStream final : public pravik::CDestroySelfT<WatchedStream, IFileStream> {
 public:
  explicit WatchedStream(IFileStream* file) : file_(file) {}

  int64_t bytesRead = 0;
  int reads = 0;
  int seeks = 0;
  // Bytes that may still be written; a write beyond them writes only what is left. Negative: no limit.
  int64_t writeRoom = -1;

  int32_t GetSize() override { return file_->GetSize(); }
  int32_t Read(void* buffer, int32_t count) override {
    ++reads;
    const int32_t got = file_->Read(buffer, count);
    bytesRead += got;
    return got;
  }
  void Close() override { file_->Close(); }
  bool IsClosed() override { return file_->IsClosed(); }
  void Seek(int32_t offset, int32_t origin) override {
    ++seeks;
    file_->Seek(offset, origin);
  }
  void SeekSet(int32_t offset) override {
    ++seeks;
    file_->SeekSet(offset);
  }
  int32_t Tell() override { return file_->Tell(); }
  int32_t Write(const void* data, int32_t count) override {
    if (writeRoom >= 0 && count > writeRoom) count = static_cast<int32_t>(writeRoom);
    const int32_t written = file_->Write(data, count);
    if (writeRoom >= 0) writeRoom -= written;
    return written;
  }
  void SetSize(int32_t size) override { file_->SetSize(size); }
  void Flush() override { file_->Flush(); }

 private:
  friend class pravik::CDestroySelfT<WatchedStream, IFileStream>;
  ~WatchedStream() { file_->DestroySelf(1); }
  IFileStream* file_;
};

// The engine bound to a WatchedStream over a store file; closed when it goes.
class WatchedStore final : public FSNS::CFileSystem {
 public:
  ~WatchedStore() { Close(); }

  bool Open(const std::wstring& path, bool readOnly) {
    stream_ = new WatchedStream(FSNS::COrvoFileStream::OpenPath(path.c_str(), readOnly ? L"rb" : L"r+b"));
    return OpenStore(std::unique_ptr<IFileStream, StreamDeleter>(stream_), readOnly);
  }
  WatchedStream& stream() { return *stream_; }

  void* DestroySelf(unsigned int flags) override {
    this->~WatchedStore();
    if (flags & 1) ::operator delete(this);
    return this;
  }

 private:
  WatchedStream* stream_ = nullptr;
};

}  // namespace store_test
