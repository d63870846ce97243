// The packed store's on-disk layout, in logical bytes (every stored byte has its two 4-bit halves
// exchanged; the stream undoes that). All integers little-endian, all offsets absolute.
//
//   0   fileHeader_t (24)   magic 10000, creator "qirvex"+6 NUL, checkA 99, checkB 100, blockEntries, pad
//   24  header extra (11)   zero; kept but never interpreted
//   35  first header block: blockEntries entries of 16 bytes, then the 8-byte offset of the next block
//   ... records and further blocks, appended in the order they were needed
//
// A record is itemHeader_t (24), the name and a NUL, then storedSize data bytes. An entry is used when its
// itemOffset is not 0. 64-bit offsets on disk hold a 32-bit position in their low half.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace FSNS {

constexpr uint32_t kMagic = 10000;
constexpr char kCreator[12] = {'q', 'i', 'r', 'v', 'e', 'x', 0, 0, 0, 0, 0, 0};
constexpr uint16_t kCheckA = 99;
constexpr uint16_t kCheckB = 100;
constexpr uint16_t kDefaultBlockEntries = 50;

constexpr int32_t kFileHeaderSize = 24;
constexpr int32_t kHeaderExtraSize = 11;
constexpr int32_t kFirstBlockOffset = kFileHeaderSize + kHeaderExtraSize;  // 35
constexpr int32_t kEntrySize = 16;
constexpr int32_t kNextBlockSize = 8;
constexpr int32_t kItemHeaderSize = 24;
constexpr uint32_t kMinRecordHeaderSize = kItemHeaderSize + 1;  // header and the name's NUL

constexpr uint8_t ITEM_STORED = 1;
constexpr uint8_t ITEM_DEFLATED = 2;

// Size of one header block for n entries per block.
constexpr int64_t BlockSize(uint32_t n) { return int64_t{kEntrySize} * n + kNextBlockSize; }

// Where the first record can start: a store with any entry has its first block at 35, and records are
// appended behind it.
constexpr int64_t FirstRecordPosition(uint32_t n) { return kFirstBlockOffset + BlockSize(n); }

struct fileHeader_t {
  uint32_t magic = kMagic;
  char creator[12] = {'q', 'i', 'r', 'v', 'e', 'x', 0, 0, 0, 0, 0, 0};
  uint16_t checkA = kCheckA;
  uint16_t checkB = kCheckB;
  uint16_t blockEntries = kDefaultBlockEntries;
  uint16_t padding = 0;
};

struct headerBlockInfo_t {
  uint32_t nameCrc = 0;
  uint32_t padding = 0;
  uint64_t itemOffset = 0;
  bool IsUsed() const { return itemOffset != 0; }
};

struct itemHeader_t {
  uint32_t headerSize = 0;
  uint32_t reserved = 0;
  uint32_t storedSize = 0;
  uint32_t time = 0;
  uint32_t originalSize = 0;
  uint8_t method = ITEM_STORED;
};

// Little-endian field access on logical bytes.
inline uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t LoadU32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline uint64_t LoadU64(const uint8_t* p) { return LoadU32(p) | (uint64_t{LoadU32(p + 4)} << 32); }
inline void StoreU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void StoreU64(uint8_t* p, uint64_t v) {
  StoreU32(p, static_cast<uint32_t>(v));
  StoreU32(p + 4, static_cast<uint32_t>(v >> 32));
}

inline void EncodeFileHeader(const fileHeader_t& h, uint8_t* out) {
  StoreU32(out, h.magic);
  std::memcpy(out + 4, h.creator, sizeof h.creator);
  StoreU16(out + 16, h.checkA);
  StoreU16(out + 18, h.checkB);
  StoreU16(out + 20, h.blockEntries);
  StoreU16(out + 22, h.padding);
}
inline fileHeader_t DecodeFileHeader(const uint8_t* in) {
  fileHeader_t h;
  h.magic = LoadU32(in);
  std::memcpy(h.creator, in + 4, sizeof h.creator);
  h.checkA = LoadU16(in + 16);
  h.checkB = LoadU16(in + 18);
  h.blockEntries = LoadU16(in + 20);
  h.padding = LoadU16(in + 22);
  return h;
}

inline void EncodeEntry(const headerBlockInfo_t& e, uint8_t* out) {
  StoreU32(out, e.nameCrc);
  StoreU32(out + 4, e.padding);
  StoreU64(out + 8, e.itemOffset);
}
inline headerBlockInfo_t DecodeEntry(const uint8_t* in) {
  headerBlockInfo_t e;
  e.nameCrc = LoadU32(in);
  e.padding = LoadU32(in + 4);
  e.itemOffset = LoadU64(in + 8);
  return e;
}

inline void EncodeItemHeader(const itemHeader_t& h, uint8_t* out) {
  StoreU32(out, h.headerSize);
  StoreU32(out + 4, h.reserved);
  StoreU32(out + 8, h.storedSize);
  StoreU32(out + 12, h.time);
  StoreU32(out + 16, h.originalSize);
  out[20] = h.method;
  out[21] = out[22] = out[23] = 0;
}
inline itemHeader_t DecodeItemHeader(const uint8_t* in) {
  itemHeader_t h;
  h.headerSize = LoadU32(in);
  h.reserved = LoadU32(in + 4);
  h.storedSize = LoadU32(in + 8);
  h.time = LoadU32(in + 12);
  h.originalSize = LoadU32(in + 16);
  h.method = in[20];
  return h;
}

// The 32-bit file position that a 64-bit offset on disk stands for (readers seek by the low half).
inline int32_t PositionOf(uint64_t offset) { return static_cast<int32_t>(static_cast<uint32_t>(offset)); }

}  // namespace FSNS
