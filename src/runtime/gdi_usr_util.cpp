// Textures on the task side: uploads with every mipmap level, 32-bit TGA pictures from the
// protected system-files archive, and the two halves of the splash picture from the splash
// archive. The buffers are static and belong to the one task that loads textures.
#include "gdi_usr_util.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fil_usr.h"
#include "fil_zip_usr.h"
#include "gdi_usr.h"
#include "iop_arfrm_cnfg.h"
#include "mem_usr_share.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

static const char SRC[] = "gdi_usr_util";

extern "C" {
const char GDI_USR_SYS_ARCH[] = "/mnt/sys_nand0/sys_files.tkz";
const char GDI_USR_SPLSH_ARCH[] = "/mnt/sys_nand0/splsh_scrn.zip";
const char GDI_USR_SPLSH_TOP[] = "splsh_scrn_top";
const char GDI_USR_SPLSH_BOT[] = "splsh_scrn_bot";
}

enum : uint32_t {
  ERR_ADDR_MIN = 0xFFFFFFC4u,   // a slot from here up holds an error code, not a mapping
  LINE_SPLSH_RLE = 898,
  TGA_TYPE_RAW = 2,
  TGA_TYPE_RLE = 10,
  TGA_BPP = 32,
  TGA_PIXEL = 4,
  SEEK_CUR_ = 1,
  SPLSH_BOT_BYTES = GDI_USR_SPLSH_W * GDI_USR_SPLSH_BOT_ROWS * TGA_PIXEL,   // 262,144
  SPLSH_TOP_BYTES = GDI_USR_SPLSH_W * GDI_USR_SPLSH_TOP_ROWS * TGA_PIXEL,   // 1,048,576
};
static_assert(static_cast<uint32_t>(SPLSH_TOP_BYTES) == static_cast<uint32_t>(GDI_USR_SPLSH_BUF_SIZE));

static const char SPLSH_RLE_TEXT[] = "Compressed splash screen TGA file is currently NOT supported";

alignas(8) static uint8_t g_mip[GDI_USR_TEX_MAX_BYTES];     // levels 1 and below
alignas(8) static uint8_t g_image[GDI_USR_TEX_MAX_BYTES];   // a TGA picture's pixels
alignas(8) static uint8_t g_splash[GDI_USR_SPLSH_BUF_SIZE];

// ---- mipmaps ----

static int32_t bytes_per_pixel(int32_t format) {
  if (format == GDI_USR_TEX_FMT_ALPHA8) return 1;
  if (format == GDI_USR_TEX_FMT_RGBA8) return 4;
  return 0;
}

// The average of four bytes, rounded down.
static inline uint8_t avg4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return static_cast<uint8_t>((a + b + c + d) >> 2);
}

// One row of the next level from two rows of a level whose sides are both above 1, with the
// pixel size fixed so that the channel loop unrolls.
template <int32_t BPP>
static void halve_rows(const uint8_t* r0, const uint8_t* r1, int32_t nw, uint8_t* o) {
  for (int32_t x = 0; x < nw; ++x, r0 += 2 * BPP, r1 += 2 * BPP, o += BPP)
    for (int32_t k = 0; k < BPP; ++k) o[k] = avg4(r0[k], r0[BPP + k], r1[k], r1[BPP + k]);
}

#if defined(__SSE2__)
// Four-byte pixels, four of the next level a step: both rows' pixel pairs summed in 16 bits a
// channel, then each pair's halves added, shifted and packed back. The result of a step is
// stored after its 32 source bytes of each row are loaded, and it lands at or before them, so
// the rows may be the output's own storage.
template <>
void halve_rows<4>(const uint8_t* r0, const uint8_t* r1, int32_t nw, uint8_t* o) {
  const __m128i zero = _mm_setzero_si128();
  int32_t x = 0;
  for (; x + 4 <= nw; x += 4, r0 += 32, r1 += 32, o += 16) {
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 16));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 16));
    // Source pixels 0-1, 2-3, 4-5, 6-7, each as eight 16-bit channels, both rows added.
    const __m128i s01 = _mm_add_epi16(_mm_unpacklo_epi8(a0, zero), _mm_unpacklo_epi8(b0, zero));
    const __m128i s23 = _mm_add_epi16(_mm_unpackhi_epi8(a0, zero), _mm_unpackhi_epi8(b0, zero));
    const __m128i s45 = _mm_add_epi16(_mm_unpacklo_epi8(a1, zero), _mm_unpacklo_epi8(b1, zero));
    const __m128i s67 = _mm_add_epi16(_mm_unpackhi_epi8(a1, zero), _mm_unpackhi_epi8(b1, zero));
    // Each register's two pixels added: the low half holds one output pixel's sums.
    const __m128i q0 = _mm_add_epi16(s01, _mm_shuffle_epi32(s01, 0x4E));
    const __m128i q1 = _mm_add_epi16(s23, _mm_shuffle_epi32(s23, 0x4E));
    const __m128i q2 = _mm_add_epi16(s45, _mm_shuffle_epi32(s45, 0x4E));
    const __m128i q3 = _mm_add_epi16(s67, _mm_shuffle_epi32(s67, 0x4E));
    const __m128i lo = _mm_srli_epi16(_mm_unpacklo_epi64(q0, q1), 2);
    const __m128i hi = _mm_srli_epi16(_mm_unpacklo_epi64(q2, q3), 2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(lo, hi));
  }
  for (; x < nw; ++x, r0 += 8, r1 += 8, o += 4)
    for (int32_t k = 0; k < 4; ++k) o[k] = avg4(r0[k], r0[4 + k], r1[k], r1[4 + k]);
}
#endif

// The next level of a w x h image into dst (which may be src itself): every channel the
// average of a 2 x 2 block, the last row or column repeated where a side is odd or 1.
static void halve_general(const uint8_t* src, int32_t w, int32_t h, int32_t bpp, uint8_t* dst) {
  const int32_t nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
  for (int32_t y = 0; y < nh; ++y) {
    const int32_t y0 = h > 1 ? 2 * y : 0, y1 = h > 1 ? 2 * y + 1 : 0;
    for (int32_t x = 0; x < nw; ++x) {
      const int32_t x0 = w > 1 ? 2 * x : 0, x1 = w > 1 ? 2 * x + 1 : 0;
      const uint8_t* a = src + (static_cast<size_t>(y0) * w + x0) * bpp;
      const uint8_t* b = src + (static_cast<size_t>(y0) * w + x1) * bpp;
      const uint8_t* c = src + (static_cast<size_t>(y1) * w + x0) * bpp;
      const uint8_t* d = src + (static_cast<size_t>(y1) * w + x1) * bpp;
      uint8_t* o = dst + (static_cast<size_t>(y) * nw + x) * bpp;
      for (int32_t k = 0; k < bpp; ++k) o[k] = avg4(a[k], b[k], c[k], d[k]);
    }
  }
}

// The next level: row pairs at a time where both sides are above 1 (every level of a texture
// but its last ones), the general walk otherwise. Row y of the result is written only after
// rows 2y and 2y+1 are read, so dst may be src.
static void halve(const uint8_t* src, int32_t w, int32_t h, int32_t bpp, uint8_t* dst) {
  if (w < 2 || h < 2 || (bpp != 1 && bpp != 4)) {
    halve_general(src, w, h, bpp, dst);
    return;
  }
  const int32_t nw = w / 2, nh = h / 2;
  const size_t row = static_cast<size_t>(w) * bpp, out_row = static_cast<size_t>(nw) * bpp;
  for (int32_t y = 0; y < nh; ++y) {
    const uint8_t* r0 = src + 2 * y * row;
    if (bpp == 4)
      halve_rows<4>(r0, r0 + row, nw, dst + y * out_row);
    else
      halve_rows<1>(r0, r0 + row, nw, dst + y * out_row);
  }
}

// Whether an upload of a picture of this format and size is taken: a known format, sides of 1 to
// 2048, and a first mip level that fits its buffer.
static bool upload_takes(int32_t format, int32_t width, int32_t height) {
  const int32_t bpp = bytes_per_pixel(format);
  if (!bpp || width <= 0 || height <= 0 || width > GDI_USR_TEX_MAX_SIDE || height > GDI_USR_TEX_MAX_SIDE) return false;
  return static_cast<int64_t>(width / 2) * (height / 2) * bpp <= GDI_USR_TEX_MAX_BYTES;
}

extern "C" void gdi_usr_upload_mipmaps(int32_t target, int32_t internal_format, int32_t width, int32_t height,
                                       int32_t format, int32_t type, const void* pixels) {
  if (!pixels || !upload_takes(format, width, height)) return;
  const int32_t bpp = bytes_per_pixel(format);
  gdi_usr_tex_image_2d(target, 0, internal_format, width, height, format, type, pixels);
  const uint8_t* src = static_cast<const uint8_t*>(pixels);
  int32_t w = width, h = height;
  for (int32_t level = 1; w > 1 || h > 1; ++level) {
    halve(src, w, h, bpp, g_mip);
    src = g_mip;
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
    gdi_usr_tex_image_2d(target, level, internal_format, w, h, format, type, g_mip);
  }
}

extern "C" void gdi_usr_util_tex_image(int32_t target, int32_t internal_format, int32_t width, int32_t height,
                                       int32_t format, int32_t type, const void* pixels) {
  gdi_usr_upload_mipmaps(target, internal_format, width, height, format, type, pixels);
}

// ---- TGA pictures ----

namespace {

struct tga_hdr {
  uint8_t id_len, cmap_type, type;
  uint16_t width, height;
  uint8_t bpp;
};

tga_hdr parse_hdr(const uint8_t* b) {
  return {b[0], b[1], b[2], utl_get_le16(b + 12), utl_get_le16(b + 14), b[16]};
}

// An open member and its archive, closed together.
struct open_member {
  fil_zip_arch arch;
  int32_t h = 0;
  open_member(const char* path, const char* password, const char* name) {
    h = fil_zip_open_member(path, password, name, &arch);
  }
  bool ok() const { return fil_zip_is_hndl(h); }
  ~open_member() {
    if (!ok()) return;
    fil_usr_close(h);
    fil_zip_close(&arch);
  }
  bool read_all(void* buf, uint32_t n) const { return fil_usr_read(h, buf, n) == static_cast<int32_t>(n); }
};

// Run-length packets until the picture's pixels are filled; a packet that runs past the last
// pixel is cut there. False on a short read.
bool read_rle(const open_member& m, uint8_t* out, uint32_t pixels) {
  uint32_t done = 0;
  while (done < pixels) {
    uint8_t packet = 0;
    if (!m.read_all(&packet, 1)) return false;
    uint32_t n = (packet & 0x7Fu) + 1;
    if (n > pixels - done) n = pixels - done;
    uint8_t* o = out + static_cast<size_t>(done) * TGA_PIXEL;
    if (packet & 0x80) {
      uint8_t px[TGA_PIXEL];
      if (!m.read_all(px, TGA_PIXEL)) return false;
      for (uint32_t i = 0; i < n; ++i) memcpy(o + i * TGA_PIXEL, px, TGA_PIXEL);
    } else if (!m.read_all(o, n * TGA_PIXEL)) {
      return false;
    }
    done += n;
  }
  return true;
}

}  // namespace

extern "C" bool gdi_usr_tga_load(const char* entry) {
  if (!entry || !fil_usr_exists(GDI_USR_SYS_ARCH)) return false;
  open_member m(GDI_USR_SYS_ARCH, fil_zip_sys_files_password(), entry);
  if (!m.ok()) return false;
  uint8_t raw[GDI_USR_TGA_HDR_SIZE];
  if (!m.read_all(raw, sizeof raw)) return false;
  const tga_hdr t = parse_hdr(raw);
  if (t.id_len || t.cmap_type || t.bpp != TGA_BPP || (t.type != TGA_TYPE_RAW && t.type != TGA_TYPE_RLE)) return false;
  const uint64_t bytes = static_cast<uint64_t>(t.width) * t.height * TGA_PIXEL;
  if (!bytes || bytes > GDI_USR_TEX_MAX_BYTES || !upload_takes(GDI_USR_TEX_FMT_RGBA8, t.width, t.height)) return false;
  bool read = t.type == TGA_TYPE_RAW ? m.read_all(g_image, static_cast<uint32_t>(bytes))
                                     : read_rle(m, g_image, static_cast<uint32_t>(t.width) * t.height);
  if (!read) return false;
  gdi_usr_upload_mipmaps(GDI_USR_TEX_TARGET, GDI_USR_TEX_FMT_RGBA8, t.width, t.height, GDI_USR_TEX_FMT_RGBA8,
                         GDI_USR_TEX_TYPE, g_image);
  return true;
}

extern "C" bool gdi_usr_util_load_tex(const char* entry) { return gdi_usr_tga_load(entry); }

// Every load closes what it opened, so only the texture store's slot is left to clear.
extern "C" void gdi_usr_tga_reset(void) {
  void* data = cdp_mngr_intf_data;
  if (data && reinterpret_cast<uintptr_t>(data) < ERR_ADDR_MIN) mem_usr_share_unmap(&cdp_mngr_intf_desc, data);
  cdp_mngr_intf_data = nullptr;
}

// ---- the splash picture ----

extern "C" bool gdi_usr_util_load_splash(const char* row_name) {
  const bool top = row_name && strcmp(row_name, GDI_USR_SPLSH_TOP) == 0;
  if (!top && !(row_name && strcmp(row_name, GDI_USR_SPLSH_BOT) == 0)) return false;
  char member[IOP_ARFRM_CNFG_SPLSH_SIZE + 1];
  if (!iop_arfrm_cnfg_splash_name(member)) return false;
  open_member m(GDI_USR_SPLSH_ARCH, fil_zip_splash_password(), member);
  if (!m.ok()) return false;
  uint8_t raw[GDI_USR_TGA_HDR_SIZE];
  if (!m.read_all(raw, sizeof raw)) return false;
  const tga_hdr t = parse_hdr(raw);
  if (t.id_len || t.cmap_type || t.bpp != TGA_BPP || (t.type != TGA_TYPE_RAW && t.type != TGA_TYPE_RLE) ||
      t.width != GDI_USR_SPLSH_W || t.height != GDI_USR_SPLSH_H)
    return false;
  if (t.type == TGA_TYPE_RLE) {
    UTL_rpt_err(SRC, LINE_SPLSH_RLE, 0, SPLSH_RLE_TEXT);
    return false;
  }
  uint32_t want = SPLSH_BOT_BYTES;
  int32_t rows = GDI_USR_SPLSH_BOT_ROWS;
  if (top) {
    if (fil_usr_seek(m.h, static_cast<int32_t>(SPLSH_BOT_BYTES), SEEK_CUR_) < 0) return false;
    want = SPLSH_TOP_BYTES;
    rows = GDI_USR_SPLSH_TOP_ROWS;
  }
  if (!m.read_all(g_splash, want)) return false;
  gdi_usr_util_tex_image(GDI_USR_TEX_TARGET, GDI_USR_TEX_FMT_RGBA8, GDI_USR_SPLSH_W, rows, GDI_USR_TEX_FMT_RGBA8,
                         GDI_USR_TEX_TYPE, g_splash);
  return true;
}

