// How far the records of a store reach, measured for all of them at once before a store is changed: a
// writer that appends behind the end of the file must know which records the appended bytes would
// complete, and one that writes into a header block whether a record shares bytes with that block.
#pragma once

#include <cstdint>
#include <vector>

#include "store/record_reader.h"

namespace FSNS {

enum class RecordReach : uint8_t {
  kInside,      // readable, and its data end inside the file
  kPastEnd,     // its header or its data run past the end of the file, or the file ends inside its
                // headerSize: bytes appended later would become part of it
  kUnreadable,  // unreadable whatever is appended (headerSize below 25, no NUL, a position before lowest)
};

// Kept small: on a store of many items, fresh memory costs about as much as the reads.
struct RecordExtent {
  RecordReach reach;
  // kInside: behind the record's data. Otherwise behind the bytes that decide whether it can be read: its
  // headerSize field when that is below 25, else its header as far as the file goes; at the record's
  // position (no bytes) when it starts before lowest.
  int32_t end;
};

// The extent of the record at each of positions (ascending, each once), in the same order. One pass in
// offset order: the fixed fields of records that lie close together come in one large read, and bytes
// between records far apart are skipped; a header longer than its first bytes costs one more look at its
// last byte, in the same pass. False when the file could not be read. Throws std::bad_alloc.
bool SurveyRecords(const RecordFile& file, const std::vector<int32_t>& positions,
                   std::vector<RecordExtent>& extents);

}  // namespace FSNS
