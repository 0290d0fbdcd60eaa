// The compression library with work areas that the caller supplies: the set-ups take an 8-byte
// aligned area, keep their own book at its start and take every block the library asks for from
// it, so that nothing is allocated and nothing is written past the area.
#pragma once
#include <cstdint>
#include <zlib.h>

enum : uint32_t {
  UTL_ZLIB_AREA_HDR = 16,             // the area's own book
  UTL_ZLIB_DEFLATE_NEED = 268096,     // what the library asks for a compressor, window bits 15, memory level 8
  UTL_ZLIB_INFLATE_STATE = 7160,      // what it asks for a decompressor's state
  UTL_ZLIB_DEFLATE_AREA = UTL_ZLIB_AREA_HDR + UTL_ZLIB_DEFLATE_NEED,
  UTL_ZLIB_INFLATE_AREA = UTL_ZLIB_AREA_HDR + UTL_ZLIB_INFLATE_STATE + (1u << 15),
};

extern "C" {
// The compressor at a level alone (method 8, window bits 15, memory level 8, strategy 0).
int32_t utl_zlib_deflate_init(z_stream* s, int32_t level, void* area, uint32_t size);
// The compressor with every parameter: method 8; window bits 9 to 15 in magnitude (negative a raw
// stream); memory level 1 to 8; level 0 to 9 taken as a byte, 255 the default level 6; strategy
// 0 to 3 taken as a byte. -2 (Z_STREAM_ERROR) no stream, no area or another parameter; -4
// (Z_MEM_ERROR) an area that is not 8-byte aligned or too small.
int32_t utl_zlib_deflate_init2(z_stream* s, int32_t level, int32_t method, int32_t window_bits, int32_t mem_level,
                               int32_t strategy, void* area, uint32_t size);
// The decompressor: -2 no stream; -4 no area, one not 8-byte aligned, or too small for the state
// and the window; the library's own code for the window bits.
int32_t utl_zlib_inflate_init2(z_stream* s, int32_t window_bits, void* area, uint32_t size);
// One-shot decompression of src into dst (room *dst_len, which comes back as the length
// produced) in one step with finish: 1 (Z_STREAM_END); a set-up's code; 0 becomes -5.
int32_t utl_zlib_uncompress(void* dst, uint32_t* dst_len, const void* src, uint32_t src_len, int32_t window_bits,
                            void* area, uint32_t size);
// The bytes that the library asked for since the area's last set-up.
uint32_t utl_zlib_area_asked(const void* area);
}
