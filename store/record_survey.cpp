#include "store/record_survey.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

namespace FSNS {

namespace {

// Bytes read from a record's start: the fixed fields and most names with their NUL, so that the header's
// last byte usually comes along.
constexpr int64_t kFront = kItemHeaderSize + 64;
// Bytes between two records that are read through rather than skipped: a positioning call throws away
// what the C runtime has buffered, and costs about as much as reading this many bytes.
constexpr int64_t kGap = 8 * 1024;
constexpr int64_t kLargestRead = 64 * 1024;

// Serves bytes asked for in ascending order of position. Each read takes the records ahead along as long
// as they lie close together.
class ForwardReader {
 public:
  ForwardReader(IFileStream& stream, int64_t fileSize, const std::vector<int32_t>& positions)
      : stream_(stream), fileSize_(fileSize), positions_(positions) {}

  // The byte at position when the last read brought it, or null.
  const uint8_t* Held(int64_t position) const {
    return position >= begin_ && position < end_ ? bytes_.data() + (position - begin_) : nullptr;
  }

  // The count bytes at position, which lie inside the file; null when they could not be read. ahead is
  // the index of the first record position not yet asked for. Valid until the next call.
  const uint8_t* Bytes(int64_t position, int64_t count, size_t ahead) {
    if (position < begin_ || position + count > end_) {
      int64_t end = position + std::max(count, kFront);
      for (size_t i = ahead; i < positions_.size(); ++i) {
        const int64_t next = positions_[i];
        if (next > end + kGap || next + kFront - position > kLargestRead) break;
        end = std::max(end, next + kFront);
      }
      end = std::min(end, fileSize_);
      const auto length = static_cast<int32_t>(end - position);
      if (bytes_.size() < static_cast<size_t>(length)) bytes_.resize(static_cast<size_t>(length));
      begin_ = end_ = 0;
      stream_.SeekSet(static_cast<int32_t>(position));
      if (stream_.Read(bytes_.data(), length) != length) return nullptr;
      begin_ = position;
      end_ = end;
    }
    return bytes_.data() + (position - begin_);
  }

 private:
  IFileStream& stream_;
  const int64_t fileSize_;
  const std::vector<int32_t>& positions_;
  std::vector<uint8_t> bytes_;
  int64_t begin_ = 0;
  int64_t end_ = 0;
};

}  // namespace

bool SurveyRecords(const RecordFile& file, const std::vector<int32_t>& positions,
                   std::vector<RecordExtent>& extents) {
  const int64_t fileSize = file.stream.GetSize();
  ForwardReader reader(file.stream, fileSize, positions);
  extents.assign(positions.size(), RecordExtent{RecordReach::kUnreadable, 0});
  // The last bytes of headers that reach past the bytes read with their start, looked at when the pass
  // gets there: (position, index of the record).
  using LastByte = std::pair<int64_t, size_t>;
  std::priority_queue<LastByte, std::vector<LastByte>, std::greater<LastByte>> lastBytes;
  size_t next = 0;
  while (next < positions.size() || !lastBytes.empty()) {
    if (!lastBytes.empty() && (next == positions.size() || lastBytes.top().first < positions[next])) {
      const auto [at, i] = lastBytes.top();
      lastBytes.pop();
      const uint8_t* last = reader.Bytes(at, 1, next);
      if (last == nullptr) return false;
      if (*last != 0) extents[i] = RecordExtent{RecordReach::kUnreadable, static_cast<int32_t>(at + 1)};
      continue;
    }
    const size_t i = next++;
    const int64_t position = positions[i];
    RecordExtent& extent = extents[i];
    extent.end = static_cast<int32_t>(position);
    if (position < file.lowest) continue;
    if (position + 4 > fileSize) {
      extent = RecordExtent{RecordReach::kPastEnd, static_cast<int32_t>(fileSize)};
      continue;
    }
    const uint8_t* front =
        reader.Bytes(position, std::min<int64_t>(kItemHeaderSize, fileSize - position), next);
    if (front == nullptr) return false;
    const uint32_t headerSize = LoadU32(front);
    if (headerSize < kMinRecordHeaderSize) {
      extent.end = static_cast<int32_t>(position + 4);
      continue;
    }
    if (position + headerSize > fileSize) {
      extent = RecordExtent{RecordReach::kPastEnd, static_cast<int32_t>(fileSize)};
      continue;
    }
    // The header lies inside the file, so its fixed fields were read whole. It is readable when its last
    // byte is NUL.
    const int64_t headerEnd = position + headerSize;
    const int64_t end = headerEnd + LoadU32(front + 8);
    const uint8_t* last = reader.Held(headerEnd - 1);
    if (last != nullptr && *last != 0) {
      extent.end = static_cast<int32_t>(headerEnd);
      continue;
    }
    extent = end > fileSize ? RecordExtent{RecordReach::kPastEnd, static_cast<int32_t>(headerEnd)}
                            : RecordExtent{RecordReach::kInside, static_cast<int32_t>(end)};
    if (last == nullptr) lastBytes.emplace(headerEnd - 1, i);
  }
  return true;
}

}  // namespace FSNS
