// Boost's hash of a std::string as it was before Boost 1.81: boost::hash_range over the characters, each
// one mixed in with hash_combine, for a size_t of SizeT's width (32 bits on the release target). Boost 1.81
// replaced this hash, so the category map keeps its own copy.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace string_hash_detail {

constexpr std::uint32_t RotateLeft(std::uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

// hash_combine of a 32-bit size_t.
constexpr std::uint32_t Combine(std::uint32_t seed, std::uint32_t value) {
  value *= 0xcc9e2d51u;
  value = RotateLeft(value, 15);
  value *= 0x1b873593u;
  seed ^= value;
  seed = RotateLeft(seed, 13);
  return seed * 5 + 0xe6546b64u;
}

// hash_combine of a 64-bit size_t.
constexpr std::uint64_t Combine(std::uint64_t seed, std::uint64_t value) {
  constexpr std::uint64_t kMultiplier = 0xc6a4a7935bd1e995u;
  value *= kMultiplier;
  value ^= value >> 47;
  value *= kMultiplier;
  seed ^= value;
  seed *= kMultiplier;
  return seed + 0xe6546b64u;
}

}  // namespace string_hash_detail

template <typename SizeT>
constexpr SizeT StringHash(std::string_view text) {
  static_assert(std::is_same_v<SizeT, std::uint32_t> || std::is_same_v<SizeT, std::uint64_t>,
                "a 32-bit or 64-bit size_t");
  SizeT seed = 0;
  // The hash of one char is the char converted to size_t; char is signed on the targets, so bytes from
  // 0x80 up are sign-extended.
  for (const char c : text)
    seed = string_hash_detail::Combine(seed, static_cast<SizeT>(static_cast<signed char>(c)));
  return seed;
}
