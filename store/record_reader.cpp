#include "store/record_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace FSNS {

namespace {

// Name bytes read together with the fixed fields when the name is not known beforehand; most names fit.
constexpr int64_t kNameGuess = 64;
constexpr int64_t kNameChunk = 4096;

struct Front {
  int64_t position = 0;
  uint32_t headerSize = 0;
  std::string bytes;  // the record's first bytes: at least the fixed fields, at most as many as wanted
};

// Reads up to want bytes from the start of the record at offset in one call, never past the end of the
// file, and checks that headerSize describes a header inside the file.
Look ReadFront(const RecordFile& file, uint64_t offset, int64_t want, Front& front) {
  IFileStream& stream = file.stream;
  front.position = PositionOf(offset);
  const int64_t fileSize = stream.GetSize();
  if (front.position < file.lowest || front.position + 4 > fileSize) return Look::kNo;
  const int32_t count = static_cast<int32_t>(std::min(want, fileSize - front.position));
  front.bytes.resize(static_cast<size_t>(count));
  stream.SeekSet(static_cast<int32_t>(front.position));
  if (stream.Read(&front.bytes[0], count) != count) return Look::kFailed;
  front.headerSize = LoadU32(reinterpret_cast<const uint8_t*>(front.bytes.data()));
  // Both limits together leave the fixed fields in bytes: want is never below kMinRecordHeaderSize.
  return front.headerSize >= kMinRecordHeaderSize && front.position + front.headerSize <= fileSize
             ? Look::kYes
             : Look::kNo;
}

Look HeaderEndsWithNul(IFileStream& stream, const Front& front) {
  if (front.headerSize <= front.bytes.size())
    return front.bytes[front.headerSize - 1] == '\0' ? Look::kYes : Look::kNo;
  char last = 1;
  stream.SeekSet(static_cast<int32_t>(front.position + front.headerSize - 1));
  if (stream.Read(&last, 1) != 1) return Look::kFailed;
  return last == '\0' ? Look::kYes : Look::kNo;
}

// Both looks, in order: the front, then the header's last byte.
Look ReadHeader(const RecordFile& file, uint64_t offset, int64_t want, Front& front) {
  const Look look = ReadFront(file, offset, want, front);
  return look == Look::kYes ? HeaderEndsWithNul(file.stream, front) : look;
}

itemHeader_t FixedFields(const Front& front) {
  return DecodeItemHeader(reinterpret_cast<const uint8_t*>(front.bytes.data()));
}

}  // namespace

Look ReadRecordHeader(const RecordFile& file, uint64_t offset, itemHeader_t& header) {
  try {
    Front front;
    const Look look = ReadHeader(file, offset, kMinRecordHeaderSize, front);
    if (look == Look::kYes) header = FixedFields(front);
    return look;
  } catch (const std::bad_alloc&) {
    return Look::kFailed;
  }
}

Look RecordHasName(const RecordFile& file, uint64_t offset, const char* name, itemHeader_t& header) {
  try {
    const int64_t nameBytes = static_cast<int64_t>(std::strlen(name)) + 1;
    const int64_t want = kItemHeaderSize + nameBytes;
    Front front;
    const Look look = ReadFront(file, offset, want, front);
    if (look != Look::kYes) return look;
    // A shorter header holds a shorter name; otherwise bytes holds the whole name and its NUL.
    if (front.headerSize < want) return Look::kNo;
    if (std::memcmp(front.bytes.data() + kItemHeaderSize, name, static_cast<size_t>(nameBytes)) != 0)
      return Look::kNo;
    // When the NUL just compared is the header's last byte, the stream already stands at the data.
    if (front.headerSize != want) {
      const Look last = HeaderEndsWithNul(file.stream, front);
      if (last != Look::kYes) return last;
    }
    header = FixedFields(front);
    return Look::kYes;
  } catch (const std::bad_alloc&) {
    return Look::kFailed;
  }
}

Look ReadRecordName(const RecordFile& file, uint64_t offset, std::string& name) {
  IFileStream& stream = file.stream;
  try {
    Front front;
    const Look header = ReadHeader(file, offset, kItemHeaderSize + kNameGuess, front);
    if (header != Look::kYes) return header;
    // The header's last byte is NUL, so the name ends inside the header.
    const size_t end = std::min<size_t>(front.headerSize, front.bytes.size());
    std::string found(front.bytes.data() + kItemHeaderSize, end - kItemHeaderSize);
    size_t nul = found.find('\0');
    int64_t next = front.position + static_cast<int64_t>(end);
    while (nul == std::string::npos) {
      const int64_t left = front.position + front.headerSize - next;
      std::string chunk(static_cast<size_t>(std::min(kNameChunk, left)), '\0');
      stream.SeekSet(static_cast<int32_t>(next));
      if (stream.Read(&chunk[0], static_cast<int32_t>(chunk.size())) != static_cast<int32_t>(chunk.size()))
        return Look::kFailed;
      nul = chunk.find('\0');
      found += chunk;
      if (nul != std::string::npos) nul = found.size() - chunk.size() + nul;
      next += static_cast<int64_t>(chunk.size());
    }
    found.resize(nul);
    name.swap(found);
    return Look::kYes;
  } catch (const std::bad_alloc&) {
    return Look::kFailed;
  }
}

}  // namespace FSNS
