// The compression library over work areas that the caller supplies. The area's first bytes keep
// its size and what is taken; the library's blocks follow, each 8-byte aligned, and a block that
// does not fit is refused so that the set-up or step fails with the library's memory error.
#include "utl_zlib_area.h"

#include <cstring>

namespace {

struct area_book {
  uint32_t size;    // the whole area
  uint32_t used;    // from its start, the book included
  uint32_t asked;   // what the library asked for
  uint32_t rsvd;
};
static_assert(sizeof(area_book) == UTL_ZLIB_AREA_HDR);

enum : int32_t { LEVEL_DEFAULT_BYTE = 255, LEVEL_MAX = 9, STRATEGY_MAX = 3, WBITS_MIN = 9, WBITS_MAX = 15, MEM_MAX = 8 };

bool area_usable(const void* area, uint32_t size) {
  return (reinterpret_cast<uintptr_t>(area) & 7u) == 0 && size >= UTL_ZLIB_AREA_HDR;
}

voidpf area_alloc(voidpf opaque, uInt items, uInt size) {
  auto* book = static_cast<area_book*>(opaque);
  const uint64_t asked = uint64_t{items} * size;
  const uint64_t n = (asked + 7u) & ~uint64_t{7};
  if (n > book->size - book->used) return Z_NULL;
  uint8_t* p = reinterpret_cast<uint8_t*>(book) + book->used;
  book->used += static_cast<uint32_t>(n);
  book->asked += static_cast<uint32_t>(asked);
  return p;
}

// The blocks go back with the area's next set-up.
void area_free(voidpf, voidpf) {}

void area_open(z_stream* s, void* area, uint32_t size) {
  area_book book{size, UTL_ZLIB_AREA_HDR, 0, 0};
  memcpy(area, &book, sizeof book);
  s->zalloc = area_alloc;
  s->zfree = area_free;
  s->opaque = area;
}

bool wbits_valid(int32_t wbits) {
  const int32_t m = wbits < 0 ? -wbits : wbits;
  return m >= WBITS_MIN && m <= WBITS_MAX;
}

bool deflate_args_valid(int32_t level, int32_t method, int32_t wbits, int32_t mem_level, int32_t strategy) {
  const int32_t lvl = level & 0xFF;
  return (lvl <= LEVEL_MAX || lvl == LEVEL_DEFAULT_BYTE) && method == Z_DEFLATED && wbits_valid(wbits) &&
         mem_level >= 1 && mem_level <= MEM_MAX && (strategy & 0xFF) <= STRATEGY_MAX;
}

}  // namespace

extern "C" {

int32_t utl_zlib_deflate_init(z_stream* s, int32_t level, void* area, uint32_t size) {
  return utl_zlib_deflate_init2(s, level, Z_DEFLATED, WBITS_MAX, MEM_MAX, Z_DEFAULT_STRATEGY, area, size);
}

int32_t utl_zlib_deflate_init2(z_stream* s, int32_t level, int32_t method, int32_t window_bits, int32_t mem_level,
                               int32_t strategy, void* area, uint32_t size) {
  if (!s || !area) return Z_STREAM_ERROR;
  if (!deflate_args_valid(level, method, window_bits, mem_level, strategy)) return Z_STREAM_ERROR;
  if (!area_usable(area, size)) return Z_MEM_ERROR;
  const int32_t lvl = level & 0xFF;
  area_open(s, area, size);
  return deflateInit2(s, lvl == LEVEL_DEFAULT_BYTE ? Z_DEFAULT_COMPRESSION : lvl, method, window_bits, mem_level,
                      strategy & 0xFF);
}

int32_t utl_zlib_inflate_init2(z_stream* s, int32_t window_bits, void* area, uint32_t size) {
  if (!s) return Z_STREAM_ERROR;
  if (!area || !area_usable(area, size)) return Z_MEM_ERROR;
  area_open(s, area, size);
  const int32_t r = inflateInit2(s, window_bits);
  if (r != Z_OK) return r;
  // The window is taken at the first output: make sure now that it fits.
  const uint32_t m = static_cast<uint32_t>(window_bits < 0 ? -window_bits : window_bits);
  const auto* book = static_cast<const area_book*>(area);
  if (m <= WBITS_MAX && (uint32_t{1} << m) > book->size - book->used) {
    inflateEnd(s);
    return Z_MEM_ERROR;
  }
  return Z_OK;
}

int32_t utl_zlib_uncompress(void* dst, uint32_t* dst_len, const void* src, uint32_t src_len, int32_t window_bits,
                            void* area, uint32_t size) {
  z_stream s;
  memset(&s, 0, sizeof s);
  int32_t r = utl_zlib_inflate_init2(&s, window_bits, area, size);
  if (r != Z_OK) return r;
  s.next_in = static_cast<Bytef*>(const_cast<void*>(src));
  s.avail_in = src_len;
  s.next_out = static_cast<Bytef*>(dst);
  s.avail_out = dst_len ? *dst_len : 0;
  r = inflate(&s, Z_FINISH);
  if (dst_len) *dst_len = static_cast<uint32_t>(s.total_out);
  inflateEnd(&s);
  return r == Z_OK ? Z_BUF_ERROR : r;
}

uint32_t utl_zlib_area_asked(const void* area) {
  return area ? static_cast<const area_book*>(area)->asked : 0;
}

}  // extern "C"
