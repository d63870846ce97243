/*
 * Implements the nibble-swapping stream: reads swap the bytes in place after fread, and writes
 * swap them into a scratch buffer so the caller's data is left as given. Length and position are
 * kept in members, updated after each read or write, and taken from the C runtime again only at
 * construction and when a write or flush fails.
 */
#include "store/file_stream.h"

#include <algorithm>
#include <limits>
#include <new>

#include "store/item_coding.h"

namespace FSNS {

COrvoFileStream* COrvoFileStream::OpenPath(const wchar_t* path, const wchar_t* mode) {
  pravik::UniqueFile file(path == nullptr ? nullptr : _wfopen(path, mode));
  COrvoFileStream* stream = new (std::nothrow) COrvoFileStream(file.get());
  // If the stream cannot be allocated, the UniqueFile still owns the FILE and closes it; a null
  // file still gives a stream, closed from the start.
  if (stream != nullptr) file.release();  // the stream holds it now
  return stream;
}

void COrvoFileStream::Resync() {
  length_ = position_ = 0;
  if (!file_) return;
  const long position = std::ftell(file_.get());
  std::fseek(file_.get(), 0, SEEK_END);
  const long size = std::ftell(file_.get());
  std::fseek(file_.get(), position, SEEK_SET);
  // A size or position the runtime cannot report (ftell gives -1) becomes 0.
  length_ = size < 0 ? 0 : static_cast<int32_t>(size);
  position_ = position < 0 ? 0 : static_cast<int32_t>(position);
}

int32_t COrvoFileStream::Read(void* buffer, int32_t count) {
  if (!file_ || count <= 0) return 0;
  const size_t got = std::fread(buffer, 1, static_cast<size_t>(count), file_.get());
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  for (size_t i = 0; i < got; ++i) bytes[i] = SwapNibbles(bytes[i]);
  position_ += static_cast<int32_t>(got);
  return static_cast<int32_t>(got);
}

void COrvoFileStream::Close() {
  scratch_.clear();
  file_.reset();
  length_ = position_ = 0;
}

void COrvoFileStream::Seek(int32_t offset, int32_t origin) {
  if (origin == 0) SeekSet(offset);
  // For origin 2 the sum is taken in 64 bits: length 100 with offset -10 seeks to 90, and a sum
  // beyond the int32_t range is ignored.
  const int64_t fromEnd = int64_t{length_} + offset;
  if (origin == 2 && fromEnd <= std::numeric_limits<int32_t>::max()) SeekSet(static_cast<int32_t>(fromEnd));
}

void COrvoFileStream::SeekSet(int32_t offset) {
  // A position the runtime refuses (a negative one) leaves it where it was.
  if (file_ && std::fseek(file_.get(), offset, SEEK_SET) == 0) position_ = offset;
}

int32_t COrvoFileStream::Write(const void* data, int32_t count) {
  if (!file_ || count <= 0) return 0;
  const size_t size = static_cast<size_t>(count);
  try {
    if (scratch_.size() < size) scratch_.resize(size);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const uint8_t* in = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) scratch_[i] = SwapNibbles(in[i]);
  const size_t written = std::fwrite(scratch_.data(), 1, size, file_.get());
  if (written < size) {
    // After a short fwrite, how much reached the file is unknown, so length and position are read
    // from the file again.
    Resync();
    return static_cast<int32_t>(written);
  }
  position_ += count;
  length_ = std::max(length_, position_);
  return count;
}

void COrvoFileStream::Flush() {
  if (!file_) return;
  // Output the system refused, now or when an earlier positioning call flushed it, never reached the file.
  if (std::fflush(file_.get()) != 0 || std::ferror(file_.get())) {
    std::clearerr(file_.get());
    Resync();
  }
}

}  // namespace FSNS
