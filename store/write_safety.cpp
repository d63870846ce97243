#include "store/write_safety.h"

#include <algorithm>

#include "store/record_survey.h"

namespace FSNS {

void CWriteSafety::CutTail() {
  chain_.pop_back();
  tailLinkDangles_ = true;
}

void CWriteSafety::Compacted() {
  chain_.clear();
  tailLinkDangles_ = false;
  surveyed_ = true;
  blocked_.clear();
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

  // One sweep up the block offsets: a block shares bytes with a whole record when one that starts below
  // its end reaches past its start.
  const int64_t blockSize = BlockSize(n);
  std::set<uint64_t> blocked;
  int64_t furthest = 0;
  size_t record = 0;
  for (const auto& [offset, block] : blocks) {
    const auto begin = static_cast<int64_t>(offset);
    for (; record < positions.size() && positions[record] < begin + blockSize; ++record) {
      if (extents[record].reach == RecordReach::kInside)
        furthest = std::max<int64_t>(furthest, extents[record].end);
    }
    if (furthest > begin) blocked.insert(offset);
  }

  // The entries of records that run past the end, in slot order; usually there are none.
  std::vector<DeadEntry> dead;
  const auto pastTheEnd = [&](int32_t position) {
    const auto at = std::lower_bound(positions.begin(), positions.end(), position) - positions.begin();
    return extents[static_cast<size_t>(at)].reach == RecordReach::kPastEnd;
  };
  const bool any = std::any_of(extents.begin(), extents.end(), [](const RecordExtent& extent) {
    return extent.reach == RecordReach::kPastEnd;
  });
  for (auto block = blocks.begin(); any && block != blocks.end(); ++block) {
    for (uint32_t i = 0; i < n; ++i) {
      const int32_t position = PositionOf(block->second[i].itemOffset);
      if (block->second[i].IsUsed() && pastTheEnd(position))
        dead.push_back({Slot{block->first, i}, position});
    }
  }
  blocked_.swap(blocked);
  deadEntries_.swap(dead);
  surveyed_ = true;
  return true;
}

}  // namespace FSNS
