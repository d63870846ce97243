// Shared pieces of the store tests: a fresh temporary folder per test, raw access to a store file's
// logical bytes, and (scoped_store.h) an owner for a store object that closes before it releases.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/unique_release_ptr.h"
#include "store/file_file_system.h"
#include "store/item_coding.h"
#include "store/store_format.h"
#include "store/tests/scoped_store.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

namespace store_test {

namespace fs = std::filesystem;

using pravik_test::TempFolder;

// The file's bytes as stored on disk.
inline std::vector<uint8_t> ReadStored(const fs::path& path) {
  return pravik_test::ReadFileBytes<std::vector<uint8_t>>(path);
}
inline void WriteStored(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// The file's logical bytes (the nibble exchange undone), and back.
inline std::vector<uint8_t> ReadLogical(const fs::path& path) {
  std::vector<uint8_t> bytes = ReadStored(path);
  for (uint8_t& b : bytes) b = FSNS::SwapNibbles(b);
  return bytes;
}
inline void WriteLogical(const fs::path& path, std::vector<uint8_t> bytes) {
  for (uint8_t& b : bytes) b = FSNS::SwapNibbles(b);
  WriteStored(path, bytes);
}

// Some bytes that compress well, of a given length.
inline std::string Text(size_t length, char seed = 'a') {
  std::string text(length, ' ');
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(seed + (i * 7 % 13));
  return text;
}

}  // namespace store_test
