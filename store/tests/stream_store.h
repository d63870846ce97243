// A store over a stream that the test watches: it counts what the engine reads and can be told to let
// writes fail, as on a full disk, or to fail as a full disk or a failing device does behind the C
// runtime's buffer, or to let a read fail as on a device error.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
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
  int64_t bytesWritten = 0;  // as the writes report them
  int reads = 0;
  int seeks = 0;
  // Bytes that may still be written; a write beyond them writes only what is left. Negative: no limit.
  int64_t writeRoom = -1;
  // A file-size limit met through the C runtime's buffer: a write that reaches past it is taken whole,
  // only what lies below the limit reaches the file, and the next Flush fails, after which the stream's
  // length and position are the file's again. Negative: no limit.
  int64_t sizeLimit = -1;
  // A device that fails for writes into the bytes below this position, the ones the file already held:
  // such a write is taken whole, none of it reaches the file, and the next Flush fails, after which the
  // stream's length and position are the file's again. Negative: no such fault.
  int64_t failsBelow = -1;
  int failedFlushes = 0;
  // Reads that still succeed; the one after them reads nothing, as on a device error, and the rest succeed
  // again. Negative: no such fault.
  int readsBeforeFailure = -1;
  int failedReads = 0;

  int32_t GetSize() override { return held_ ? heldLength_ : file_->GetSize(); }
  int32_t Read(void* buffer, int32_t count) override {
    if (readsBeforeFailure >= 0 && readsBeforeFailure-- == 0) {
      ++failedReads;
      return 0;
    }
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
    if (held_) heldPosition_ = offset;
  }
  int32_t Tell() override { return held_ ? heldPosition_ : file_->Tell(); }
  int32_t Write(const void* data, int32_t count) override {
    if (writeRoom >= 0 && count > writeRoom) count = static_cast<int32_t>(writeRoom);
    const int64_t position = Tell();
    if (failsBelow >= 0 && count > 0 && position < failsBelow) return Hold(position, count);
    if (sizeLimit >= 0 && count > 0 && position + count > sizeLimit) {
      const int64_t fits = std::max<int64_t>(0, sizeLimit - position);
      if (fits > 0) file_->Write(data, static_cast<int32_t>(fits));
      return Hold(position, count);
    }
    const int32_t written = file_->Write(data, count);
    bytesWritten += written;
    if (writeRoom >= 0) writeRoom -= written;
    if (held_) heldPosition_ += written;
    return written;
  }
  void SetSize(int32_t size) override { file_->SetSize(size); }
  void Flush() override {
    file_->Flush();
    if (!held_) return;
    held_ = false;
    heldLength_ = 0;
    ++failedFlushes;
  }

 private:
  friend class pravik::CDestroySelfT<WatchedStream, IFileStream>;
  ~WatchedStream() { file_->DestroySelf(1); }
  // Takes a write that is to fail at the next Flush.
  int32_t Hold(int64_t position, int32_t count) {
    held_ = true;
    heldPosition_ = static_cast<int32_t>(position + count);
    heldLength_ = std::max(heldLength_, std::max(file_->GetSize(), heldPosition_));
    return count;
  }
  IFileStream* file_;
  bool held_ = false;  // output past sizeLimit waits for the Flush that fails
  int32_t heldPosition_ = 0;
  int32_t heldLength_ = 0;
};

// The engine bound to a WatchedStream over a store file; closed when it goes.
class WatchedStore final : public pravik::CDestroySelfT<WatchedStore, FSNS::CFileSystem> {
 public:
  ~WatchedStore() { Close(); }

  // prepare, when given, sees the stream before the store reads it. Memory that runs out makes Open
  // false, as it does for the store objects callers get.
  bool Open(const std::wstring& path, bool readOnly, const std::function<void(WatchedStream&)>& prepare = {}) {
    stream_ = new WatchedStream(FSNS::COrvoFileStream::OpenPath(path.c_str(), readOnly ? L"rb" : L"r+b"));
    std::unique_ptr<IFileStream, StreamDeleter> stream(stream_);
    if (prepare) prepare(*stream_);
    try {
      return OpenStore(std::move(stream), readOnly);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  WatchedStream& stream() { return *stream_; }

 private:
  WatchedStream* stream_ = nullptr;
};

}  // namespace store_test
