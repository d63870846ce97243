// The operations that change a store: adding, removing, and where new blocks and records go. Nothing here
// moves or rewrites an existing record; compaction (store_compaction.cpp) does that.
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "store/file_system.h"
#include "store/item_coding.h"
#include "store/record_reader.h"

namespace FSNS {

namespace {

constexpr int64_t kMaxFileSize = std::numeric_limits<int32_t>::max();

// Hands buffered output to the system however a writing operation is left.
struct FlushOnExit {
  IFileStream* stream;
  ~FlushOnExit() { stream->Flush(); }
};

// The bytes stored for an item: deflated unless its name says otherwise. False when compression failed.
bool CodeItem(const char* name, const void* data, int32_t size, std::string& coded, bool& deflated) {
  deflated = ShouldCompress(name);
  if (!deflated) {
    coded.assign(static_cast<const char*>(data), static_cast<size_t>(size));
    return true;
  }
  ZlibCompress(data, static_cast<size_t>(size), coded);
  return !coded.empty();
}

// Header, name with its NUL, and the stored bytes.
int64_t RecordLength(const char* name, const std::string& coded) {
  return kItemHeaderSize + int64_t(std::strlen(name)) + 1 + int64_t(coded.size());
}

}  // namespace

int64_t CFileSystem::AppendPosition() const {
  int64_t position = stream_->GetSize();
  if (!blocks_.empty()) {
    const int64_t lastBlockEnd =
        static_cast<int64_t>(blocks_.rbegin()->first) + BlockSize(header_.blockEntries);
    position = std::max(position, lastBlockEnd);
  }
  return position;
}

bool CFileSystem::ReachedTheFile(int64_t position) {
  stream_->Flush();
  return stream_->Tell() == position && stream_->GetSize() >= position;
}

bool CFileSystem::AllocSlot(Slot& slot) {
  const uint32_t n = header_.blockEntries;
  for (const auto& [offset, block] : blocks_) {
    for (uint32_t i = 0; i < n; ++i) {
      if (block[i].IsUsed()) continue;
      if (!BlockTakesWrites(offset)) break;  // its free entries lie in a record
      slot = Slot{offset, i};
      return true;
    }
  }
  // Without any block the new one is the first and belongs at 35, where the chain is read from, even when
  // the file holds unreadable bytes there. Otherwise it is linked from the end of the walked chain, so
  // that no block read at Open drops out of a chain that ran out of offset order.
  const std::vector<uint64_t>& chain = safety_.Chain();
  const uint64_t blockOffset = chain.empty() ? kFirstBlockOffset : static_cast<uint64_t>(AppendPosition());
  // The block reaches the file before the link to it, so that a link never names bytes that are not yet
  // a block.
  const int64_t blockSize = BlockSize(n);
  const std::vector<uint8_t> zeros(static_cast<size_t>(blockSize), 0);
  stream_->SeekSet(static_cast<int32_t>(blockOffset));
  if (stream_->Write(zeros.data(), static_cast<int32_t>(blockSize)) != blockSize) return false;
  if (!ReachedTheFile(static_cast<int64_t>(blockOffset) + blockSize)) return false;
  if (!chain.empty()) {
    const int32_t linkPosition = static_cast<int32_t>(chain.back() + kEntrySize * n);
    uint8_t next[kNextBlockSize];
    StoreU64(next, blockOffset);
    stream_->SeekSet(linkPosition);
    if (stream_->Write(next, kNextBlockSize) != kNextBlockSize) {
      // Part of a link would name bytes inside the records: the chain ends here again, as far as the file
      // lets that be written.
      const uint8_t zero[kNextBlockSize] = {};
      stream_->SeekSet(linkPosition);
      stream_->Write(zero, kNextBlockSize);
      return false;
    }
  }
  blocks_[blockOffset] = std::shared_ptr<headerBlockInfo_t[]>(new headerBlockInfo_t[n]);
  safety_.Chained(blockOffset);
  slot = Slot{blockOffset, 0};
  return true;
}

bool CFileSystem::WriteEntry(const Slot& slot) {
  uint8_t bytes[kEntrySize];
  EncodeEntry(blocks_[slot.blockOffset][slot.index], bytes);
  stream_->SeekSet(static_cast<int32_t>(slot.blockOffset + kEntrySize * slot.index));
  return stream_->Write(bytes, kEntrySize) == kEntrySize;
}

bool CFileSystem::WriteItemRecord(int64_t position, const char* name, const std::string& stored,
                                  int32_t originalSize, bool deflated) {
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
  stream_->SeekSet(static_cast<int32_t>(position));
  if (stream_->Write(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()))
    return false;
  const int32_t storedSize = static_cast<int32_t>(stored.size());
  return stream_->Write(stored.data(), storedSize) == storedSize;
}

bool CFileSystem::WriteRecordThenEntry(const Slot& slot, const char* name, const std::string& coded,
                                       int32_t originalSize, bool deflated) {
  // The entry is written last, once the record is in the file: a write cut short before that leaves dead
  // bytes behind the last record, never an entry that names the end of the file or an unfinished record.
  const int64_t recordPosition = AppendPosition();
  if (!WriteItemRecord(recordPosition, name, coded, originalSize, deflated)) return false;
  if (!ReachedTheFile(recordPosition + RecordLength(name, coded))) return false;
  headerBlockInfo_t& entry = blocks_[slot.blockOffset][slot.index];
  const headerBlockInfo_t before = entry;
  entry.nameCrc = NameCrc(name);
  entry.itemOffset = static_cast<uint64_t>(recordPosition);
  try {
    ReserveIndexNodes();
  } catch (const std::bad_alloc&) {
    entry = before;
    return false;
  }
  const int64_t entryEnd = static_cast<int64_t>(slot.blockOffset) + kEntrySize * (slot.index + 1);
  if (!WriteEntry(slot) || !ReachedTheFile(entryEnd)) {
    entry = before;
    return false;
  }
  Reindex();
  return true;
}

bool CFileSystem::AddItem(const char* name, const void* data, int32_t size) {
  return StoreItem(name, data, size, false);
}

bool CFileSystem::ReplaceItem(const char* name, const void* data, int32_t size) {
  return StoreItem(name, data, size, true);
}

bool CFileSystem::StoreItem(const char* name, const void* data, int32_t size, bool replace) {
  if (name == nullptr || size < 0 || (data == nullptr && size > 0)) return false;
  if (!HasOpenStream() || readOnly_) return false;
  FlushOnExit flushOnExit{stream_.get()};
  try {
    // The item is coded before anything is written, so that a failure here leaves the file untouched.
    std::string coded;
    bool deflated = false;
    if (!CodeItem(name, data, size, coded, deflated)) return false;
    // Positions are signed 32-bit. A new entry may need a block of its own.
    const int64_t record = kNextBlockSize + RecordLength(name, coded);
    const int64_t withBlock = BlockSize(header_.blockEntries) + record;
    if (stream_->GetSize() + (replace ? record : withBlock) > kMaxFileSize) return false;
    // Before the name's slot is looked for: getting ready may free entries.
    if (!ReadyToAppend()) return false;
    Slot slot;
    const Look present = replace ? FindSlotOf(name, slot) : Look::kNo;
    if (present == Look::kFailed) return false;  // the item may be there: adding would list it twice
    if (present == Look::kYes) {
      if (!BlockTakesWrites(slot.blockOffset)) return false;
    } else {
      if (stream_->GetSize() + withBlock > kMaxFileSize || !AllocSlot(slot)) return false;
    }
    return WriteRecordThenEntry(slot, name, coded, size, deflated);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

Look CFileSystem::FindSlotOf(const char* name, Slot& slot) {
  const uint32_t crc = NameCrc(name);
  const uint32_t n = header_.blockEntries;
  for (const auto& [offset, block] : blocks_) {
    for (uint32_t i = 0; i < n; ++i) {
      const headerBlockInfo_t& entry = block[i];
      if (!entry.IsUsed() || entry.nameCrc != crc) continue;
      itemHeader_t header;
      const Look look = RecordHasName(Records(), entry.itemOffset, name, header);
      if (look == Look::kNo) continue;
      slot = Slot{offset, i};
      return look;
    }
  }
  return Look::kNo;
}

bool CFileSystem::RemoveItem(const char* name) {
  if (name == nullptr || !HasOpenStream() || readOnly_) return false;
  Slot slot;
  if (FindSlotOf(name, slot) != Look::kYes) return false;
  try {
    if (!ReadyForChanges()) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  headerBlockInfo_t& entry = blocks_[slot.blockOffset][slot.index];
  // Getting ready freed it, as its data run past the end of the file: the name's first entry is gone.
  if (!entry.IsUsed()) return true;
  if (!safety_.TakesWrites(slot.blockOffset)) return false;
  const headerBlockInfo_t before = entry;
  entry.itemOffset = 0;
  entry.nameCrc = 0;  // the padding word stays
  const int64_t entryEnd = static_cast<int64_t>(slot.blockOffset) + kEntrySize * (slot.index + 1);
  if (!WriteEntry(slot) || !ReachedTheFile(entryEnd)) {
    // The file may still list the item: the entry in memory must say what a reopen finds.
    entry = before;
    return false;
  }
  Reindex();
  return true;
}

}  // namespace FSNS
