// Compact: moves every header block to the front of the file, packs the records of the used entries
// behind them in offset order, and rewrites the chain with as many blocks as the entries need. The entries
// keep their slot order, which is the order in which lookups meet them, so every name finds the same item
// as before. The file keeps its length; dead bytes end up behind the packed records.
//
// Every read and allocation comes before the one write: a read that fails or memory that runs out leaves
// the file and the engine as they were. A write that fails leaves the file between its old and new layout.
#include <algorithm>
#include <new>
#include <type_traits>
#include <vector>

#include "store/file_system.h"
#include "store/record_reader.h"

namespace FSNS {

namespace {

struct Span {
  int64_t begin;
  int64_t end;
};

// Taking over the compacted store's rules must not fail once its layout is in the file.
static_assert(std::is_nothrow_move_assignable_v<CWriteSafety>);

}  // namespace

// The file's bytes from the first block up to the end of the last block or record, laid out anew in
// memory.
struct CFileSystem::CompactionImage {
  std::vector<uint8_t> bytes;
  int64_t changedEnd = kFirstBlockOffset;  // from here on the bytes are still the file's

  bool Read(IFileStream& stream, int64_t end) {
    bytes.resize(static_cast<size_t>(end - kFirstBlockOffset));
    const int32_t count = static_cast<int32_t>(bytes.size());
    stream.SeekSet(kFirstBlockOffset);
    return stream.Read(bytes.data(), count) == count;
  }
  uint8_t* At(int64_t position) { return bytes.data() + (position - kFirstBlockOffset); }
  void Changed(int64_t end) { changedEnd = std::max(changedEnd, end); }

  // Rotates [to, from + length) so that the length bytes at from start at to, and what lay between to and
  // from follows them.
  void MoveDown(int64_t from, int64_t length, int64_t to) {
    if (from <= to || length <= 0) return;
    std::rotate(At(to), At(from), At(from + length));
    Changed(from + length);
  }
};

// The rotations assume the layout that writers keep: the first block at 35, blocks and records apart from
// each other and inside the file. Entries whose record cannot be read are dropped from used: no lookup
// ever reaches them, and moving an unknown length could carry another item's record. A record whose data
// the end of the file cuts off, and any overlap, make the store unfit for compaction: dropping such an
// entry could let a lookup of its name reach another one, and moving it would put dead bytes under its
// data. Neither is known of a record whose read failed.
bool CFileSystem::CompactionIsSafe(std::vector<UsedEntry>& used, int64_t fileSize, int64_t& end) {
  const int64_t blockSize = BlockSize(header_.blockEntries);
  std::vector<Span> spans;
  for (const auto& block : blocks_) spans.push_back({int64_t(block.first), int64_t(block.first) + blockSize});

  std::vector<UsedEntry> readable;
  for (UsedEntry& record : used) {
    itemHeader_t header;
    const Look look = ReadRecordHeader(Records(), record.entry.itemOffset, header);
    if (look == Look::kFailed) return false;
    if (look == Look::kNo) continue;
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
  end = spans.back().end;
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
void CFileSystem::GatherBlocksAtTheFront(const std::vector<UsedEntry*>& byOffset,
                                         CompactionImage& image) const {
  const int64_t blockSize = BlockSize(header_.blockEntries);
  // The records from here up to the next block's old offset are the ones that move up.
  int64_t gatheredEnd = kFirstBlockOffset + blockSize;
  for (auto it = std::next(blocks_.begin()); it != blocks_.end(); ++it) {
    const int64_t from = static_cast<int64_t>(it->first);
    image.MoveDown(from, blockSize, kFirstBlockOffset + blockSize);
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
int64_t CFileSystem::PackRecords(const std::vector<UsedEntry*>& byOffset, CompactionImage& image) const {
  int64_t dataStart =
      kFirstBlockOffset + static_cast<int64_t>(blocks_.size()) * BlockSize(header_.blockEntries);
  for (UsedEntry* record : byOffset) {
    image.MoveDown(static_cast<int64_t>(record->entry.itemOffset), record->recordLength, dataStart);
    record->entry.itemOffset = static_cast<uint64_t>(dataStart);
    dataStart += record->recordLength;
  }
  return dataStart;
}

// A fresh chain of consecutive blocks from 35, filled in slot order, to replace the old one. A store
// without items keeps one empty block at 35, so that the chain read from there stays valid and a later
// AddItem's block hangs off it. There are never more blocks than before, so they all lie in the image.
CFileSystem::BlockMap CFileSystem::FreshChain(const std::vector<UsedEntry>& used,
                                              CompactionImage& image) const {
  const uint32_t n = header_.blockEntries;
  const int64_t blockSize = BlockSize(n);
  const int64_t needed = std::max<int64_t>(1, (int64_t(used.size()) + n - 1) / n);
  BlockMap fresh;
  for (int64_t b = 0; b < needed; ++b) {
    const int64_t offset = kFirstBlockOffset + b * blockSize;
    std::shared_ptr<headerBlockInfo_t[]> block(new headerBlockInfo_t[n]);
    uint8_t* bytes = image.At(offset);
    for (uint32_t i = 0; i < n; ++i) {
      const size_t j = static_cast<size_t>(b * n + i);
      if (j < used.size()) block[i] = used[j].entry;
      EncodeEntry(block[i], bytes + kEntrySize * i);
    }
    StoreU64(bytes + kEntrySize * n, b + 1 < needed ? static_cast<uint64_t>(offset + blockSize) : 0);
    fresh[static_cast<uint64_t>(offset)] = block;
  }
  image.Changed(kFirstBlockOffset + needed * blockSize);
  return fresh;
}

bool CFileSystem::WriteImage(const CompactionImage& image) {
  const int32_t count = static_cast<int32_t>(image.changedEnd - kFirstBlockOffset);
  stream_->SeekSet(kFirstBlockOffset);
  return stream_->Write(image.bytes.data(), count) == count && ReachedTheFile(image.changedEnd);
}

void CFileSystem::Compact() {
  if (!HasOpenStream() || readOnly_ || blocks_.empty()) return;
  try {
    std::vector<UsedEntry> used = GatherUsedEntries();
    int64_t end = 0;
    if (!CompactionIsSafe(used, stream_->GetSize(), end)) return;
    CompactionImage image;
    if (!image.Read(*stream_, end)) return;
    const std::vector<UsedEntry*> byOffset = InOffsetOrder(used);
    GatherBlocksAtTheFront(byOffset, image);
    const int64_t dataStart = PackRecords(byOffset, image);
    BlockMap fresh = FreshChain(used, image);
    CWriteSafety compacted;
    compacted.Compacted();
    for (const auto& block : fresh) compacted.Chained(block.first);
    ReserveIndexNodes();
    if (!WriteImage(image)) {
      // Any part of the new layout may have reached the file, so neither layout is known to be there:
      // this session makes no more changes.
      readOnly_ = true;
      return;
    }
    // The stream hears of the packed length, but a file stream keeps its length, dead bytes and all.
    stream_->SetSize(static_cast<int32_t>(dataStart));
    stream_->Flush();
    blocks_.swap(fresh);
    safety_ = std::move(compacted);
    Reindex();
  } catch (const std::bad_alloc&) {
    // Nothing was written yet: the file and the maps are as they were.
  }
}

}  // namespace FSNS
