// Compact: moves every header block to the front of the file, packs the records of the used entries
// behind them in offset order, and rewrites the chain with as many blocks as the entries need. The entries
// keep their slot order, which is the order in which lookups meet them, so every name finds the same item
// as before. The file keeps its length; dead bytes end up behind the packed records.
#include <algorithm>
#include <new>
#include <vector>

#include "store/file_system.h"
#include "store/record_reader.h"

namespace FSNS {

namespace {

struct Span {
  int64_t begin;
  int64_t end;
};

}  // namespace

// Rotates [to, from + length) so that the length bytes at from start at to, and what lay between to and
// from follows them.
void CFileSystem::MoveBlockDown(int64_t from, int64_t length, int64_t to) {
  if (from <= to || length <= 0) return;
  std::vector<uint8_t> between(static_cast<size_t>(from - to));
  std::vector<uint8_t> moved(static_cast<size_t>(length));
  stream_->SeekSet(static_cast<int32_t>(to));
  stream_->Read(between.data(), static_cast<int32_t>(between.size()));
  stream_->SeekSet(static_cast<int32_t>(from));
  stream_->Read(moved.data(), static_cast<int32_t>(moved.size()));
  stream_->SeekSet(static_cast<int32_t>(to));
  stream_->Write(moved.data(), static_cast<int32_t>(moved.size()));
  stream_->Write(between.data(), static_cast<int32_t>(between.size()));
}

// The rotations assume the layout that writers keep: the first block at 35, blocks and records apart from
// each other and inside the file. Entries whose record cannot be read are dropped from used: no lookup
// ever reaches them, and moving an unknown length could carry another item's record. A record whose data
// the end of the file cuts off, and any overlap, make the store unfit for compaction: dropping such an
// entry could let a lookup of its name reach another one, and moving it would put dead bytes under its
// data.
bool CFileSystem::CompactionIsSafe(std::vector<UsedEntry>& used, int64_t fileSize) {
  const int64_t blockSize = BlockSize(header_.blockEntries);
  std::vector<Span> spans;
  for (const auto& block : blocks_) spans.push_back({int64_t(block.first), int64_t(block.first) + blockSize});

  std::vector<UsedEntry> readable;
  for (UsedEntry& record : used) {
    itemHeader_t header;
    if (!ReadRecordHeader(Records(), record.entry.itemOffset, header)) continue;
    record.recordLength = int64_t{header.headerSize} + header.storedSize;
    const int64_t begin = PositionOf(record.entry.itemOffset);
    spans.push_back({begin, begin + record.recordLength});
    readable.push_back(record);
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  // Nothing may start before the first block: the packing only ever moves records down.
  if (spans.front().begin != kFirstBlockOffset) return false;
  for (size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].end > fileSize) return false;
    if (i > 0 && spans[i].begin < spans[i - 1].end) return false;
  }
  used.swap(readable);
  return true;
}

// The used entries, in slot order.
std::vector<CFileSystem::UsedEntry> CFileSystem::GatherUsedEntries() const {
  std::vector<UsedEntry> used;
  for (const auto& [offset, block] : blocks_) {
    for (uint32_t i = 0; i < header_.blockEntries; ++i) {
      if (block[i].IsUsed()) used.push_back({block[i], 0});
    }
  }
  return used;
}

// The order in which the records move: by offset, the low halves as readers seek, which the entries keep
// from here on. used itself stays in slot order.
std::vector<CFileSystem::UsedEntry*> CFileSystem::InOffsetOrder(std::vector<UsedEntry>& used) {
  std::vector<UsedEntry*> byOffset;
  for (UsedEntry& record : used) {
    record.entry.itemOffset = static_cast<uint32_t>(record.entry.itemOffset);
    byOffset.push_back(&record);
  }
  std::stable_sort(byOffset.begin(), byOffset.end(), [](const UsedEntry* a, const UsedEntry* b) {
    return a->entry.itemOffset < b->entry.itemOffset;
  });
  return byOffset;
}

// Every further block goes right behind the first; what lay in between, records included, moves up by one
// block.
void CFileSystem::GatherBlocksAtTheFront(const std::vector<UsedEntry*>& byOffset) {
  const int64_t blockSize = BlockSize(header_.blockEntries);
  // The records from here up to the next block's old offset are the ones that move up.
  int64_t gatheredEnd = kFirstBlockOffset + blockSize;
  for (auto it = std::next(blocks_.begin()); it != blocks_.end(); ++it) {
    const int64_t from = static_cast<int64_t>(it->first);
    MoveBlockDown(from, blockSize, kFirstBlockOffset + blockSize);
    for (UsedEntry* record : byOffset) {
      const int64_t offset = static_cast<int64_t>(record->entry.itemOffset);
      if (offset < gatheredEnd) continue;
      if (offset >= from) break;
      record->entry.itemOffset += blockSize;
    }
    gatheredEnd += blockSize;
  }
}

// The records are packed behind all old block positions; returns where the packed records end.
int64_t CFileSystem::PackRecords(const std::vector<UsedEntry*>& byOffset) {
  int64_t dataStart =
      kFirstBlockOffset + static_cast<int64_t>(blocks_.size()) * BlockSize(header_.blockEntries);
  for (UsedEntry* record : byOffset) {
    MoveBlockDown(static_cast<int64_t>(record->entry.itemOffset), record->recordLength, dataStart);
    record->entry.itemOffset = static_cast<uint64_t>(dataStart);
    dataStart += record->recordLength;
  }
  return dataStart;
}

// A fresh chain of consecutive blocks from 35, filled in slot order, replaces the old one. A store without
// items keeps one empty block at 35, so that the chain read from there stays valid and a later AddItem's
// block hangs off it.
void CFileSystem::WriteFreshChain(const std::vector<UsedEntry>& used) {
  const uint32_t n = header_.blockEntries;
  const int64_t blockSize = BlockSize(n);
  const int64_t needed = std::max<int64_t>(1, (int64_t(used.size()) + n - 1) / n);
  index_.clear();
  blocks_.clear();
  safety_.Compacted();
  std::vector<uint8_t> bytes(static_cast<size_t>(blockSize), 0);
  for (int64_t b = 0; b < needed; ++b) {
    const int64_t offset = kFirstBlockOffset + b * blockSize;
    std::shared_ptr<headerBlockInfo_t[]> block(new headerBlockInfo_t[n]);
    std::fill(bytes.begin(), bytes.end(), 0);
    for (uint32_t i = 0; i < n; ++i) {
      const size_t j = static_cast<size_t>(b * n + i);
      if (j < used.size()) block[i] = used[j].entry;
      EncodeEntry(block[i], &bytes[kEntrySize * i]);
    }
    StoreU64(&bytes[kEntrySize * n], b + 1 < needed ? static_cast<uint64_t>(offset + blockSize) : 0);
    blocks_[static_cast<uint64_t>(offset)] = block;
    safety_.Chained(static_cast<uint64_t>(offset));
    stream_->SeekSet(static_cast<int32_t>(offset));
    stream_->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  }
}

void CFileSystem::Compact() {
  if (!HasOpenStream() || readOnly_ || blocks_.empty()) return;
  try {
    std::vector<UsedEntry> used = GatherUsedEntries();
    if (!CompactionIsSafe(used, stream_->GetSize())) return;
    const std::vector<UsedEntry*> byOffset = InOffsetOrder(used);
    GatherBlocksAtTheFront(byOffset);
    const int64_t dataStart = PackRecords(byOffset);
    WriteFreshChain(used);
    // The index follows the new chain. The stream hears of the packed length, but a file stream keeps
    // its length, dead bytes and all.
    BuildIndex();
    stream_->SetSize(static_cast<int32_t>(dataStart));
    stream_->Flush();
  } catch (const std::bad_alloc&) {
    // The file is left between its old and new layout; the maps describe what was last read or written.
    RebuildIndex();
  }
}

}  // namespace FSNS
