// Test helper shared by every subsystem's tests: the whole content of a file, byte for byte.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace pravik_test {

// Empty when the file is missing or cannot be read. Bytes is std::string or a vector of byte-sized values.
template <typename Bytes = std::string>
Bytes ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace pravik_test
