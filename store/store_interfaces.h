// The store's interfaces. They cross library boundaries (the store library and its callers), so their
// tables of operations follow the layout of the peers slot by slot (base/slots.h). Callers never use
// slot 0: objects are freed through their Release, or by their owner.
#pragma once

#include <cstdint>

#include "base/slots.h"

class IFileStream {
 public:
  PRAVIK_DESTRUCTOR_SLOT;                                      // 0
  virtual int32_t GetSize() = 0;                               // 1
  virtual int32_t Read(void* buffer, int32_t count) = 0;       // 2
  virtual void Close() = 0;                                    // 3
  virtual bool IsClosed() = 0;                                 // 4
  virtual void Seek(int32_t offset, int32_t origin) = 0;       // 5
  virtual void SeekSet(int32_t offset) = 0;                    // 6
  virtual int32_t Tell() = 0;                                  // 7
  virtual int32_t Write(const void* data, int32_t count) = 0;  // 8
  virtual void SetSize(int32_t size) = 0;                      // 9
  virtual void Flush() = 0;                                    // 10

 protected:
  ~IFileStream() = default;
};

class IFileContentItem {
 public:
  PRAVIK_DESTRUCTOR_SLOT;             // 0
  virtual void Release() = 0;         // 1
  virtual int32_t GetSize() = 0;      // 2
  virtual const void* GetData() = 0;  // 3: null when there is no content
  virtual const char* GetName() = 0;  // 4: the name stored in the item's record

 protected:
  ~IFileContentItem() = default;
};

class IFileItemEnum {
 public:
  PRAVIK_DESTRUCTOR_SLOT;             // 0
  virtual void Next() = 0;            // 1
  virtual const char* GetName() = 0;  // 2: valid until the next GetName or Release
  virtual void Release() = 0;         // 3
  virtual bool IsEnd() = 0;           // 4

 protected:
  ~IFileItemEnum() = default;
};

class IFileSystem {
 public:
  PRAVIK_DESTRUCTOR_SLOT;                                                      // 0
  virtual void Close() = 0;                                                    // 1
  virtual bool OpenItem(const char* name, IFileContentItem** item) = 0;        // 2
  virtual void CreateEnum(IFileItemEnum** items) = 0;                          // 3
  virtual bool Exists(const char* name) = 0;                                   // 4
  virtual bool AddItem(const char* name, const void* data, int32_t size) = 0;  // 5
  virtual void Compact() = 0;                                                  // 6
  virtual bool RemoveItem(const char* name) = 0;                               // 7

 protected:
  ~IFileSystem() = default;
};

class IFileFileSystem {
 public:
  PRAVIK_DESTRUCTOR_SLOT;                                               // 0
  virtual bool Open(const wchar_t* path, bool readOnly) = 0;            // 1
  virtual bool Create(const wchar_t* path, uint16_t blockEntries) = 0;  // 2
  virtual void Release() = 0;                                           // 3
  virtual void* QueryInterface(const char* name) = 0;                   // 4: "IFileSystem" or null

 protected:
  ~IFileFileSystem() = default;
};

// The store library's export with ordinal 1. Null when no memory is left.
using CreateFileFileSystemFn = IFileFileSystem* (*)();
