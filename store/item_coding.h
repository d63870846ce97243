// How item bytes are coded: the byte transform, the name hash, the store-or-compress rule, the zlib helpers
// and the record time value. None of these touch a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "store/item_bytes.h"

namespace FSNS {

// Exchanges the two 4-bit halves of a byte; its own inverse.
inline uint8_t SwapNibbles(uint8_t b) { return static_cast<uint8_t>((b << 4) | (b >> 4)); }

// CRC-32 (zlib's) over the name's bytes and its terminating NUL.
uint32_t NameCrc(const char* name);

// False (store as is) only for names whose text from the last "." on is exactly ".png", ".jpg", ".zip"
// or ".7z".
bool ShouldCompress(const char* name);

// Replaces output with one complete zlib stream of the size bytes (default level, 32 KB window). Empty
// output only on failure.
void ZlibCompress(const void* data, size_t size, std::string& output);

// Fills output, which starts empty, with the inflation of one zlib stream. False on any zlib error, on a
// stream cut short, or when the output would not fit a signed 32-bit size; output is then unspecified.
// sizeHint is the output size expected: the output grows to it, in place where the address space is had,
// but never past what size bytes can inflate to, nor more than 64 MB ahead of what the inflate has filled;
// a false hint costs time, not memory.
bool ZlibDecompress(const void* data, size_t size, size_t sizeHint, ItemBytes& output);

// Seconds since 1970-01-01 00:00 UTC, low 32 bits: the time field of a new record.
uint32_t ItemTimeNow();

}  // namespace FSNS
