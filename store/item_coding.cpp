#include "store/item_coding.h"

#include <zlib.h>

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

bool InflateInto(const void* data, size_t size, std::string& output) {
  z_stream z{};
  if (inflateInit2(&z, kWindowBits) != Z_OK) return false;
  InflateGuard guard{&z};
  const Bytef* in = static_cast<const Bytef*>(data);
  size_t left = size;
  unsigned char out[kChunk];
  while (true) {
    if (z.avail_in == 0 && left > 0) {
      const size_t take = left < kChunk ? left : kChunk;
      z.next_in = const_cast<Bytef*>(in);
      z.avail_in = static_cast<uInt>(take);
      in += take;
      left -= take;
    }
    z.next_out = out;
    z.avail_out = kChunk;
    const int status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return false;  // damaged data
    const size_t produced = kChunk - z.avail_out;
    if (output.size() + produced > kMaxItemSize) return false;
    output.append(reinterpret_cast<const char*>(out), produced);
    if (status == Z_STREAM_END) return true;  // bytes behind the stream's end are not part of the item
    // No progress possible: the input ran out before the stream ended.
    if (status == Z_BUF_ERROR || (z.avail_in == 0 && left == 0 && z.avail_out != 0)) return false;
  }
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

bool ZlibDecompress(const void* data, size_t size, std::string& output) {
  output.clear();
  try {
    return InflateInto(data, size, output);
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
