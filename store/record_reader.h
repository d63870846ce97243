// Reads item records for lookups, listings and compaction, touching only the bytes a check needs: the
// fixed fields, the name as far as the check goes, and the header's last byte. A header may be far longer
// than its name, and a damaged store can point any number of entries at one such record, so nothing here
// reads a whole header.
//
// A record is readable when it starts behind the first header block, its headerSize is at least 25, the
// header lies inside the file and its last byte is NUL. Its name is the header's bytes from offset 24 up
// to the first NUL.
#pragma once

#include <cstdint>
#include <string>

#include "store/store_format.h"
#include "store/store_interfaces.h"

namespace FSNS {

// A store file as its records are read. No record starts before lowest (FirstRecordPosition): an entry
// that points there names bytes of the file header or the first block, and its record is unreadable.
struct RecordFile {
  IFileStream& stream;
  int64_t lowest;
};

// What a look at a record found. A read that comes short inside the file is an I/O error, not damage: the
// record may then be anything, and a change must not go on as if it were not there.
enum class Look : uint8_t {
  kYes,     // readable (and, where a name is asked for, carrying that name)
  kNo,      // unreadable, or carrying another name
  kFailed,  // the file could not be read, or memory ran out
};

// Whether the record at offset is readable; on kYes, header holds its fixed fields.
Look ReadRecordHeader(const RecordFile& file, uint64_t offset, itemHeader_t& header);

// Whether the record at offset is readable and carries exactly name. On kYes, header holds its fixed
// fields and the stream stands at the record's data.
Look RecordHasName(const RecordFile& file, uint64_t offset, const char* name, itemHeader_t& header);

// The name of the record at offset; on anything but kYes, name is unchanged.
Look ReadRecordName(const RecordFile& file, uint64_t offset, std::string& name);

}  // namespace FSNS
