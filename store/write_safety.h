// What a change may write into a store that other writers, a crash or damage may have left behind, and
// where it may append. One per open store; the engine asks it before every write into a header block and
// before every append, and carries out what it decides (write_checks.cpp).
//
// The rule: a change writes no byte that an entry's record reads, and makes no record readable that was
// not, so that no record begun before a change reads bytes that change wrote. The store's own writes into
// header blocks lie inside the file; what it appends lies behind the end, where only a record that runs
// past the end would read it.
//
// What the pass read: at the first change after Open (Survey), how far the record of every entry used then
// reaches, in one pass over the file. For a record readable and whole inside the file, that is all its
// bytes; for any other, the bytes that decide whether it can be read: its header as far as the file goes,
// or only its headerSize field when that is below 25. Blocks and records appended later lie behind every
// byte it saw.
//
// Which blocks take writes: none before the pass and the freeing below. Then every block, unless it shares
// a byte with a record readable and whole inside the file (a write there would change that item), or with
// the deciding bytes of any other record that an entry still names (a write there could make it readable:
// a NUL on its header's last byte, or a headerSize or storedSize that now fits the file). Blocks appended
// since, and those of a compacted store, take writes.
//
// Entries freed before the first write, so that more blocks take writes: those naming a record that is not
// readable and whole and whose deciding bytes lie in a block that would otherwise take writes. Such a
// record never opened, so no item is lost. A record's entries are freed only when all of them lie in
// blocks that share no byte with a whole record nor with any other such record, and at most one of them
// under its own deciding bytes; otherwise they stay, and the blocks under that record's deciding bytes take
// no writes. That one entry is freed after all others: its write then lies only inside the deciding bytes
// of a record that no entry names any more, which can revive nothing (an entry torn by a crash, whose
// offset names an earlier record's data, is of this kind). Once freed, such a record's bytes block nothing.
//
// Where an append may go: behind the end of the file and behind every block, linked from the tail of the
// chain, and only once the store is ready for appends: the tail takes writes (a tail read out of a record
// that holds no item's entry is cut off first), no entry names a record that runs past the end of the
// file (what is appended would complete it), and the tail's link reads 0 on disk where the walk at Open
// could not follow it. Nothing is appended before.
//
// A store whose chain could not be read whole at Open (a read that came short inside the file, not at its
// end) opens with the blocks read so far, so that readers find what they can, and takes no change until it
// is opened again: an append would be linked from a block that is not the tail, or be written over the
// first block, and the tail's link would be ended where the chain goes on. Memory that runs out while the
// chain is read makes Open fail.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "store/record_reader.h"
#include "store/store_format.h"

namespace FSNS {

class CWriteSafety {
 public:
  using BlockMap = std::map<uint64_t, std::shared_ptr<headerBlockInfo_t[]>>;

  // An entry by where it lies: its block's offset and its index there.
  struct Slot {
    uint64_t blockOffset = 0;
    uint32_t index = 0;
  };
  // An entry the pass found naming a record that does not open, and that is to be freed.
  struct DeadEntry {
    Slot slot;
    int32_t position;  // of the record, as readers seek
  };

  // The block is the chain's next: as the walk at Open read it, or as a block was appended and linked from
  // the tail, or written by compaction.
  void Chained(uint64_t block) { chain_.push_back(block); }
  // The walk stopped because the end of the file cuts off the tail's nextBlock, or the block it links to.
  void WalkCutShort() { tailLinkDangles_ = true; }

  // The blocks in chain order, as walked at Open and appended since. A new block is linked from the last,
  // which in a store its writers kept is the block with the greatest offset.
  const std::vector<uint64_t>& Chain() const { return chain_; }
  bool TailLinkDangles() const { return tailLinkDangles_; }
  // The tail's nextBlock now reads 0 on disk.
  void TailLinkEnded() { tailLinkDangles_ = false; }
  // The tail leaves the chain; the link of the block before it names a block no longer read.
  void CutTail();

  bool Surveyed() const { return surveyed_; }
  // Runs the pass over the records of the used entries in blocks (n entries each). False when the file
  // could not be read; throws std::bad_alloc.
  bool Survey(const RecordFile& file, const BlockMap& blocks, uint32_t n);
  // Entries whose records a write into a block could make readable, in slot order but for those under
  // their own record's deciding bytes, which come last: freed before the first write. Entries freed or
  // pointed elsewhere since are still listed.
  const std::vector<DeadEntry>& RevivableEntries() const { return revivableEntries_; }
  bool RevivablesFreed() const { return revivablesFreed_; }
  void FreedRevivables() { revivablesFreed_ = true; }
  // Whether entries and links may be written into the block; false before the pass and the freeing.
  bool TakesWrites(uint64_t block) const {
    return surveyed_ && revivablesFreed_ && blocked_.count(block) == 0;
  }
  // Entries whose records run past the end of the file, in slot order: freed before the first append.
  // Entries freed or pointed elsewhere since are still listed.
  const std::vector<DeadEntry>& DeadEntries() const { return deadEntries_; }

  // Whether the store is ready for appends: not known before the first append has made it ready or found
  // that it cannot be, and then kept.
  std::optional<bool> TakesAppends() const { return takesAppends_; }
  void DecideAppends(bool take) { takesAppends_ = take; }

  // Compaction packs the records, whole inside the file, behind all blocks, and writes a fresh chain whose
  // tail links to nothing; its blocks join the chain as they are written.
  void Compacted();

 private:
  std::vector<uint64_t> chain_;
  bool tailLinkDangles_ = false;
  bool surveyed_ = false;
  bool revivablesFreed_ = false;
  std::set<uint64_t> blocked_;
  std::vector<DeadEntry> revivableEntries_;
  std::vector<DeadEntry> deadEntries_;
  std::optional<bool> takesAppends_;
};

}  // namespace FSNS
