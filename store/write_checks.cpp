// What a change does before it writes into a store that other writers, a crash or damage may have left
// behind, as the store's write safety (write_safety.h) decides: the pass at the first change after Open,
// and before the first append, cutting a tail read out of a record, freeing entries whose records run past
// the end of the file and ending the tail's link on disk.
#include <string>

#include "store/file_system.h"
#include "store/item_coding.h"
#include "store/record_reader.h"

namespace FSNS {

bool CFileSystem::Survey() {
  return safety_.Surveyed() || safety_.Survey(Records(), blocks_, header_.blockEntries);
}

bool CFileSystem::BlockTakesWrites(uint64_t block) { return Survey() && safety_.TakesWrites(block); }

bool CFileSystem::HoldsAnItem(uint64_t block) {
  const auto& entries = blocks_.at(block);
  for (uint32_t i = 0; i < header_.blockEntries; ++i) {
    std::string name;
    if (entries[i].IsUsed() && ReadRecordName(Records(), entries[i].itemOffset, name) &&
        NameCrc(name.c_str()) == entries[i].nameCrc)
      return true;
  }
  return false;
}

bool CFileSystem::FreeEntriesPastTheEnd() {
  bool freed = false;
  bool allGone = true;
  for (const CWriteSafety::DeadEntry& dead : safety_.DeadEntries()) {
    const auto block = blocks_.find(dead.slot.blockOffset);
    if (block == blocks_.end()) continue;  // cut off with its block
    headerBlockInfo_t& entry = block->second[dead.slot.index];
    if (!entry.IsUsed() || PositionOf(entry.itemOffset) != dead.position) continue;  // changed since
    // An entry that cannot go would be lent the next record: the store then takes no appends.
    if (!safety_.TakesWrites(dead.slot.blockOffset)) {
      safety_.DecideAppends(false);
      allGone = false;
      break;
    }
    const headerBlockInfo_t before = entry;
    entry.itemOffset = 0;
    entry.nameCrc = 0;  // the padding word stays, as RemoveItem leaves it
    if (!WriteEntry(dead.slot)) {
      entry = before;
      allGone = false;
      break;
    }
    freed = true;
  }
  if (freed) BuildIndex();
  return allGone;
}

bool CFileSystem::ReadyToAppend() {
  if (!safety_.TakesAppends().has_value()) {
    if (!Survey()) return false;
    // A tail that shares bytes with a record and holds no item's entry was read out of that record.
    bool cut = false;
    while (!safety_.Chain().empty() && !safety_.TakesWrites(safety_.Chain().back())) {
      const uint64_t tail = safety_.Chain().back();
      if (safety_.Chain().size() == 1 || HoldsAnItem(tail)) {
        safety_.DecideAppends(false);
        break;
      }
      blocks_.erase(tail);
      safety_.CutTail();
      cut = true;
    }
    if (cut) BuildIndex();
    if (safety_.TakesAppends().has_value() || !FreeEntriesPastTheEnd()) return false;
    safety_.DecideAppends(true);
  }
  return *safety_.TakesAppends() && EndChainAtTail();
}

bool CFileSystem::EndChainAtTail() {
  if (!safety_.TailLinkDangles()) return true;
  // The walk at Open stopped at this block; a nextBlock of 0 says so on disk as well.
  const uint8_t zero[kNextBlockSize] = {};
  stream_->SeekSet(static_cast<int32_t>(safety_.Chain().back() + kEntrySize * header_.blockEntries));
  if (stream_->Write(zero, kNextBlockSize) != kNextBlockSize) return false;
  safety_.TailLinkEnded();
  return true;
}

}  // namespace FSNS
