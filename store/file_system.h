// The store engine: one object per store file, reached through IFileSystem. It keeps the file's header
// blocks in memory (the block map) and an index from name hash to entry; item records are read from the
// file on demand, so a lookup normally costs one record-header read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "store/record_reader.h"
#include "store/store_format.h"
#include "store/store_interfaces.h"
#include "store/write_safety.h"

namespace FSNS {

// IFileSystem is a virtual base so that a class deriving from this engine and from another interface that
// reaches IFileSystem too still has exactly one IFileSystem face: the one QueryInterface hands out, whose
// slot 0 the most derived class supplies.
class CFileSystem : public virtual IFileSystem {
 public:
  class CFileItemEnum;

  void Close() override;
  bool OpenItem(const char* name, IFileContentItem** item) override;
  void CreateEnum(IFileItemEnum** items) override;
  bool Exists(const char* name) override;
  bool AddItem(const char* name, const void* data, int32_t size) override;
  void Compact() override;
  bool RemoveItem(const char* name) override;

  // Stores data under name without losing the item it replaces. When the name is present, a new record
  // is written first and then the name's first entry in slot order (the one lookups find) is pointed at
  // it, in its slot; until then, and when anything fails, the old item stays as it was. Otherwise the
  // item is added as AddItem does.
  bool ReplaceItem(const char* name, const void* data, int32_t size);

  // Entries per header block of this store, as its header says.
  uint16_t BlockEntries() const { return header_.blockEntries; }

 protected:
  // Ordered by file offset; each holds blockEntries entries, as read or last written.
  using BlockMap = CWriteSafety::BlockMap;
  // Name hash to entry; among equal hashes in slot order.
  using NameIndex = std::multimap<uint32_t, headerBlockInfo_t>;

  // Frees the stream the engine owns. IFileStream has no Release, so its slot 0 is the way to free it.
  struct StreamDeleter {
    void operator()(IFileStream* s) const { s->DestroySelf(1); }
  };

  CFileSystem();
  ~CFileSystem();
  CFileSystem(const CFileSystem&) = delete;
  CFileSystem& operator=(const CFileSystem&) = delete;

  // Both take an opened stream and report whether the store is usable; see the file format for checks.
  bool OpenStore(std::unique_ptr<IFileStream, StreamDeleter> stream, bool readOnly);
  bool CreateStore(std::unique_ptr<IFileStream, StreamDeleter> stream, uint16_t blockEntries);
  bool HasOpenStream() const;

 private:
  using Slot = CWriteSafety::Slot;

  bool LoadHeader();
  // Walks the chain from 35. A read that the end of the file cuts short ends the walk; one that comes
  // short inside the file leaves the store taking no change, with the blocks read so far.
  void LoadBlocks();
  // Reads count bytes at the stream's position; false when fewer came than the file holds there. cutShort
  // tells whether the end of the file lies inside them.
  bool ReadWhole(uint8_t* bytes, int32_t count, bool& cutShort);
  // Whether a header block at position would share bytes with a block in the block map.
  bool OverlapsReadBlock(int64_t position) const;
  // The index from the block map; throws std::bad_alloc.
  void BuildIndex();
  // BuildIndex for where memory may run out: an index that cannot be built is left empty, so that lookups
  // find nothing rather than a stale entry.
  void RebuildIndex() noexcept;
  // After a change's writes, the index is built anew with the nodes it has and spare ones, taking no memory,
  // so that a change in the file is always in the index too: before it writes, the change makes sure of a
  // node for every entry that the block map, changed in memory, uses (ReserveIndexNodes throws
  // std::bad_alloc).
  void ReserveIndexNodes();
  void Reindex() noexcept;
  RecordFile Records() const { return RecordFile{*stream_, FirstRecordPosition(header_.blockEntries)}; }
  // First index entry under the name's hash whose record carries exactly this name; the stream then stands
  // at the record's data. An unreadable record is passed over; one that could not be read (a failed read,
  // memory that ran out) ends the search with nothing found.
  bool FindItem(const char* name, uint64_t& offset, itemHeader_t& header);
  // The first used entry in slot order whose record carries exactly this name; kFailed when a record on
  // the way could not be read, as the entry sought may be that one.
  Look FindSlotOf(const char* name, Slot& slot);
  // Where the next block or record goes: the end of the file, or the end of the last block when the file
  // ends inside that block's nextBlock (the field still belongs to the block, and writing a link there
  // later would overwrite whatever was put in its place).
  int64_t AppendPosition() const;
  // Flushes, and tells whether what was written up to position reached the file: the stream then stands
  // there and the file reaches it. Output the system refuses (a full disk, a failing device) can stay in
  // the C runtime's buffer until the flush, which then leaves the stream where the file ends.
  bool ReachedTheFile(int64_t position);
  // The first free entry in slot order in a block that takes writes, or entry 0 of a block appended and
  // linked for it. False when the block or its link did not reach the file; the chain then ends where it
  // did.
  bool AllocSlot(Slot& slot);
  bool WriteEntry(const Slot& slot);
  bool WriteItemRecord(int64_t position, const char* name, const std::string& stored, int32_t originalSize,
                       bool deflated);
  // Appends the record, and once it is in the file points the slot's entry at it, under the name's hash.
  bool WriteRecordThenEntry(const Slot& slot, const char* name, const std::string& coded,
                            int32_t originalSize, bool deflated);
  // AddItem, and with replace ReplaceItem.
  bool StoreItem(const char* name, const void* data, int32_t size, bool replace);

  // Before a write (write_checks.cpp; what they keep to is stated in write_safety.h).
  // At the first change after Open, runs the pass over the records and frees the entries it says must go
  // before anything is written; false when the file could not be read or the frees not written.
  bool ReadyForChanges();
  // Whether entries and links may be written into the block; the first call after Open gets ready.
  bool BlockTakesWrites(uint64_t block);
  // Makes the store ready for appends on the first append after Open; false when it cannot be (it then
  // takes none), or when the tail's link cannot be ended.
  bool ReadyToAppend();
  // Whether an entry of the block names a readable record whose name has the entry's hash; kFailed when a
  // record could not be read.
  Look HoldsAnItem(uint64_t block);
  // Frees those of the entries that still name the record they named, and sees that the frees reach the
  // file; false, with the entries in memory as they were, when they do not.
  bool FreeEntries(const std::vector<CWriteSafety::DeadEntry>& entries);
  // The entry, when it still names the record the pass found it naming; null once freed, pointed elsewhere
  // or cut off with its block.
  headerBlockInfo_t* StillNamed(const CWriteSafety::DeadEntry& dead);
  // Frees the entries whose records run past the end of the file; false when one cannot be freed.
  bool FreeEntriesPastTheEnd();
  // Writes the tail's nextBlock as 0 when the walk at Open could not follow it: when the end of the file
  // cuts off the field itself (appending then starts behind it), or the block it links to (what is
  // appended next would fill that block in, a later open would read it as part of the chain, and a link
  // written into it would overwrite the appended bytes).
  bool EndChainAtTail();

  // Compaction helpers (store_compaction.cpp). The new layout is worked out on a copy of the file's bytes
  // and written back in one go, once everything it needs is read and allocated. When that write fails, the
  // file lies somewhere between both layouts, and the session makes no more changes.
  struct UsedEntry {
    headerBlockInfo_t entry;
    int64_t recordLength;  // header and data
  };
  struct CompactionImage;
  // The phases of Compact, in order.
  std::vector<UsedEntry> GatherUsedEntries() const;
  // Drops entries whose record is unreadable, notes the others' lengths and where the last block or record
  // ends; false when the store is unfit or a record could not be read.
  bool CompactionIsSafe(std::vector<UsedEntry>& used, int64_t fileSize, int64_t& end);
  static std::vector<UsedEntry*> InOffsetOrder(std::vector<UsedEntry>& used);
  void GatherBlocksAtTheFront(const std::vector<UsedEntry*>& byOffset, CompactionImage& image) const;
  int64_t PackRecords(const std::vector<UsedEntry*>& byOffset, CompactionImage& image) const;
  BlockMap FreshChain(const std::vector<UsedEntry>& used, CompactionImage& image) const;
  bool WriteImage(const CompactionImage& image);

  uint8_t headerExtra_[kHeaderExtraSize] = {};
  NameIndex index_;
  NameIndex spareNodes_;  // nodes for the index to grow into; their keys and values mean nothing
  BlockMap blocks_;
  fileHeader_t header_;
  std::unique_ptr<IFileStream, StreamDeleter> stream_;
  // Takes no change: opened read-only, or its chain could not be read whole at Open.
  bool readOnly_ = false;
  CWriteSafety safety_;

  friend class CFileItemEnum;
};

}  // namespace FSNS
