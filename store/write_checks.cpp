// What a change does before it writes into a store that other writers, a crash or damage may have left
// behind, as the store's write safety (write_safety.h) decides: the pass and the freeing at the first
// change after Open, and before the first append, cutting a tail read out of a record, freeing entries
// whose records run past the end of the file and ending the tail's link on disk.
#include <string>
#include <utility>

#include "store/file_system.h"
#include "store/item_coding.h"
#include "store/record_reader.h"

namespace FSNS {

bool CFileSystem::ReadyForChanges() {
  if (!safety_.Surveyed() && !safety_.Survey(Records(), blocks_, header_.blockEntries)) return false;
  if (safety_.RevivablesFreed()) return true;
  if (!FreeEntries(safety_.RevivableEntries())) return false;
  safety_.FreedRevivables();
  return true;
}

bool CFileSystem::BlockTakesWrites(uint64_t block) { return ReadyForChanges() && safety_.TakesWrites(block); }

Look CFileSystem::HoldsAnItem(uint64_t block) {
  const auto& entries = blocks_.at(block);
  for (uint32_t i = 0; i < header_.blockEntries; ++i) {
    if (!entries[i].IsUsed()) continue;
    std::string name;
    const Look look = ReadRecordName(Records(), entries[i].itemOffset, name);
    if (look == Look::kFailed) return look;
    if (look == Look::kYes && NameCrc(name.c_str()) == entries[i].nameCrc) return Look::kYes;
  }
  return Look::kNo;
}

headerBlockInfo_t* CFileSystem::StillNamed(const CWriteSafety::DeadEntry& dead) {
  const auto block = blocks_.find(dead.slot.blockOffset);
  if (block == blocks_.end()) return nullptr;
  headerBlockInfo_t& entry = block->second[dead.slot.index];
  return entry.IsUsed() && PositionOf(entry.itemOffset) == dead.position ? &entry : nullptr;
}

bool CFileSystem::FreeEntries(const std::vector<CWriteSafety::DeadEntry>& entries) {
  // The entries freed, with what each held, to be put back in memory when the frees fail.
  std::vector<std::pair<Slot, headerBlockInfo_t>> freed;
  freed.reserve(entries.size());
  for (const CWriteSafety::DeadEntry& dead : entries) {
    headerBlockInfo_t* entry = StillNamed(dead);
    if (entry == nullptr) continue;
    freed.emplace_back(dead.slot, *entry);
    entry->itemOffset = 0;
    entry->nameCrc = 0;  // the padding word stays, as RemoveItem leaves it
  }
  if (freed.empty()) return true;
  const auto putBack = [this, &freed] {
    for (const auto& [slot, before] : freed) blocks_.at(slot.blockOffset)[slot.index] = before;
    return false;
  };
  for (const auto& [slot, before] : freed) {
    if (!WriteEntry(slot)) return putBack();
  }
  // Until the frees are in the file, what is written next could still complete or revive those records.
  const Slot& last = freed.back().first;
  if (!ReachedTheFile(static_cast<int64_t>(last.blockOffset) + kEntrySize * (last.index + 1)))
    return putBack();
  Reindex();
  return true;
}

bool CFileSystem::FreeEntriesPastTheEnd() {
  for (const CWriteSafety::DeadEntry& dead : safety_.DeadEntries()) {
    // An entry that cannot go would be lent the next record: the store then takes no appends.
    if (StillNamed(dead) != nullptr && !safety_.TakesWrites(dead.slot.blockOffset)) {
      safety_.DecideAppends(false);
      return false;
    }
  }
  return FreeEntries(safety_.DeadEntries());
}

bool CFileSystem::ReadyToAppend() {
  if (!safety_.TakesAppends().has_value()) {
    if (!ReadyForChanges()) return false;
    // A tail that shares bytes with a record and holds no item's entry was read out of that record.
    bool cut = false;
    bool failed = false;
    while (!safety_.Chain().empty() && !safety_.TakesWrites(safety_.Chain().back())) {
      const uint64_t tail = safety_.Chain().back();
      // The chain starts at its first block: that one is never cut off.
      const Look holds = safety_.Chain().size() == 1 ? Look::kYes : HoldsAnItem(tail);
      if (holds == Look::kFailed) {
        failed = true;
        break;
      }
      if (holds == Look::kYes) {
        safety_.DecideAppends(false);
        break;
      }
      blocks_.erase(tail);
      safety_.CutTail();
      cut = true;
    }
    if (cut) RebuildIndex();
    if (failed || safety_.TakesAppends().has_value() || !FreeEntriesPastTheEnd()) return false;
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
