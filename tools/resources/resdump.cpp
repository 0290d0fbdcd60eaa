// resdump: renders every resource bitmap through its colour map (RGB of the library's map
// entries, transparent entries as clear pixels) and every font's glyphs to PNG files.
//
//   resdump <output dir>
// writes bitmap_NNN.png for bitmaps 0 to 257 and font_NN.png (glyphs 16 a row) for fonts 0 to 17.
#include <cstdio>
#include <string>
#include <vector>

#include "png_write.h"
#include "res_bank.h"
#include "res_data.h"

namespace {

// Assembles the value low byte first, so the result depends on neither the host's byte order nor
// the alignment of p.
uint16_t rd16(const uint8_t* p, int o) { return uint16_t(p[o] | p[o + 1] << 8); }
uint32_t rd32(const uint8_t* p, int o) { return uint32_t(rd16(p, o)) | uint32_t(rd16(p, o + 2)) << 16; }

bool dump_bitmap(const std::string& dir, int id) {
  const GFX_bm* b = BMP_get_bm_def(uint32_t(id));
  const uint32_t* map = res_map_rgb[res_bm_map_idx[id]];
  // The zero fill makes each pixel transparent black, so entries that are not drawn need no write
  // below.
  std::vector<uint8_t> px(size_t(b->width) * b->height * 4, 0);
  for (int y = 0; y < b->height; ++y)
    for (int x = 0; x < b->width; ++x) {
      int bit = x * b->bpp;
      // Pixels are packed from the low bits up, and resgen accepts only depths 1, 2, 4 and 8, so
      // none straddles two bytes. At 2 bits, x = 5 gives bit 10: byte 1, shifted right by 2,
      // masked with 3.
      uint32_t v = (b->pixels[size_t(y) * b->stride + bit / 8] >> (bit % 8)) & ((1u << b->bpp) - 1);
      uint32_t c = map[v];
      uint8_t* o = &px[(size_t(y) * b->width + x) * 4];
      if (c != 0xFFFFFFFFu) {
        o[0] = uint8_t(c >> 16);
        o[1] = uint8_t(c >> 8);
        o[2] = uint8_t(c);
        o[3] = 255;
      }
    }
  char name[32];
  std::snprintf(name, sizeof name, "/bitmap_%03d.png", id);
  return png_write_rgba(dir + name, b->width, b->height, px);
}

// Bresenham walk with both end points inked. Points outside the picture are skipped while the walk
// goes on, and only alpha is set, so strokes come out black.
void line(std::vector<uint8_t>& px, int w, int h, int x0, int y0, int x1, int y1) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, e = dx + dy;
  for (int guard = 0; guard < 10000; ++guard) {
    if (x0 >= 0 && y0 >= 0 && x0 < w && y0 < h) px[(size_t(y0) * w + x0) * 4 + 3] = 255;
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * e;
    if (e2 >= dy) { e += dy; x0 += sx; }
    if (e2 <= dx) { e += dx; y0 += sy; }
  }
}

bool dump_font(const std::string& dir, int id) {
  const uint8_t* f = FNT_get_fnt_hdr(uint32_t(id));
  const int cell = rd16(f, 22), count = rd16(f, 32), first = f[34];
  const uint8_t* area = f + rd32(f, 16);
  // Cells are placed by character code, not by glyph index, so codes below first leave blank
  // cells. With first 32 and count 95, (32 + 95 + 15) / 16 gives 8 rows.
  const int box_w = cell * 2, box_h = cell + 4, cols = 16, rows = (first + count + 15) / 16;
  const int w = cols * box_w, h = rows * box_h;
  std::vector<uint8_t> px(size_t(w) * h * 4, 0);
  for (int code = first; code < first + count; ++code) {
    const uint8_t* e = f + 36 + 4 * (code - first);
    // The glyph's offset into the area has 24 bits: a 16-bit low part, then byte 2 as the high
    // part. Byte 3 is the advance.
    const uint8_t* g = area + (rd16(e, 0) | uint32_t(e[2]) << 16);
    const int adv = e[3], x0 = (code % cols) * box_w, y0 = (code / cols) * box_h;
    if (f[3] & 3) {  // stroke words from the glyph's origin on the baseline
      int u = 0, v = 0, cx = x0, cy = y0 + rd16(f, 24);
      for (int k = 0; k < 500; ++k) {
        uint16_t wd = uint16_t(g[2 * k] | g[2 * k + 1] << 8);
        // Sign-extends a 7-bit step: 0x7F becomes 0xFE, which is -2 as int8_t, and the shift back
        // gives -1.
        u += int8_t(uint8_t((wd & 0x7F) << 1)) >> 1;
        v += int8_t(uint8_t(((wd >> 8) & 0x7F) << 1)) >> 1;
        // The sums stay at full scale and are halved only here, so rounding does not build up from
        // step to step.
        int nx = x0 + u / 2, ny = y0 + rd16(f, 24) / 2 + v / 2;
        if (!(wd & 0x80)) line(px, w, h, cx, cy, nx, ny);
        cx = nx;
        cy = ny;
        // Bit 15 marks a glyph's last word, which is still drawn before the loop ends.
        if (wd & 0x8000) break;
      }
      continue;
    }
    const int bpr = (adv + 7) / 8;
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < adv && x < box_w; ++x)
        if (g[y * bpr + x / 8] >> (x % 8) & 1) px[(size_t(y0 + y) * w + x0 + x) * 4 + 3] = 255;
    for (int x = 0; x < adv && x < box_w; ++x) {  // the advance as a grey rule under the cell
      uint8_t* o = &px[(size_t(y0 + cell + 1) * w + x0 + x) * 4];
      o[0] = o[1] = o[2] = 128;
      o[3] = 255;
    }
  }
  char name[32];
  std::snprintf(name, sizeof name, "/font_%02d.png", id);
  return png_write_rgba(dir + name, w, h, px);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: resdump <output dir>\n");
    return 2;
  }
  int bad = 0;
  // A failed picture is counted and the run goes on, so one bad file does not hold back the rest.
  for (int i = 0; i < RES_BM_CNT; ++i) bad += !dump_bitmap(argv[1], i);
  for (int i = 0; i < RES_FNT_CNT; ++i) bad += !dump_font(argv[1], i);
  if (bad) std::fprintf(stderr, "resdump: %d files not written\n", bad);
  return bad ? 1 : 0;
}
