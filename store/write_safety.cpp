#include "store/write_safety.h"

#include <algorithm>

#include "store/record_survey.h"

namespace FSNS {

namespace {

// The blocks that share a byte with a chosen record: one sweep up the block offsets, over the records in
// ascending position. A block shares bytes with a record when one that starts below its end reaches past
// its start.
std::set<uint64_t> BlocksUnder(const CWriteSafety::BlockMap& blocks, int64_t blockSize,
                               const std::vector<int32_t>& positions,
                               const std::vector<RecordExtent>& extents, const std::vector<bool>& chosen) {
  std::set<uint64_t> under;
  int64_t furthest = 0;
  size_t record = 0;
  for (const auto& [offset, block] : blocks) {
    const auto begin = static_cast<int64_t>(offset);
    for (; record < positions.size() && positions[record] < begin + blockSize; ++record) {
      if (chosen[record]) furthest = std::max<int64_t>(furthest, extents[record].end);
    }
    if (furthest > begin) under.insert(offset);
  }
  return under;
}

}  // namespace

void CWriteSafety::CutTail() {
  chain_.pop_back();
  tailLinkDangles_ = true;
}

void CWriteSafety::Compacted() {
  chain_.clear();
  tailLinkDangles_ = false;
  surveyed_ = true;
  revivablesFreed_ = true;
  blocked_.clear();
  revivableEntries_.clear();
  deadEntries_.clear();
  takesAppends_ = true;
}

bool CWriteSafety::Survey(const RecordFile& file, const BlockMap& blocks, uint32_t n) {
  // The positions of the used entries' records, each once. Records usually lie in slot order already.
  size_t used = 0;
  for (const auto& [offset, block] : blocks) {
    for (uint32_t i = 0; i < n; ++i) used += block[i].IsUsed() ? 1 : 0;
  }
  std::vector<int32_t> positions;
  positions.reserve(used);
  for (const auto& [offset, block] : blocks) {
    for (uint32_t i = 0; i < n; ++i) {
      if (block[i].IsUsed()) positions.push_back(PositionOf(block[i].itemOffset));
    }
  }
  if (!std::is_sorted(positions.begin(), positions.end())) std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  std::vector<RecordExtent> extents;
  if (!SurveyRecords(file, positions, extents)) return false;
  const auto indexOf = [&positions](uint64_t itemOffset) {
    const int32_t position = PositionOf(itemOffset);
    return static_cast<size_t>(std::lower_bound(positions.begin(), positions.end(), position) -
                               positions.begin());
  };

  // Blocks that share bytes with a whole record.
  const int64_t blockSize = BlockSize(n);
  std::vector<bool> whole(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) whole[i] = extents[i].reach == RecordReach::kInside;
  std::set<uint64_t> blocked = BlocksUnder(blocks, blockSize, positions, extents, whole);

  // Records of the other kind whose deciding bytes lie in a block that takes writes; usually there are
  // none.
  std::vector<int64_t> open;
  for (const auto& [offset, block] : blocks) {
    if (blocked.count(offset) == 0) open.push_back(static_cast<int64_t>(offset));
  }
  std::vector<bool> revivable(positions.size());
  bool anyRevivable = false;
  for (size_t i = 0; i < positions.size(); ++i) {
    if (whole[i] || extents[i].end <= positions[i]) continue;
    const auto block = std::upper_bound(open.begin(), open.end(), int64_t{positions[i]} - blockSize);
    revivable[i] = block != open.end() && *block < extents[i].end;
    anyRevivable |= revivable[i];
  }
  std::vector<DeadEntry> revivableEntries;
  if (anyRevivable) {
    // How many such records each block lies under: a record lies over the blocks from the first that ends
    // behind its position to the last that starts before the end of its deciding bytes.
    std::vector<int64_t> offsets;
    offsets.reserve(blocks.size());
    for (const auto& [offset, block] : blocks) offsets.push_back(static_cast<int64_t>(offset));
    const auto firstUnder = [&](size_t r) {
      return static_cast<size_t>(
          std::upper_bound(offsets.begin(), offsets.end(), int64_t{positions[r]} - blockSize) -
          offsets.begin());
    };
    const auto endUnder = [&](size_t r) {
      return static_cast<size_t>(
          std::lower_bound(offsets.begin(), offsets.end(), int64_t{extents[r].end}) - offsets.begin());
    };
    // Whether the block at offset shares bytes with record r's deciding bytes.
    const auto liesUnder = [&](int64_t offset, size_t r) {
      return offset + blockSize > positions[r] && offset < extents[r].end;
    };
    std::vector<int> covering(offsets.size() + 1);
    for (size_t r = 0; r < positions.size(); ++r) {
      if (!revivable[r]) continue;
      ++covering[firstUnder(r)];
      --covering[endUnder(r)];
    }
    for (size_t b = 1; b < covering.size(); ++b) covering[b] += covering[b - 1];

    // A record's entries can go only when none of them lies in a block under a whole record or under
    // another such record, and at most one under the record itself; that one is freed last, when no other
    // entry names the record, so that its write lands only in bytes that no entry reads any more.
    // Otherwise they stay, and the blocks under the record take no writes.
    std::vector<bool> kept(positions.size());
    std::vector<bool> ownEntry(positions.size());
    size_t b = 0;
    for (const auto& [offset, block] : blocks) {
      for (uint32_t i = 0; i < n; ++i) {
        if (!block[i].IsUsed()) continue;
        const size_t record = indexOf(block[i].itemOffset);
        if (!revivable[record]) continue;
        const bool own = liesUnder(offsets[b], record);
        if (blocked.count(offset) != 0 || covering[b] > (own ? 1 : 0) || (own && ownEntry[record]))
          kept[record] = true;
        if (own) ownEntry[record] = true;
      }
      ++b;
    }
    std::vector<DeadEntry> last;
    for (const auto& [offset, block] : blocks) {
      for (uint32_t i = 0; i < n; ++i) {
        if (!block[i].IsUsed()) continue;
        const size_t record = indexOf(block[i].itemOffset);
        if (!revivable[record] || kept[record]) continue;
        const DeadEntry entry{Slot{offset, i}, PositionOf(block[i].itemOffset)};
        (liesUnder(static_cast<int64_t>(offset), record) ? last : revivableEntries).push_back(entry);
      }
    }
    revivableEntries.insert(revivableEntries.end(), last.begin(), last.end());
    const std::set<uint64_t> underKept = BlocksUnder(blocks, blockSize, positions, extents, kept);
    blocked.insert(underKept.begin(), underKept.end());
  }

  // The entries of records that run past the end, in slot order; usually there are none.
  std::vector<DeadEntry> dead;
  const bool anyPastTheEnd = std::any_of(extents.begin(), extents.end(), [](const RecordExtent& extent) {
    return extent.reach == RecordReach::kPastEnd;
  });
  for (auto block = blocks.begin(); anyPastTheEnd && block != blocks.end(); ++block) {
    for (uint32_t i = 0; i < n; ++i) {
      const headerBlockInfo_t& entry = block->second[i];
      if (entry.IsUsed() && extents[indexOf(entry.itemOffset)].reach == RecordReach::kPastEnd)
        dead.push_back({Slot{block->first, i}, PositionOf(entry.itemOffset)});
    }
  }
  blocked_.swap(blocked);
  revivableEntries_.swap(revivableEntries);
  deadEntries_.swap(dead);
  surveyed_ = true;
  revivablesFreed_ = revivableEntries_.empty();
  return true;
}

}  // namespace FSNS
