#include "store/file_system.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>

#include "store/file_content_item.h"
#include "store/file_item_enum.h"
#include "store/item_coding.h"

namespace FSNS {

namespace {

constexpr int64_t kMaxFileSize = std::numeric_limits<int32_t>::max();
// Deflate never expands data by more than about 1032 to 1, so a hint beyond that is false for sure.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kMaxReserve = 64u << 20;

}  // namespace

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

void CFileSystem::LoadBlocks() {
  const uint32_t n = header_.blockEntries;
  const int32_t entryBytes = static_cast<int32_t>(kEntrySize * n);
  std::vector<uint8_t> bytes(entryBytes);
  int32_t position = kFirstBlockOffset;
  while (true) {
    stream_->SeekSet(position);
    if (stream_->Read(bytes.data(), entryBytes) != entryBytes) {
      tailLinksPastEnd_ = !blocks_.empty();
      return;
    }
    std::shared_ptr<headerBlockInfo_t[]> block(new headerBlockInfo_t[n]);
    for (uint32_t i = 0; i < n; ++i) block[i] = DecodeEntry(&bytes[kEntrySize * i]);
    blocks_[static_cast<uint32_t>(position)] = block;
    chainTail_ = static_cast<uint32_t>(position);
    uint8_t next[kNextBlockSize];
    if (stream_->Read(next, kNextBlockSize) != kNextBlockSize) return;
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

bool CFileSystem::ReadItemHeader(uint64_t offset, Record& record) {
  const int64_t position = PositionOf(offset);
  const int64_t fileSize = stream_->GetSize();
  if (position <= 0 || position + 4 > fileSize) return false;
  uint8_t sizeBytes[4];
  stream_->SeekSet(static_cast<int32_t>(position));
  if (stream_->Read(sizeBytes, 4) != 4) return false;
  const uint32_t headerSize = LoadU32(sizeBytes);
  if (headerSize < kMinRecordHeaderSize || position + headerSize > fileSize) return false;
  try {
    std::string bytes(headerSize, '\0');
    stream_->SeekSet(static_cast<int32_t>(position));
    if (stream_->Read(&bytes[0], static_cast<int32_t>(headerSize)) != static_cast<int32_t>(headerSize))
      return false;
    if (bytes.back() != '\0') return false;
    record.header = DecodeItemHeader(reinterpret_cast<const uint8_t*>(bytes.data()));
    record.name.assign(bytes.c_str() + kItemHeaderSize);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CFileSystem::FindItem(const char* name, uint64_t& offset, Record& record) {
  const auto range = index_.equal_range(NameCrc(name));
  for (auto it = range.first; it != range.second; ++it) {
    if (!ReadItemHeader(it->second.itemOffset, record)) continue;
    if (record.name != name) continue;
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
  Record record;
  if (!FindItem(name, offset, record)) return false;
  const itemHeader_t& h = record.header;
  if (h.storedSize == 0) return true;  // found, but there is no content object to hand out
  const int64_t dataPosition = int64_t{PositionOf(offset)} + h.headerSize;
  if (dataPosition + h.storedSize > stream_->GetSize()) return false;
  try {
    std::string stored(h.storedSize, '\0');
    stream_->SeekSet(static_cast<int32_t>(dataPosition));
    if (stream_->Read(&stored[0], static_cast<int32_t>(h.storedSize)) != static_cast<int32_t>(h.storedSize))
      return false;
    auto content = std::make_shared<std::string>();
    if (h.method == ITEM_DEFLATED) {
      // originalSize comes from the file: follow it only as far as the data could possibly inflate.
      content->reserve(std::min<uint64_t>({h.originalSize, kMaxInflateRatio * h.storedSize, kMaxReserve}));
      if (!ZlibDecompress(stored.data(), stored.size(), *content)) return false;
    } else {
      content->swap(stored);
    }
    CFileContentItem* created = new (std::nothrow) CFileContentItem(std::move(content), record.name);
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
  Record record;
  return FindItem(name, offset, record);
}

void CFileSystem::CreateEnum(IFileItemEnum** items) {
  if (items == nullptr) return;
  *items = new (std::nothrow) CFileItemEnum(this);
}

bool CFileSystem::BlocksClearOfRecords() {
  if (blocksClearOfRecords_) return *blocksClearOfRecords_;
  const int64_t blockSize = BlockSize(header_.blockEntries);
  const int64_t fileSize = stream_->GetSize();
  bool clear = true;
  for (const auto& [offset, block] : blocks_) {
    for (uint32_t i = 0; clear && i < header_.blockEntries; ++i) {
      Record record;
      if (!block[i].IsUsed() || !ReadItemHeader(block[i].itemOffset, record)) continue;
      const int64_t begin = PositionOf(block[i].itemOffset);
      const int64_t end = std::min(fileSize, begin + record.header.headerSize + record.header.storedSize);
      // Blocks lie apart in offset order: the last one starting before the record's end is the only one
      // that can reach into it.
      const auto after = blocks_.lower_bound(static_cast<uint64_t>(end));
      clear = after == blocks_.begin() || static_cast<int64_t>(std::prev(after)->first) + blockSize <= begin;
    }
  }
  blocksClearOfRecords_ = clear;
  return clear;
}

bool CFileSystem::EndChainAtTail() {
  if (!tailLinksPastEnd_) return true;
  const uint8_t zero[kNextBlockSize] = {};
  stream_->SeekSet(static_cast<int32_t>(chainTail_ + kEntrySize * header_.blockEntries));
  if (stream_->Write(zero, kNextBlockSize) != kNextBlockSize) return false;
  tailLinksPastEnd_ = false;
  return true;
}

CFileSystem::Slot CFileSystem::AllocSlot() {
  const uint32_t n = header_.blockEntries;
  for (const auto& [offset, block] : blocks_) {
    for (uint32_t i = 0; i < n; ++i) {
      if (!block[i].IsUsed()) return Slot{offset, i};
    }
  }
  uint64_t blockOffset = kFirstBlockOffset;
  if (!blocks_.empty()) {
    // Linked from the end of the walked chain, so that no block read at Open drops out of a chain that
    // ran out of offset order; and placed behind the tail's whole extent, because a nextBlock cut off by
    // the end of the file grows the file when it is written.
    const int64_t tailEnd = static_cast<int64_t>(chainTail_) + BlockSize(n);
    blockOffset = static_cast<uint64_t>(std::max<int64_t>(stream_->GetSize(), tailEnd));
    uint8_t next[kNextBlockSize];
    StoreU64(next, blockOffset);
    stream_->SeekSet(static_cast<int32_t>(chainTail_ + kEntrySize * n));
    stream_->Write(next, kNextBlockSize);
  }
  // Without any block the new one is the first and belongs at 35, where the chain is read from, even when
  // the file holds unreadable bytes there.
  stream_->SeekSet(static_cast<int32_t>(blockOffset));
  blocks_[blockOffset] = std::shared_ptr<headerBlockInfo_t[]>(new headerBlockInfo_t[n]);
  const std::vector<uint8_t> zeros(BlockSize(n), 0);
  stream_->Write(zeros.data(), static_cast<int32_t>(zeros.size()));
  chainTail_ = blockOffset;
  return Slot{blockOffset, 0};
}

bool CFileSystem::WriteEntry(const Slot& slot) {
  uint8_t bytes[kEntrySize];
  EncodeEntry(blocks_[slot.blockOffset][slot.index], bytes);
  stream_->SeekSet(static_cast<int32_t>(slot.blockOffset + kEntrySize * slot.index));
  return stream_->Write(bytes, kEntrySize) == kEntrySize;
}

bool CFileSystem::WriteItemRecord(const char* name, const std::string& stored, int32_t originalSize,
                                  bool deflated) {
  const size_t nameLength = std::strlen(name);
  itemHeader_t h;
  h.headerSize = static_cast<uint32_t>(kItemHeaderSize + nameLength + 1);
  h.storedSize = static_cast<uint32_t>(stored.size());
  h.time = ItemTimeNow();
  h.originalSize = static_cast<uint32_t>(originalSize);
  h.method = deflated ? ITEM_DEFLATED : ITEM_STORED;
  std::vector<uint8_t> bytes(h.headerSize, 0);
  EncodeItemHeader(h, bytes.data());
  std::memcpy(&bytes[kItemHeaderSize], name, nameLength);
  stream_->Seek(0, 2);
  if (stream_->Write(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()))
    return false;
  const int32_t storedSize = static_cast<int32_t>(stored.size());
  return stream_->Write(stored.data(), storedSize) == storedSize;
}

bool CFileSystem::AddItem(const char* name, const void* data, int32_t size) {
  if (name == nullptr || size < 0 || (data == nullptr && size > 0)) return false;
  if (!HasOpenStream() || readOnly_) return false;
  struct FlushOnExit {
    IFileStream* stream;
    ~FlushOnExit() { stream->Flush(); }
  } flushOnExit{stream_.get()};
  try {
    // The item is coded before anything is written, so that a failure here leaves the file untouched.
    const bool deflated = ShouldCompress(name);
    std::string coded;
    if (deflated) {
      ZlibCompress(data, static_cast<size_t>(size), coded);
      if (coded.empty()) return false;
    } else {
      coded.assign(static_cast<const char*>(data), static_cast<size_t>(size));
    }
    const uint32_t n = header_.blockEntries;
    const int64_t growth =
        BlockSize(n) + kNextBlockSize + kItemHeaderSize + std::strlen(name) + 1 + int64_t(coded.size());
    if (stream_->GetSize() + growth > kMaxFileSize) return false;  // positions are signed 32-bit
    if (!BlocksClearOfRecords() || !EndChainAtTail()) return false;

    const Slot slot = AllocSlot();
    headerBlockInfo_t& entry = blocks_[slot.blockOffset][slot.index];
    entry.nameCrc = NameCrc(name);
    entry.itemOffset = static_cast<uint32_t>(stream_->GetSize());
    if (!WriteEntry(slot)) return false;
    if (!WriteItemRecord(name, coded, size, deflated)) return false;
    BuildIndex();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CFileSystem::RemoveItem(const char* name) {
  if (name == nullptr || !HasOpenStream() || readOnly_) return false;
  if (!BlocksClearOfRecords()) return false;
  const uint32_t crc = NameCrc(name);
  const uint32_t n = header_.blockEntries;
  for (const auto& [offset, block] : blocks_) {
    for (uint32_t i = 0; i < n; ++i) {
      headerBlockInfo_t& entry = block[i];
      if (!entry.IsUsed() || entry.nameCrc != crc) continue;
      Record record;
      if (!ReadItemHeader(entry.itemOffset, record) || record.name != name) continue;
      const headerBlockInfo_t before = entry;
      entry.itemOffset = 0;
      entry.nameCrc = 0;  // the padding word stays
      if (!WriteEntry(Slot{offset, i})) {
        // The file still lists the item: reporting success would lose it on the next open.
        entry = before;
        return false;
      }
      try {
        BuildIndex();
      } catch (const std::bad_alloc&) {
        index_.clear();  // lookups then find nothing rather than a stale entry
      }
      return true;
    }
  }
  return false;
}

}  // namespace FSNS
