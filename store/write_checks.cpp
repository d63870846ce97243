// What a change checks before it writes into a store that other writers, a crash or damage may have left
// behind: that the header block it writes into shares no bytes with a readable record, and, before the
// first append, that nothing appended can become part of an older record. Only the records next to the
// block or the end of the file in question are read: with the entries' offsets sorted, those that start
// inside the block, and the nearest below it. In a store whose records do not overlap each other, no
// other record can reach there.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "store/file_system.h"
#include "store/item_coding.h"
#include "store/record_reader.h"

namespace FSNS {

namespace {

template <typename Spots>
auto FirstAtOrAbove(Spots& spots, int64_t position) {
  return std::lower_bound(spots.begin(), spots.end(), position,
                          [](const auto& spot, int64_t p) { return spot.position < p; });
}

}  // namespace

std::vector<CFileSystem::RecordSpot>& CFileSystem::RecordSpots() {
  if (recordSpots_) return *recordSpots_;
  // Kept small: on a store of many items, fresh memory costs more than the reads that follow.
  const uint32_t n = header_.blockEntries;
  std::vector<RecordSpot> spots;
  spots.reserve(index_.size());
  spotBlocks_.clear();
  for (const auto& [offset, block] : blocks_) {
    const uint32_t rank = static_cast<uint32_t>(spotBlocks_.size());
    spotBlocks_.push_back(offset);
    for (uint32_t i = 0; i < n; ++i) {
      if (block[i].IsUsed()) spots.push_back({PositionOf(block[i].itemOffset), rank * n + i});
    }
  }
  std::sort(spots.begin(), spots.end(),
            [](const RecordSpot& a, const RecordSpot& b) { return a.position < b.position; });
  recordSpots_ = std::move(spots);
  return *recordSpots_;
}

CFileSystem::Slot CFileSystem::SlotOf(const RecordSpot& spot) const {
  const uint32_t n = header_.blockEntries;
  return Slot{spotBlocks_[spot.entry / n], spot.entry % n};
}

headerBlockInfo_t* CFileSystem::EntryOf(const RecordSpot& spot) {
  const Slot slot = SlotOf(spot);
  const auto block = blocks_.find(slot.blockOffset);
  if (block == blocks_.end()) return nullptr;
  headerBlockInfo_t& entry = block->second[slot.index];
  return entry.IsUsed() && PositionOf(entry.itemOffset) == spot.position ? &entry : nullptr;
}

const CFileSystem::Measured& CFileSystem::Measure(int32_t position) {
  auto known = measured_.find(position);
  if (known == measured_.end()) {
    Measured measured{RecordReach::kUnreadable, 0};
    measured.reach = MeasureRecord(*stream_, static_cast<uint32_t>(position), measured.end);
    known = measured_.emplace(position, measured).first;
  }
  return known->second;
}

const CFileSystem::Measured* CFileSystem::NearestInsideBelow(int64_t position) {
  std::vector<RecordSpot>& spots = RecordSpots();
  // Records that are unreadable or reach past the end are passed over: one further below may still reach
  // up to here.
  for (auto it = FirstAtOrAbove(spots, position); it != spots.begin();) {
    --it;
    const Measured& record = Measure(it->position);
    if (record.reach == RecordReach::kInside) return &record;
  }
  return nullptr;
}

bool CFileSystem::BlockTakesWrites(uint64_t block) {
  const auto known = blockTakesWrites_.find(block);
  if (known != blockTakesWrites_.end()) return known->second;
  std::vector<RecordSpot>& spots = RecordSpots();
  const int64_t begin = static_cast<int64_t>(block);
  const int64_t end = begin + BlockSize(header_.blockEntries);
  bool clear = true;
  for (auto it = FirstAtOrAbove(spots, begin); clear && it != spots.end() && it->position < end; ++it) {
    clear = Measure(it->position).reach != RecordReach::kInside;
  }
  if (clear) {
    const Measured* below = NearestInsideBelow(begin);
    clear = below == nullptr || below->end <= begin;
  }
  blockTakesWrites_[block] = clear;
  return clear;
}

bool CFileSystem::HoldsAnItem(uint64_t block) {
  const auto& entries = blocks_.at(block);
  for (uint32_t i = 0; i < header_.blockEntries; ++i) {
    std::string name;
    if (entries[i].IsUsed() && ReadRecordName(*stream_, entries[i].itemOffset, name) &&
        NameCrc(name.c_str()) == entries[i].nameCrc)
      return true;
  }
  return false;
}

bool CFileSystem::FreeEntriesPastTheEnd() {
  std::vector<RecordSpot>& spots = RecordSpots();
  const int64_t fileSize = stream_->GetSize();
  // Those at or behind the end, then down from there while records reach past it.
  std::vector<RecordSpot> pastTheEnd;
  auto it = FirstAtOrAbove(spots, fileSize);
  pastTheEnd.assign(it, spots.end());
  while (it != spots.begin()) {
    --it;
    const RecordReach reach = Measure(it->position).reach;
    if (reach == RecordReach::kInside) break;
    if (reach == RecordReach::kPastEnd) pastTheEnd.push_back(*it);
  }
  bool freed = false;
  bool allGone = true;
  for (const RecordSpot& spot : pastTheEnd) {
    headerBlockInfo_t* entry = EntryOf(spot);
    if (entry == nullptr) continue;  // cut off with its block, or removed since
    const Slot slot = SlotOf(spot);
    // An entry that cannot go would be lent the next record: the store then takes no appends.
    if (!BlockTakesWrites(slot.blockOffset)) {
      readyToAppend_ = false;
      allGone = false;
      break;
    }
    const headerBlockInfo_t before = *entry;
    entry->itemOffset = 0;
    entry->nameCrc = 0;  // the padding word stays, as RemoveItem leaves it
    if (!WriteEntry(slot)) {
      *entry = before;
      allGone = false;
      break;
    }
    freed = true;
  }
  if (freed) BuildIndex();
  return allGone;
}

bool CFileSystem::ReadyToAppend() {
  if (!readyToAppend_) {
    // A tail that shares bytes with a record and holds no item's entry was read out of that record.
    bool cut = false;
    while (!chain_.empty() && !BlockTakesWrites(chain_.back())) {
      if (chain_.size() == 1 || HoldsAnItem(chain_.back())) {
        readyToAppend_ = false;
        break;
      }
      blocks_.erase(chain_.back());
      chain_.pop_back();
      tailLinkDangles_ = true;  // the new tail's link names the block cut off
      cut = true;
    }
    if (cut) BuildIndex();
    if (readyToAppend_.has_value() || !FreeEntriesPastTheEnd()) return false;
    readyToAppend_ = true;
  }
  return *readyToAppend_ && EndChainAtTail();
}

}  // namespace FSNS
