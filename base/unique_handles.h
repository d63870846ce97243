// The owners of the operating system's resources, one alias per kind. Calls that open a kernel object
// report failure in two ways, so the alias names which: most with null (UniqueHandle), CreateFileW and
// CreateToolhelp32Snapshot with INVALID_HANDLE_VALUE (UniqueFileHandle). Holding a handle in the other
// alias would close the failure value or take a real handle for none.
#pragma once

#include <windows.h>

#include <cstdio>

#include "base/unique_any.h"

namespace pravik {

// The traits of a kind whose none is null; close is the call that closes a value.
template <class T, auto close>
struct NullIsNoneTraits {
  using Type = T;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type value) noexcept { close(value); }
};

// Files from CreateFileW and snapshots from CreateToolhelp32Snapshot: none is INVALID_HANDLE_VALUE.
struct FileHandleTraits {
  using Type = HANDLE;
  static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(Type handle) noexcept { ::CloseHandle(handle); }
};

// Processes, threads, events, pipes.
using UniqueHandle = UniqueAny<NullIsNoneTraits<HANDLE, ::CloseHandle>>;
using UniqueFileHandle = UniqueAny<FileHandleTraits>;
// An opened or created registry key; the predefined roots (HKEY_CURRENT_USER...) are never held.
using UniqueHkey = UniqueAny<NullIsNoneTraits<HKEY, ::RegCloseKey>>;
// A library loaded by LoadLibraryW: each owner gives back one load.
using UniqueHmodule = UniqueAny<NullIsNoneTraits<HMODULE, ::FreeLibrary>>;
// A C runtime file. Its close result is lost; a writer that must know it closes through release().
using UniqueFile = UniqueAny<NullIsNoneTraits<FILE*, std::fclose>>;

}  // namespace pravik
