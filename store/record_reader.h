// Reads item records for lookups, listings and compaction, touching only the bytes a check needs: the
// fixed fields, the name as far as the check goes, and the header's last byte. A header may be far longer
// than its name, and a damaged store can point any number of entries at one such record, so nothing here
// reads a whole header.
//
// A record is readable when its headerSize is at least 25, the header lies inside the file and its last
// byte is NUL. Its name is the header's bytes from offset 24 up to the first NUL.
#pragma once

#include <cstdint>
#include <string>

#include "store/store_format.h"
#include "store/store_interfaces.h"

namespace FSNS {

// The fixed fields of the record at offset; false when the record is unreadable.
bool ReadRecordHeader(IFileStream& stream, uint64_t offset, itemHeader_t& header);

// Whether the record at offset is readable and carries exactly name. On true, header holds its fixed
// fields and the stream stands at the record's data.
bool RecordHasName(IFileStream& stream, uint64_t offset, const char* name, itemHeader_t& header);

// The name of the record at offset; false (name unchanged) when the record is unreadable.
bool ReadRecordName(IFileStream& stream, uint64_t offset, std::string& name);

// How far the record at offset reaches, for writers that append behind the end of the file.
enum class RecordReach {
  kInside,      // readable, and its data end inside the file (end says where)
  kPastEnd,     // its header or its data run past the end of the file, or the file ends inside its
                // headerSize: bytes appended later would become part of it
  kUnreadable,  // unreadable whatever is appended (headerSize below 25, no NUL, a position before 1)
};
// Throws std::bad_alloc when memory runs out.
RecordReach MeasureRecord(IFileStream& stream, uint64_t offset, int64_t& end);

}  // namespace FSNS
