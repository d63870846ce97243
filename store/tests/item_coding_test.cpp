/*
 * Unit checks for the store's item-level helpers: the nibble swap, name hashing, the extension
 * rule that decides whether an item is compressed, zlib round trips and the refusal of damaged
 * streams, and the item timestamp. Each test calls a helper directly with small fixed inputs. The
 * zlib tests share Inflate, which turns the library's byte buffer into a std::string so results
 * compare with EXPECT_EQ.
 */
#include "store/item_coding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace FSNS;

// ZlibDecompress into fresh bytes; the output is whatever came out, also on failure.
bool Inflate(const std::string& packed, size_t hint, std::string& out) {
  ItemBytes bytes;
  const bool ok = ZlibDecompress(packed.data(), packed.size(), hint, bytes);
  // A failed or empty decompression may leave the buffer without storage, so a null data pointer
  // is replaced by an empty literal and assign never reads from null.
  out.assign(bytes.data() != nullptr ? bytes.data() : "", bytes.size());
  return ok;
}

TEST(ByteTransform, ExchangesHalvesAndIsItsOwnInverse) {
  EXPECT_EQ(SwapNibbles(0x4B), 0xB4);
  EXPECT_EQ(SwapNibbles(0x63), 0x36);
  // Swapping twice restores each of the 256 byte values, so one function both encodes and decodes.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(SwapNibbles(SwapNibbles(static_cast<uint8_t>(b))), b);
}

TEST(NameCrc, IsCrc32OfNameAndNul) {
  struct Case {
    const char* name;
    uint32_t crc;
  } cases[] = {
      {"", 0xD202EF8Du},  // the single byte 0x00
      {"RVvDcRi", 0xB0B895D7u},
      {"XS6GSno", 0xB0B895D7u},  // a different name with the same hash
  };
  // Streaming the name lets a failing case show which entry broke.
  for (const Case& c : cases) EXPECT_EQ(NameCrc(c.name), c.crc) << c.name;
  EXPECT_NE(NameCrc("a"), NameCrc("A"));
}

TEST(ShouldCompress, OnlyTheFourExactExtensionsAreStoredAsIs) {
  struct Case {
    const char* name;
    bool compress;
  } cases[] = {
      {"logo.png", false},  {"photo.jpg", false},    {"pack.zip", false}, {"pack.7z", false},
      {".7z", false},       {"dir.v2/a.png", false}, {"X.7Z", true},      {"logo.PNG", true},
      {"photo.jpeg", true}, {"update.xml", true},    {"readme", true},    {"a.png.bak", true},
      {"name.", true},      {"a.png/readme", true},  {"", true},
  };
  // An item is stored as is only when its name ends in exactly one of the four lowercase
  // extensions. Uppercase, a longer suffix, a trailing dot, text after the extension and the empty
  // name all compress.
  for (const Case& c : cases) EXPECT_EQ(ShouldCompress(c.name), c.compress) << c.name;
}

// The size hint comes from the file: exact, missing, too small or far too large, the output is the same.
TEST(Zlib, RoundTripsWhateverTheSizeHint) {
  // Sizes run from empty to several hundred kilobytes, including values on either side of 65536.
  for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{65536}, size_t{65537}, size_t{300000}}) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::string packed;
    ZlibCompress(data.data(), data.size(), packed);
    ASSERT_FALSE(packed.empty()) << size;
    EXPECT_EQ(static_cast<uint8_t>(packed[0]), 0x78) << "zlib header, 32 KB window";
    // The hints are exact, zero, a third, one too many and the largest 32-bit value. Each must
    // give identical output, so the decompressor cannot treat the hint as the true size.
    for (size_t hint : {size, size_t{0}, size / 3, size + 1, size_t{0xFFFFFFFFu}}) {
      std::string unpacked;
      ASSERT_TRUE(Inflate(packed, hint, unpacked)) << size << " " << hint;
      EXPECT_EQ(unpacked, data) << size << " " << hint;
    }
  }
}

TEST(Zlib, RefusesDamagedStreams) {
  const std::string data(5000, 'q');
  std::string packed;
  ZlibCompress(data.data(), data.size(), packed);
  std::string flippedTrailer = packed;
  flippedTrailer.back() ^= 0x01;  // Adler-32 mismatch
  std::string badHeader = packed;
  badHeader[0] = 0x00;
  const std::string cases[] = {packed.substr(0, packed.size() / 2),
                               packed.substr(0, packed.size() - 1),
                               flippedTrailer,
                               badHeader,
                               std::string(),
                               std::string(64, '\xFF')};
  for (const std::string& damaged : cases) {
    // Each damaged form must fail both with no hint and with the exact size, so a correct hint
    // cannot hide damage.
    for (size_t hint : {size_t{0}, data.size()}) {
      std::string out;
      EXPECT_FALSE(Inflate(damaged, hint, out)) << damaged.size();
    }
  }
}

TEST(ItemTime, IsTheLowHalfOfSecondsSince1970) {
  // The value comes from the clock, so only a lower bound can be checked.
  const uint32_t now = ItemTimeNow();
  EXPECT_GT(now, 1700000000u);  // after late 2023
}

}  // namespace
