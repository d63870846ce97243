#include "store/item_coding.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <new>

namespace FSNS {

namespace {

constexpr size_t kChunk = 4096;
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;
constexpr size_t kMaxItemSize = static_cast<size_t>(std::numeric_limits<int32_t>::max());
// Deflate turns no input byte into more than 1032 output bytes.
constexpr uint64_t kMaxInflateRatio = 1032;
// The most made ahead on a size hint alone: beyond it, the output grows as the inflate fills it.
constexpr size_t kMostAhead = size_t{64} << 20;
// First output size when the hint gives none, and the most handed to zlib in one pass (its counts are
// 32-bit).
constexpr size_t kFirstStep = 64 * 1024;
constexpr size_t kMaxPass = size_t{1} << 30;

}  // namespace

uint32_t NameCrc(const char* name) {
  // The NUL is part of the hash, so the empty name hashes the single byte 0.
  const size_t length = std::strlen(name) + 1;
  return static_cast<uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(name), static_cast<uInt>(length)));
}

bool ShouldCompress(const char* name) {
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr) return true;
  for (const char* stored : {".png", ".jpg", ".zip", ".7z"}) {
    if (std::strcmp(dot, stored) == 0) return false;
  }
  return true;
}

namespace {

// Ends a zlib stream however the function that began it is left (the output text may throw).
struct DeflateGuard {
  z_stream* z;
  ~DeflateGuard() { deflateEnd(z); }
};
struct InflateGuard {
  z_stream* z;
  ~InflateGuard() { inflateEnd(z); }
};

bool CompressInto(const void* data, size_t size, std::string& output) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  DeflateGuard guard{&z};
  const Bytef* in = static_cast<const Bytef*>(data);
  size_t left = size;
  unsigned char out[kChunk];
  int status = Z_OK;
  do {
    const size_t take = left < kChunk ? left : kChunk;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(take);
    in += take;
    left -= take;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = out;
      z.avail_out = kChunk;
      status = deflate(&z, flush);
      if (status == Z_STREAM_ERROR) return false;
      output.append(reinterpret_cast<const char*>(out), kChunk - z.avail_out);
    } while (z.avail_out == 0);
  } while (left > 0 || status != Z_STREAM_END);
  return true;
}

// The size a full output grows to. Inside its reserved space: the stated size, committed at most
// kMostAhead ahead of what the inflate filled, so a hint of gigabytes is followed only as the output
// really grows. On the heap, where every growth copies: the stated size, but at most double what was
// filled; past the stated size, double, up to what the input can inflate to.
size_t NextSize(const ItemBytes& output, size_t produced, size_t stated, size_t most) {
  if (produced < stated && output.GrowsInPlace(stated)) return std::min(stated, produced + kMostAhead);
  return std::min(produced < stated ? stated : most, std::max(2 * produced, kFirstStep));
}

// Inflates straight into output, which starts at the size the caller expects and grows when that was
// too little. sizeHint comes from the file, so no size goes past what the input could inflate to.
bool InflateInto(const void* data, size_t size, size_t sizeHint, ItemBytes& output) {
  z_stream z{};
  if (inflateInit2(&z, kWindowBits) != Z_OK) return false;
  InflateGuard guard{&z};
  const size_t most = static_cast<size_t>(std::min<uint64_t>(kMaxInflateRatio * size, kMaxItemSize));
  const size_t stated = std::min(sizeHint, most);
  const size_t ahead = std::min(stated, kMostAhead);
  // Past what is made ahead, address space for the stated size lets the output grow in place: the bytes
  // filled are never copied, nor held twice. Only address space is taken ahead of the inflate.
  if (stated > ahead) output.Reserve(stated);
  try {
    output.Grow(ahead, 0);
  } catch (const std::bad_alloc&) {
    output.Grow(std::min(ahead, kFirstStep), 0);  // a size the hint overstated may not fit; grow instead
  }
  const Bytef* in = static_cast<const Bytef*>(data);
  size_t inLeft = size;
  size_t produced = 0;
  while (true) {
    if (z.avail_in == 0 && inLeft > 0) {
      const size_t take = std::min(inLeft, kMaxPass);
      z.next_in = const_cast<Bytef*>(in);
      z.avail_in = static_cast<uInt>(take);
      in += take;
      inLeft -= take;
    }
    // Never past what the input can inflate to, or an item may hold: at that size the stream can still
    // end (its trailer needs no room), or it makes no progress.
    if (produced == output.size() && produced < most) {
      output.Grow(NextSize(output, produced, stated, most), produced);
    }
    z.next_out = reinterpret_cast<Bytef*>(output.data() + produced);
    z.avail_out = static_cast<uInt>(std::min(output.size() - produced, kMaxPass));
    const uInt room = z.avail_out;
    const int status = inflate(&z, Z_NO_FLUSH);
    produced += room - z.avail_out;
    if (status == Z_STREAM_END) break;  // bytes behind the stream's end are not part of the item
    // Damaged data, or no progress possible: the input ran out before the stream ended, or the output
    // reached its limit.
    if (status != Z_OK) return false;
  }
  output.Trim(produced);
  return true;
}

}  // namespace

void ZlibCompress(const void* data, size_t size, std::string& output) {
  output.clear();
  try {
    if (!CompressInto(data, size, output)) output.clear();
  } catch (const std::bad_alloc&) {
    output.clear();
  }
}

bool ZlibDecompress(const void* data, size_t size, size_t sizeHint, ItemBytes& output) {
  try {
    return InflateInto(data, size, sizeHint, output);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

uint32_t ItemTimeNow() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(seconds));
}

}  // namespace FSNS
