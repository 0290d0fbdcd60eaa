// BMP files: the reader decodes uncompressed rows into a raster bitmap, mapping file palette
// colours to the nearest display palette colours; the writer encodes a bitmap with a caller's
// palette. Every read and write goes to an explicit file offset. Below 8 bits a file packs its
// pixels from the most significant bit and a bitmap from the least, so such rows are repacked
// both ways.
#include "bmp_file.h"

#include <climits>
#include <cstring>

#include "fil_usr.h"
#include "fil_zip.h"
#include "hwm_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

// Reading runs from bmp_file_read: the headers come in first, then the colour map for files below
// 24 bits delivered at 8, then check_layout settles the geometry and one of two decoders fills the
// caller's buffer. Writing runs from bmp_file_write, which refuses bad arguments before the file
// is touched, to bmp_encode, which writes headers, palette and rows and cuts the file off behind
// them. The row buffers and the read request are static, so two reads, or two writes, must not
// overlap in time.
static const char SRC[] = "bmp_file";

// LINE_SMALL_BUF is the line value handed to UTL_rpt_err. PAL_ENTRY counts bytes, PAL_GROUP counts
// entries.
enum : uint32_t {
  LINE_SMALL_BUF = 981,
  PAL_ENTRY = 4,
  PAL_GROUP = 16,
  MAX_SIDE = 32767,   // the bitmap's width and height are 16-bit
};

namespace {

// One output stride is enough room: only files of 8 bits or less pass through here, and their rows
// are no longer than the 8-bit output row that check_layout limits to this size.
alignas(4) uint8_t g_rows[BMP_MAX_STRIDE];   // file rows waiting to be converted
alignas(4) uint8_t g_out[BMP_WR_BUF_SIZE];   // rows waiting to be written

bool allowed_bpp(uint32_t bpp) { return bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32; }

// Rounds a row up to whole 32-bit words, in 64 bits so that the product cannot wrap. 5 pixels at 4
// bits are 20 bits, (20 + 31) / 32 = 1 word, so 4 bytes.
uint64_t row_bytes(uint64_t bpp, uint64_t width) { return (bpp * width + 31) / 32 * 4; }

// A short read counts as ERR_IO. The offset is a by-value copy, so the caller's own offset stays
// put whatever the call does with it.
int32_t read_at(int32_t h, void* buf, uint32_t n, int64_t ofst) {
  const int32_t r = fil_usr_read_ofst(h, buf, n, &ofst);
  return r == static_cast<int32_t>(n) ? ERR_OK : ERR_IO;
}

int32_t write_at(int32_t h, const void* buf, uint32_t n, int64_t ofst) {
  const int32_t r = fil_usr_write_ofst(h, buf, n, &ofst);
  return r == static_cast<int32_t>(n) ? ERR_OK : ERR_IO;
}

// Pixel i of a file row, packed from the most significant bit.
uint32_t get_file_px(const uint8_t* row, uint32_t bpp, uint32_t i) {
  if (bpp == 8) return row[i];
  const uint32_t bit = i * bpp;
  // At 4 bits pixel 0 is shifted by 8 - 4 - 0 = 4 and comes from the high half of the byte, pixel
  // 1 by 0 from the low half.
  return (row[bit >> 3] >> (8 - bpp - (bit & 7))) & ((1u << bpp) - 1);
}

// Writes pixel i without disturbing its neighbours in the byte; a value too large for the depth
// loses its upper bits.
void put_file_px(uint8_t* row, uint32_t bpp, uint32_t i, uint32_t v) {
  if (bpp == 8) {
    row[i] = static_cast<uint8_t>(v);
    return;
  }
  // 1 bit, pixel 10: byte 1, shift 8 - 1 - 2 = 5, mask 0x20.
  const uint32_t bit = i * bpp, shift = 8 - bpp - (bit & 7), mask = ((1u << bpp) - 1) << shift;
  row[bit >> 3] = static_cast<uint8_t>((row[bit >> 3] & ~mask) | ((v << shift) & mask));
}

// Pixel i of a bitmap row, packed from the least significant bit.
uint32_t get_bm_px(const uint8_t* row, uint32_t bpp, uint32_t i) {
  if (bpp == 8) return row[i];
  const uint32_t bit = i * bpp;
  // The shift grows with i, unlike in get_file_px: at 4 bits pixel 0 is the low half and pixel 1
  // the high half.
  return (row[bit >> 3] >> (bit & 7)) & ((1u << bpp) - 1);
}

// Reverses the order of the pixels within each byte of a row below 8 bits: a file row becomes
// a bitmap row and back.
void flip_px_order(uint8_t* row, uint32_t bpp, uint32_t n_bytes) {
  const uint32_t mask = (1u << bpp) - 1;
  for (uint32_t k = 0; k < n_bytes; ++k) {
    uint32_t in = row[k], out = 0;
    // At 2 bits 0x1B becomes 0xE4, at 4 bits 0x12 becomes 0x21. A second pass restores the byte,
    // which is why one routine would serve both directions.
    for (uint32_t bit = 0; bit < 8; bit += bpp) out |= ((in >> bit) & mask) << (8 - bpp - bit);
    row[k] = static_cast<uint8_t>(out);
  }
}

// Bytes of a row's pixels, without padding.
uint32_t px_bytes(uint32_t bpp, uint32_t width) { return (bpp * width + 7) / 8; }

// The checks of the headers before anything is decoded.
struct layout {
  // height is the plain row count; the sign of the header's height survives only in top_down.
  // out_bpp is the depth delivered to the caller.
  uint32_t file_bpp, out_bpp, width, height;
  bool top_down, mapped;
  // Both strides include the padding to 4 bytes.
  uint32_t file_row, out_row;
};

// Fills l only when it returns ERR_OK.
int32_t check_layout(const bmp_read_rqst& q, layout* l) {
  const uint8_t* in = q.info.b;
  const int32_t width = static_cast<int32_t>(utl_get_le32(in + BMP_WIDTH_OFS));
  const int32_t height = static_cast<int32_t>(utl_get_le32(in + BMP_HEIGHT_OFS));
  const uint32_t bpp = utl_get_le16(in + BMP_BPP_OFS);
  if (utl_get_le16(q.file.b + BMP_MAGIC_OFS) != BMP_MAGIC || utl_get_le32(in + BMP_INFO_SIZE_OFS) != BMP_INFO_SIZE)
    return ERR_INVAL;
  if (utl_get_le16(in + BMP_PLANES_OFS) != 1 || utl_get_le32(in + BMP_COMPR_OFS) != 0 || !allowed_bpp(bpp))
    return ERR_INVAL;
  // INT_MIN has no positive counterpart, so it must be refused before the negation below.
  if (width <= 0 || width > static_cast<int32_t>(MAX_SIDE) || height == 0 || height == INT_MIN) return ERR_INVAL;
  const uint32_t rows = height < 0 ? static_cast<uint32_t>(-height) : static_cast<uint32_t>(height);
  if (rows > MAX_SIDE) return ERR_INVAL;
  // A wanted depth of 0 means the file's own depth.
  const uint32_t out = q.want_bpp ? q.want_bpp : bpp;
  // Files below 24 bits are read at 8 bits (display palette indexes) or as stored; 24- and
  // 32-bit files only as stored.
  if (out != bpp && !(out == 8 && bpp < 24)) return ERR_INVAL;
  // 100 pixels of a 1-bit file read at 8 bits take 16 bytes per file row but 100 per output row.
  // The output stride is the larger one, so it is the one to limit.
  const uint64_t out_row = row_bytes(out, static_cast<uint32_t>(width));
  if (out_row > BMP_MAX_STRIDE) return ERR_INVAL;
  *l = {bpp, out, static_cast<uint32_t>(width), rows, height < 0, out == 8 && bpp < 24,
        static_cast<uint32_t>(row_bytes(bpp, static_cast<uint32_t>(width))), static_cast<uint32_t>(out_row)};
  return ERR_OK;
}

// File rows in chunks of whole rows, every pixel through the colour map into one byte.
int32_t decode_mapped(int32_t h, const bmp_read_rqst& q, const layout& l, int64_t ofst, uint8_t* pixels) {
  // At least 1, because a mapped file row is no longer than the output row, which has passed the
  // limit of BMP_MAX_STRIDE.
  const uint32_t per_chunk = BMP_MAX_STRIDE / l.file_row;
  for (uint32_t r = 0; r < l.height;) {
    const uint32_t n = l.height - r < per_chunk ? l.height - r : per_chunk;
    if (read_at(h, g_rows, n * l.file_row, ofst) != ERR_OK) return ERR_IO;
    ofst += static_cast<int64_t>(n) * l.file_row;
    // r advances here together with k, so the outer loop has no step of its own.
    for (uint32_t k = 0; k < n; ++k, ++r) {
      // A bottom-up file starts with the lowest row: with 3 rows, file rows 0, 1, 2 land in bitmap
      // rows 2, 1, 0.
      const uint32_t dst_row = l.top_down ? r : l.height - 1 - r;
      uint8_t* dst = pixels + static_cast<size_t>(dst_row) * l.out_row;
      const uint8_t* src = g_rows + static_cast<size_t>(k) * l.file_row;
      // Pixel values beyond the file's palette count find 0 in the map, since bmp_file_read clears
      // the whole request first.
      for (uint32_t i = 0; i < l.width; ++i) dst[i] = q.map[get_file_px(src, l.file_bpp, i)];
    }
  }
  return ERR_OK;
}

// Used when the stored depth is kept and is not 8. File row and output row then have the same
// length, so each row is read right into its place, padding included.
int32_t decode_straight(int32_t h, const layout& l, int64_t ofst, uint8_t* pixels) {
  for (uint32_t r = 0; r < l.height; ++r, ofst += l.file_row) {
    const uint32_t dst_row = l.top_down ? r : l.height - 1 - r;
    uint8_t* dst = pixels + static_cast<size_t>(dst_row) * l.out_row;
    if (read_at(h, dst, l.file_row, ofst) != ERR_OK) return ERR_IO;
    // The flip covers the padding bytes as well, which carry no pixels.
    if (l.out_bpp < 8) flip_px_order(dst, l.out_bpp, l.file_row);
  }
  return ERR_OK;
}

// A rejected layout or a small buffer clears *bm. A read error leaves *bm as it was, though the
// buffer may already hold some rows.
int32_t bmp_decode(int32_t h, bmp_read_rqst& q, GFX_bm* bm) {
  layout l{};
  if (check_layout(q, &l) != ERR_OK) {
    memset(bm, 0, sizeof *bm);
    return ERR_INVAL;
  }
  // The products are taken in 64 bits before they are compared with the buffer size.
  const uint64_t need_file = uint64_t{l.height} * l.file_row, need_out = uint64_t{l.height} * l.out_row;
  if (need_file > q.buf_size || need_out > q.buf_size) {
    UTL_rpt_err(SRC, LINE_SMALL_BUF, 0, "bitmap buffer too small");
    memset(bm, 0, sizeof *bm);
    return ERR_INVAL;
  }
  const int64_t ofst = utl_get_le32(q.file.b + BMP_PIXELS_OFS);
  // An 8-bit file takes the mapped path too, even when no depth was asked for, because its indexes
  // refer to its own palette and not to the display's.
  const int32_t r = l.mapped ? decode_mapped(h, q, l, ofst, q.buf) : decode_straight(h, l, ofst, q.buf);
  if (r != ERR_OK) return r;
  bm->pixels = q.buf;
  // The height is stored positive, which means top row first in memory; both decoders have already
  // put the rows in that order. MAX_SIDE keeps the casts in range.
  bm->height = static_cast<int16_t>(l.height);
  bm->width = static_cast<int16_t>(l.width);
  bm->bpp = static_cast<uint8_t>(l.out_bpp);
  bm->flags = 0;
  bm->stride = static_cast<uint16_t>(l.out_row);
  // An entry of a zip archive can be read in full and still fail its check. The result is then 1,
  // with *bm already filled in.
  if (fil_zip_is_hndl(h)) {
    uint32_t crc = 0;
    if (!fil_zip_verify_ent(h, &crc)) return 1;
  }
  return ERR_OK;
}

int32_t write_headers(int32_t h, const GFX_bm* bm, const uint8_t* pal, uint32_t pal_cnt, uint32_t file_bpp,
                      uint32_t file_row, uint32_t rows) {
  // The pixels start right behind the palette: 256 entries push them 1024 bytes past BMP_PAL_OFST.
  const uint32_t pixels = BMP_PAL_OFST + PAL_ENTRY * pal_cnt, image = rows * file_row;
  // Fields not set below, such as the compression, stay 0.
  uint8_t hdr[BMP_PAL_OFST] = {};
  utl_put_le16(hdr + BMP_MAGIC_OFS, BMP_MAGIC);
  utl_put_le32(hdr + BMP_FSIZE_OFS, pixels + image);
  utl_put_le32(hdr + BMP_PIXELS_OFS, pixels);
  uint8_t* in = hdr + BMP_FILE_HDR_SIZE;
  utl_put_le32(in + BMP_INFO_SIZE_OFS, BMP_INFO_SIZE);
  utl_put_le32(in + BMP_WIDTH_OFS, static_cast<uint32_t>(bm->width));
  // The sign goes into the file: a negative height marks rows stored top first, matching the row
  // order bmp_encode chooses.
  utl_put_le32(in + BMP_HEIGHT_OFS, static_cast<uint32_t>(static_cast<int32_t>(bm->height)));
  utl_put_le16(in + BMP_PLANES_OFS, 1);
  utl_put_le16(in + BMP_BPP_OFS, file_bpp);
  utl_put_le32(in + BMP_IMAGE_SIZE_OFS, image);
  utl_put_le32(in + BMP_COLORS_OFS, pal_cnt);
  utl_put_le32(in + BMP_IMPORTANT_OFS, pal_cnt);
  if (write_at(h, hdr, BMP_FILE_HDR_SIZE, 0) != ERR_OK) return ERR_IO;
  if (write_at(h, in, BMP_INFO_SIZE, BMP_FILE_HDR_SIZE) != ERR_OK) return ERR_IO;
  if (pal_cnt && write_at(h, pal, PAL_ENTRY * pal_cnt, BMP_PAL_OFST) != ERR_OK) return ERR_IO;
  return ERR_OK;
}

// A bitmap row written as it is: its pixel bytes, then the file row's zero padding.
int32_t write_row_straight(int32_t h, const uint8_t* src, uint32_t n_px_bytes, uint32_t file_row, int64_t ofst) {
  // Four zeros are enough, since rounding up to 4 bytes adds 3 at most: 5 pixel bytes make a row
  // of 8.
  static const uint8_t zeros[4] = {};
  if (write_at(h, src, n_px_bytes, ofst) != ERR_OK) return ERR_IO;
  if (file_row > n_px_bytes && write_at(h, zeros, file_row - n_px_bytes, ofst + n_px_bytes) != ERR_OK) return ERR_IO;
  return ERR_OK;
}

// Rows that need no change go straight from the bitmap to the file; converted rows are gathered in
// g_out and written in larger pieces.
int32_t bmp_encode(int32_t h, const GFX_bm* bm, const uint8_t* pal, uint32_t pal_cnt, const uint8_t* cmap,
                   uint32_t file_bpp) {
  const uint32_t rows = bm->height < 0 ? static_cast<uint32_t>(-bm->height) : static_cast<uint32_t>(bm->height);
  const uint32_t width = static_cast<uint32_t>(bm->width);
  const uint32_t file_row = static_cast<uint32_t>(row_bytes(file_bpp, width));
  // Rows below 8 bits change their bit order on the way to the file.
  const bool convert = bm->bpp != file_bpp || cmap || file_bpp < 8;
  // A converted row has to fit g_out whole. Checked before the headers are written, so a refusal
  // leaves the file alone.
  if (convert && file_row > BMP_WR_BUF_SIZE) return ERR_NOMEM;
  int32_t r = write_headers(h, bm, pal, pal_cnt, file_bpp, file_row, rows);
  if (r != ERR_OK) return r;
  // ofst stays the file position behind the last row handled, so the gathered bytes belong at ofst
  // - held.
  int64_t ofst = BMP_PAL_OFST + PAL_ENTRY * pal_cnt;
  uint32_t held = 0;   // bytes gathered in g_out
  for (uint32_t k = 0; k < rows; ++k) {
    // A positive height is written bottom row first, so source rows run backwards; a negative one
    // keeps the memory order.
    const uint32_t src_row = bm->height > 0 ? rows - 1 - k : k;
    const uint8_t* src = bm->pixels + static_cast<size_t>(src_row) * bm->stride;
    if (!convert) {
      if (held && write_at(h, g_out, held, ofst - held) != ERR_OK) return ERR_IO;
      held = 0;
      if (write_row_straight(h, src, px_bytes(file_bpp, width), file_row, ofst) != ERR_OK) return ERR_IO;
      ofst += file_row;
      continue;
    }
    if (held + file_row > BMP_WR_BUF_SIZE) {
      if (write_at(h, g_out, held, ofst - held) != ERR_OK) return ERR_IO;
      held = 0;
    }
    uint8_t* dst = g_out + held;
    // Clears the padding too, which the pixel loop does not reach.
    memset(dst, 0, file_row);
    for (uint32_t i = 0; i < width; ++i) {
      const uint32_t v = get_bm_px(src, bm->bpp, i);
      // Without a colour map the index keeps only the bits of the file's depth: 0x1F written at 4
      // bits becomes 0xF.
      put_file_px(dst, file_bpp, i, cmap ? cmap[v] : v);
    }
    held += file_row;
    ofst += file_row;
  }
  if (held && write_at(h, g_out, held, ofst - held) != ERR_OK) return ERR_IO;
  // An existing file may have been longer; its old tail is cut off here.
  return fil_usr_truncate(h, static_cast<uint32_t>(ofst), 0) == ERR_OK ? ERR_OK : ERR_IO;
}

}  // namespace

// A wrong signature or header size gives ERR_IO, just as a failed read does.
extern "C" int32_t bmp_read_hdrs(int32_t h, bmp_file_hdr* file, bmp_info_hdr* info) {
  if (!file || !info) return ERR_INVAL;
  if (read_at(h, file->b, BMP_FILE_HDR_SIZE, 0) != ERR_OK) return ERR_IO;
  if (read_at(h, info->b, BMP_INFO_SIZE, BMP_FILE_HDR_SIZE) != ERR_OK) return ERR_IO;
  if (utl_get_le32(info->b + BMP_INFO_SIZE_OFS) != BMP_INFO_SIZE) return ERR_IO;
  if (utl_get_le16(file->b + BMP_MAGIC_OFS) != BMP_MAGIC) return ERR_IO;
  return ERR_OK;
}

// A stored count of 0 stands for the full palette: 16 colours at 4 bits. From 24 bits up the
// result is 0 whatever the header says. A stored count is returned unchecked, so callers compare
// it with their room.
extern "C" uint32_t bmp_color_cnt(const bmp_info_hdr* info) {
  const uint32_t used = utl_get_le32(info->b + BMP_COLORS_OFS), bpp = utl_get_le16(info->b + BMP_BPP_OFS);
  if (bpp >= 24) return 0;
  return used ? used : 1u << bpp;
}

// first and count are in entries: first = 16 starts 64 bytes into the palette. The fixed start
// holds because bmp_read_hdrs accepts just one info header size.
extern "C" int32_t bmp_read_pal(int32_t h, const bmp_info_hdr*, uint8_t* out, uint32_t first, uint32_t count) {
  if (!out) return ERR_INVAL;
  return read_at(h, out, PAL_ENTRY * count, BMP_PAL_OFST + int64_t{PAL_ENTRY} * first);
}

extern "C" uint32_t hwm_get_dspl_pal(uint8_t* out, uint32_t count) { return hwm_usr_read_palette(out, count); }

// Smallest sum of squared differences wins. On a tie the lowest index stays, because only a
// smaller distance replaces it; a count of 0 gives 0.
extern "C" uint32_t hwm_nearest_color(uint32_t rgb, const uint8_t* pal, uint32_t count) {
  const int32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  uint32_t best = 0;
  int32_t best_d = INT32_MAX;
  for (uint32_t i = 0; i < count; ++i) {
    // Entries hold blue, green, red, then a fourth byte that is not compared, while rgb has red in
    // bits 16 to 23.
    const uint8_t* e = pal + PAL_ENTRY * i;
    const int32_t db = e[0] - b, dg = e[1] - g, dr = e[2] - r;
    // At most 3 * 255 * 255 = 195075, well within 32 bits.
    const int32_t d = db * db + dg * dg + dr * dr;
    if (d < best_d) {
      best_d = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

// Turns file colour numbers into display palette indexes. After an ERR_IO the map may be partly
// filled.
extern "C" int32_t bmp_map_pal(int32_t h, const bmp_info_hdr* info, uint8_t* map, uint32_t map_size) {
  if (!info || !map) return ERR_INVAL;
  const uint32_t n = bmp_color_cnt(info);
  if (n > map_size) return ERR_INVAL;
  uint8_t dspl[uint32_t{BMP_MAP_SIZE} * PAL_ENTRY];
  hwm_get_dspl_pal(dspl, BMP_MAP_SIZE);
  uint8_t group[PAL_GROUP * PAL_ENTRY];
  for (uint32_t first = 0; first < n; first += PAL_GROUP) {
    // 20 colours are read as a group of 16 and a group of 4.
    const uint32_t cnt = n - first < PAL_GROUP ? n - first : PAL_GROUP;
    if (bmp_read_pal(h, info, group, first, cnt) != ERR_OK) return ERR_IO;
    for (uint32_t k = 0; k < cnt; ++k) {
      const uint8_t* e = group + PAL_ENTRY * k;
      const uint32_t rgb = uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0];
      map[first + k] = static_cast<uint8_t>(hwm_nearest_color(rgb, dspl, BMP_MAP_SIZE));
    }
  }
  return ERR_OK;
}

// Only sets marks, so several bitmaps can be collected in one table. The caller clears it first
// and gives it room for every value of the bitmap's depth.
extern "C" void bmp_mark_used(const GFX_bm* bm, uint8_t* used) {
  if (!bm || !used || !bm->pixels || bm->bpp > 8) return;
  const uint32_t rows = bm->height < 0 ? static_cast<uint32_t>(-bm->height) : static_cast<uint32_t>(bm->height);
  for (uint32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < bm->width; ++x)
      used[get_bm_px(bm->pixels + static_cast<size_t>(y) * bm->stride, bm->bpp, static_cast<uint32_t>(x))] = 1;
}

// A null table counts as 0 colours, through the test in the loop condition.
extern "C" uint32_t bmp_count_used(const uint8_t* used) {
  uint32_t n = 0;
  for (uint32_t i = 0; used && i < BMP_MAP_SIZE; ++i) n += used[i] != 0;
  return n;
}

// On entry bm->pixels is the caller's buffer of buf_size bytes. Several failures clear *bm,
// pointer included, so the caller should keep its own copy.
extern "C" int32_t bmp_file_read(int32_t h, GFX_bm* bm, uint32_t buf_size, uint32_t want_bpp) {
  if (!bm || !bm->pixels) return ERR_INVAL;
  static bmp_read_rqst q;
  // The request is static and still holds the previous call's map and headers.
  memset(&q, 0, sizeof q);
  q.buf = bm->pixels;
  q.buf_size = buf_size;
  q.want_bpp = want_bpp;
  if (bmp_read_hdrs(h, &q.file, &q.info) != ERR_OK) {
    memset(bm, 0, sizeof *bm);
    return ERR_IO;
  }
  const uint32_t bpp = utl_get_le16(q.info.b + BMP_BPP_OFS);
  const uint32_t out = want_bpp ? want_bpp : bpp;
  // This must match the mapped condition in check_layout: the decoder reads the map in exactly
  // that case.
  if (bpp < 24 && out == 8) {
    const int32_t r = bmp_map_pal(h, &q.info, q.map, BMP_MAP_SIZE);
    if (r != ERR_OK) {
      memset(bm, 0, sizeof *bm);
      return r;
    }
    q.has_map = true;
  }
  return bmp_decode(h, q, bm);
}

extern "C" int32_t bmp_file_write(int32_t h, const GFX_bm* bm, const uint8_t* pal, uint32_t pal_cnt,
                                  const uint8_t* cmap, uint32_t file_bpp) {
  if (!bm || !bm->pixels || bm->width <= 0 || bm->height == 0 || !allowed_bpp(bm->bpp) || !allowed_bpp(file_bpp))
    return ERR_INVAL;
  if (pal_cnt > BMP_MAP_SIZE || (pal_cnt && !pal)) return ERR_INVAL;
  // The stride may be larger than the pixels need, but not smaller, or rows would overlap.
  if (bm->stride < px_bytes(bm->bpp, static_cast<uint32_t>(bm->width))) return ERR_INVAL;
  // Conversions pack palette indexes: only between depths of 8 bits or less.
  if ((bm->bpp != file_bpp || cmap) && (bm->bpp > 8 || file_bpp > 8)) return ERR_INVAL;
  return bmp_encode(h, bm, pal, pal_cnt, cmap, file_bpp);
}
