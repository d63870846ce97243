// A thin owner of one operating-system file handle, and the helper that writes a whole buffer to a file.
#pragma once

#include <cstdint>
#include <string>

#include "base/unique_handles.h"

class CFileHandle {
 public:
  // Access and creation by mode: 0xFFFF read and write, always created (an existing file is truncated);
  // otherwise by the low two bits, opening an existing file: 0 read, 1 write, 2 read and write. Low bits 3
  // name no mode and open nothing. Every open shares reading and writing with others.
  static constexpr uint32_t kCreateAlways = 0xFFFF;
  static constexpr uint32_t kRead = 0x40;

  CFileHandle() = default;

  // Closes what was held, then opens path; returns the new handle, or null when the file did not open.
  void* Open(const std::wstring& path, uint32_t mode);
  // Bytes read or written, or -1 when the system reports a failure (or nothing is open).
  int32_t Read(void* buffer, int32_t count);
  int32_t Write(const void* data, int32_t count);
  // Closes the handle when there is one; a second Close does nothing.
  void Close() { handle_.reset(); }
  // The Win32 HANDLE, or null when nothing is open.
  void* Get() const { return handle_ ? handle_.get() : nullptr; }

 private:
  pravik::UniqueFileHandle handle_;
};

// Replaces the file at path with the size bytes, all or nothing (store/file_replace.h): true only when
// every byte is in the file; on false the file keeps its old bytes, or stays missing. A size of 0 leaves
// an empty file; a negative size writes nothing and gives false.
bool WriteBufferToFile(const void* data, int32_t size, const std::wstring& path);
