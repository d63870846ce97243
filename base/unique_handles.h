// The owners of the operating system's resources, one alias per kind. Calls that open a kernel object
// report failure in two ways, so the alias names which: most with null (UniqueHandle), CreateFileW and
// CreateToolhelp32Snapshot with INVALID_HANDLE_VALUE (UniqueFileHandle). Holding a handle in the other
// alias would close the failure value or take a real handle for none.
#pragma once

#include <windows.h>

#include <cstdio>

#include "base/unique_any.h"

namespace pravik {

// Processes, threads, events, pipes: none is null.
struct KernelHandleTraits {
  using Type = HANDLE;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type handle) noexcept { ::CloseHandle(handle); }
};

// Files from CreateFileW and snapshots from CreateToolhelp32Snapshot: none is INVALID_HANDLE_VALUE.
struct FileHandleTraits {
  using Type = HANDLE;
  static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(Type handle) noexcept { ::CloseHandle(handle); }
};

// An opened or created registry key; the predefined roots (HKEY_CURRENT_USER...) are never held.
struct HkeyTraits {
  using Type = HKEY;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type key) noexcept { ::RegCloseKey(key); }
};

// A library loaded by LoadLibraryW: each owner gives back one load.
struct HmoduleTraits {
  using Type = HMODULE;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type module) noexcept { ::FreeLibrary(module); }
};

// A C runtime file. Its close result is lost; a writer that must know it closes through release().
struct FileTraits {
  using Type = FILE*;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type file) noexcept { std::fclose(file); }
};

using UniqueHandle = UniqueAny<KernelHandleTraits>;
using UniqueFileHandle = UniqueAny<FileHandleTraits>;
using UniqueHkey = UniqueAny<HkeyTraits>;
using UniqueHmodule = UniqueAny<HmoduleTraits>;
using UniqueFile = UniqueAny<FileTraits>;

}  // namespace pravik
