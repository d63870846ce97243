// Test helper shared by every subsystem's tests: bytes that do not deflate, so that a stored item takes
// as many bytes as its content has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pravik_test {

// length pseudo-random bytes; the same seed gives the same bytes.
inline std::string Noise(std::size_t length, uint32_t seed) {
  std::string data(length, '\0');
  for (char& c : data) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  return data;
}

}  // namespace pravik_test
