// Windows BMP files (uncompressed; 1, 2, 4, 8, 24 or 32 bits per pixel) read into raster bitmaps,
// with palette colours mapped to the display's hardware palette, and bitmaps written back out.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx_bm.h"

enum : uint32_t {
  BMP_MAGIC = 0x4D42,            // "BM"
  BMP_FILE_HDR_SIZE = 14,
  BMP_INFO_SIZE = 40,
  BMP_PAL_OFST = 54,
  BMP_MAX_STRIDE = 0x3000,       // longest output row, and the decoder's chunk of file rows
  BMP_WR_BUF_SIZE = 2048,        // the encoder's row buffer
  BMP_MAP_SIZE = 256,
};

// File header and info header as stored (little-endian, unaligned fields read through helpers).
struct bmp_file_hdr {
  uint8_t b[BMP_FILE_HDR_SIZE];
};
struct bmp_info_hdr {
  uint8_t b[BMP_INFO_SIZE];
};

// Info header fields.
enum : uint32_t {
  BMP_INFO_SIZE_OFS = 0, BMP_WIDTH_OFS = 4, BMP_HEIGHT_OFS = 8, BMP_PLANES_OFS = 12, BMP_BPP_OFS = 14,
  BMP_COMPR_OFS = 16, BMP_IMAGE_SIZE_OFS = 20, BMP_COLORS_OFS = 32, BMP_IMPORTANT_OFS = 36,
};
// File header fields.
enum : uint32_t { BMP_MAGIC_OFS = 0, BMP_FSIZE_OFS = 2, BMP_PIXELS_OFS = 10 };

// One read: the headers, the caller's buffer, the wanted depth and the colour map (file palette
// index to display palette index) of files below 24 bits.
struct bmp_read_rqst {
  bmp_info_hdr info;
  bmp_file_hdr file;
  uint8_t* buf;
  uint32_t buf_size;
  uint32_t want_bpp;
  bool has_map;
  uint8_t map[BMP_MAP_SIZE];
};

extern "C" {
// Reads the file into bm (bm->pixels is the caller's buffer of buf_size bytes) at the wanted
// depth (0 = the file's). A file below 24 bits read at 8 bits gives one byte per pixel of display
// palette indexes; any file may be read at its own depth (below 8 bits repacked into the
// bitmap's order, least significant bit first). 0; ERR_IO (-16) not a
// readable BMP or a failed read; ERR_INVAL (-15) unsupported or too large for the buffer, with bm
// cleared; 1 when a zip entry's data fails its integrity check after the last row.
int32_t bmp_file_read(int32_t h, GFX_bm* bm, uint32_t buf_size, uint32_t want_bpp);
// Writes bm as a BMP file of file_bpp bits with the palette (count entries {blue, green, red, 0},
// at most 256); every pixel goes through the colour map when one is given or the depths differ.
// The bitmap's rows are read bm->stride bytes apart, no further than their last pixel; rows below
// 8 bits are repacked (or converted, like rows of other depths) and so must fit 2048 bytes in the
// file. 0; ERR_IO a failed write; ERR_NOMEM (-26) a converted row longer than 2048 bytes;
// ERR_INVAL a bad bitmap (a stride shorter than its pixels), depth or palette.
int32_t bmp_file_write(int32_t h, const GFX_bm* bm, const uint8_t* pal, uint32_t pal_cnt, const uint8_t* cmap,
                       uint32_t file_bpp);

// ERR_IO unless both headers were read whole, the info size is 40 and the magic "BM".
int32_t bmp_read_hdrs(int32_t h, bmp_file_hdr* file, bmp_info_hdr* info);
// Palette entries: colours used, or 1 shl bits per pixel when 0 below 24 bits (0 above).
uint32_t bmp_color_cnt(const bmp_info_hdr* info);
// Reads count palette entries from entry first; ERR_IO on a short read.
int32_t bmp_read_pal(int32_t h, const bmp_info_hdr* info, uint8_t* out, uint32_t first, uint32_t count);
// The nearest display colour of every file palette entry; ERR_INVAL when there are more entries
// than map_size; ERR_IO on a short read.
int32_t bmp_map_pal(int32_t h, const bmp_info_hdr* info, uint8_t* map, uint32_t map_size);
// Marks in used (256 bytes) every pixel value of the paletted bitmap; the number of distinct values.
void bmp_mark_used(const GFX_bm* bm, uint8_t* used);
uint32_t bmp_count_used(const uint8_t* used);

// Fills up to 256 display palette entries {blue, green, red, 0}; the number filled.
uint32_t hwm_get_dspl_pal(uint8_t* out, uint32_t count);
// The index of the palette entry nearest to 0x00RRGGBB (squared distance, lower index on equal
// distances, the first exact match ends the search).
uint32_t hwm_nearest_color(uint32_t rgb, const uint8_t* pal, uint32_t count);
}
