// Shared by the fuzz targets: the check that turns a broken invariant into a crash libFuzzer keeps, and a
// private scratch folder per process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(condition, what)                                                      \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "broken invariant at %s:%d: %s\n", __FILE__, __LINE__, what); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

namespace fuzz {

// A folder of this process's own under TMPDIR (or /tmp), removed when the process exits.
const std::string& ScratchFolder();

// Replaces the file at path with the bytes.
void WriteFileBytes(const std::string& path, const void* data, size_t size);

}  // namespace fuzz
