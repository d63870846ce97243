#include "store/file_system.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "store/file_content_item.h"
#include "store/file_item_enum.h"
#include "store/item_coding.h"
#include "store/record_reader.h"

namespace FSNS {

CFileSystem::CFileSystem() = default;
CFileSystem::~CFileSystem() = default;

bool CFileSystem::HasOpenStream() const { return stream_ != nullptr && !stream_->IsClosed(); }

bool CFileSystem::OpenStore(std::unique_ptr<IFileStream, StreamDeleter> stream, bool readOnly) {
  stream_ = std::move(stream);
  readOnly_ = readOnly;
  if (!HasOpenStream() || !LoadHeader()) return false;
  LoadBlocks();
  BuildIndex();
  return true;
}

bool CFileSystem::CreateStore(std::unique_ptr<IFileStream, StreamDeleter> stream, uint16_t blockEntries) {
  header_.blockEntries = blockEntries;
  stream_ = std::move(stream);
  readOnly_ = false;
  if (!HasOpenStream()) return false;
  uint8_t bytes[kFileHeaderSize];
  EncodeFileHeader(header_, bytes);
  if (stream_->Write(bytes, kFileHeaderSize) != kFileHeaderSize) return false;
  return stream_->Write(headerExtra_, kHeaderExtraSize) == kHeaderExtraSize;
}

bool CFileSystem::LoadHeader() {
  if (stream_->GetSize() < kFirstBlockOffset) return false;
  uint8_t bytes[kFileHeaderSize];
  stream_->SeekSet(0);
  if (stream_->Read(bytes, kFileHeaderSize) != kFileHeaderSize) return false;
  const fileHeader_t header = DecodeFileHeader(bytes);
  if (header.checkA != kCheckA || header.checkB != kCheckB || header.blockEntries == 0) return false;
  header_ = header;
  stream_->Read(headerExtra_, kHeaderExtraSize);  // a short read here is not an error
  return true;
}

bool CFileSystem::OverlapsReadBlock(int64_t position) const {
  const int64_t size = BlockSize(header_.blockEntries);
  const auto after = blocks_.lower_bound(static_cast<uint64_t>(position));
  if (after != blocks_.end() && static_cast<int64_t>(after->first) < position + size) return true;
  return after != blocks_.begin() && static_cast<int64_t>(std::prev(after)->first) + size > position;
}

bool CFileSystem::ReadWhole(uint8_t* bytes, int32_t count, bool& cutShort) {
  // Only the end of the file may cut a read short; anything less inside the file is a failed read.
  const int64_t inFile = std::max<int64_t>(0, int64_t{stream_->GetSize()} - stream_->Tell());
  const int32_t expected = static_cast<int32_t>(std::min<int64_t>(count, inFile));
  cutShort = expected < count;
  return stream_->Read(bytes, count) == expected;
}

void CFileSystem::LoadBlocks() {
  const uint32_t n = header_.blockEntries;
  const int32_t entryBytes = static_cast<int32_t>(kEntrySize * n);
  std::vector<uint8_t> bytes(entryBytes);
  int32_t position = kFirstBlockOffset;
  bool cutShort = false;
  while (true) {
    stream_->SeekSet(position);
    if (!ReadWhole(bytes.data(), entryBytes, cutShort)) {
      readOnly_ = true;  // what lies behind is unknown: a change could overwrite a block or cut the chain
      return;
    }
    if (cutShort) {
      if (!blocks_.empty()) safety_.WalkCutShort();
      return;
    }
    std::shared_ptr<headerBlockInfo_t[]> block(new headerBlockInfo_t[n]);
    for (uint32_t i = 0; i < n; ++i) block[i] = DecodeEntry(&bytes[kEntrySize * i]);
    blocks_[static_cast<uint32_t>(position)] = block;
    safety_.Chained(static_cast<uint32_t>(position));
    uint8_t next[kNextBlockSize];
    if (!ReadWhole(next, kNextBlockSize, cutShort)) {
      readOnly_ = true;
      return;
    }
    if (cutShort) {
      safety_.WalkCutShort();
      return;
    }
    const uint64_t nextBlock = LoadU64(next);
    // A chain that returns to a block already read ends there. So does one that reaches a position no
    // seek can reach, the file header, or bytes of a block already read: a free entry taken there by
    // AddItem would overwrite the header or another block's entries.
    const int32_t nextPosition = PositionOf(nextBlock);
    if (nextBlock == 0 || nextPosition < kFirstBlockOffset || OverlapsReadBlock(nextPosition)) return;
    position = nextPosition;
  }
}

void CFileSystem::BuildIndex() {
  index_.clear();
  const uint32_t n = header_.blockEntries;
  for (const auto& [offset, block] : blocks_) {
    for (uint32_t i = 0; i < n; ++i) {
      // multimap places an equal key behind those already present, which keeps slot order.
      if (block[i].IsUsed()) index_.emplace(block[i].nameCrc, block[i]);
    }
  }
}

void CFileSystem::ReserveIndexNodes() {
  size_t used = 0;
  for (const auto& [offset, block] : blocks_) {
    for (uint32_t i = 0; i < header_.blockEntries; ++i) used += block[i].IsUsed() ? 1 : 0;
  }
  while (index_.size() + spareNodes_.size() < used) spareNodes_.emplace();
}

void CFileSystem::Reindex() noexcept {
  NameIndex rebuilt;
  const uint32_t n = header_.blockEntries;
  for (const auto& [offset, block] : blocks_) {
    for (uint32_t i = 0; i < n; ++i) {
      if (!block[i].IsUsed()) continue;
      // Short of nodes only when an index could not be built before, memory having run out.
      if (index_.empty() && spareNodes_.empty()) {
        RebuildIndex();
        return;
      }
      NameIndex& from = index_.empty() ? spareNodes_ : index_;
      NameIndex::node_type node = from.extract(from.begin());
      node.key() = block[i].nameCrc;
      node.mapped() = block[i];
      rebuilt.insert(std::move(node));  // behind equal keys, as BuildIndex places them
    }
  }
  spareNodes_.merge(index_);
  index_.swap(rebuilt);
}

void CFileSystem::RebuildIndex() noexcept {
  try {
    BuildIndex();
  } catch (const std::bad_alloc&) {
    index_.clear();
  }
}

bool CFileSystem::FindItem(const char* name, uint64_t& offset, itemHeader_t& header) {
  const auto range = index_.equal_range(NameCrc(name));
  for (auto it = range.first; it != range.second; ++it) {
    const Look look = RecordHasName(Records(), it->second.itemOffset, name, header);
    // A record that could not be read may be the one sought: one behind it would be the wrong item.
    if (look == Look::kFailed) return false;
    if (look == Look::kNo) continue;
    offset = it->second.itemOffset;
    return true;
  }
  return false;
}

void CFileSystem::Close() {
  if (stream_) stream_->Close();
}

bool CFileSystem::OpenItem(const char* name, IFileContentItem** item) {
  if (name == nullptr || item == nullptr || !HasOpenStream()) return false;
  uint64_t offset = 0;
  itemHeader_t h;
  if (!FindItem(name, offset, h)) return false;
  if (h.storedSize == 0) return true;  // found, but there is no content object to hand out
  const int64_t dataPosition = int64_t{PositionOf(offset)} + h.headerSize;
  if (dataPosition + h.storedSize > stream_->GetSize()) return false;
  try {
    ItemBytes stored;
    stored.Grow(h.storedSize, 0);
    // FindItem normally leaves the stream at the data; a positioning call would throw away what the C
    // runtime has already buffered of them.
    if (stream_->Tell() != dataPosition) stream_->SeekSet(static_cast<int32_t>(dataPosition));
    if (stream_->Read(stored.data(), static_cast<int32_t>(h.storedSize)) !=
        static_cast<int32_t>(h.storedSize))
      return false;
    ItemBytes content;
    if (h.method == ITEM_DEFLATED) {
      // originalSize comes from the file: the inflate follows it only as far as the data could inflate.
      if (!ZlibDecompress(stored.data(), stored.size(), h.originalSize, content)) return false;
    } else {
      content = std::move(stored);
    }
    CFileContentItem* created = new (std::nothrow) CFileContentItem(std::move(content), name);
    if (created == nullptr) return false;
    *item = created;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CFileSystem::Exists(const char* name) {
  if (name == nullptr || !HasOpenStream()) return false;
  uint64_t offset = 0;
  itemHeader_t header;
  return FindItem(name, offset, header);
}

void CFileSystem::CreateEnum(IFileItemEnum** items) {
  if (items == nullptr) return;
  *items = new (std::nothrow) CFileItemEnum(this);
}

}  // namespace FSNS
