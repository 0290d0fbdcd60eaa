// Texture fonts: the glyphs of a resource raster font placed into a 512 x 128 alpha atlas that
// is uploaded as a texture with its mipmaps, and the font record of each glyph's place in it.
#include <cstring>

#include "gdi_usr.h"
#include "gdi_usr_util.h"
#include "res_bank.h"
#include "utl_bytes.h"

namespace {

// The resource font record's fields.
constexpr int OFS_AREA = 16, OFS_CELL = 22, OFS_ASCENT = 24, OFS_LEADING = 26, OFS_COUNT = 32, OFS_FIRST = 34,
              OFS_GLYPHS = 36;
constexpr int32_t CAP_HEIGHTS[GDI_USR_FNT_CNT] = {7, 9, 12, 13, 15, 18, 23};
constexpr uint32_t PICK_CODE_PAGE = 0, PICK_STYLE = 2;
constexpr float ATLAS_W = GDI_USR_FNT_ATLAS_W, ATLAS_H = GDI_USR_FNT_ATLAS_H;

alignas(8) uint8_t g_atlas[GDI_USR_FNT_ATLAS_W * GDI_USR_FNT_ATLAS_H];

// Set bits of a glyph's rows (least significant bit first) become 255 at (x, y) of the atlas.
void put_glyph(const uint8_t* rows, int32_t adv, int32_t h, int32_t x, int32_t y) {
  const int32_t bpr = (adv + 7) / 8;
  for (int32_t r = 0; r < h && y + r < GDI_USR_FNT_ATLAS_H; ++r)
    for (int32_t k = 0; k < adv && x + k < GDI_USR_FNT_ATLAS_W; ++k)
      if ((rows[r * bpr + (k >> 3)] >> (k & 7)) & 1) g_atlas[(y + r) * GDI_USR_FNT_ATLAS_W + x + k] = 255;
}

}  // namespace

extern "C" void gdi_usr_build_tex_font(uint32_t font, gdi_usr_fnt_rec* rec) {
  if (font >= GDI_USR_FNT_CNT || !rec) return;
  const uint8_t* f = FNT_get_fnt_hdr(FNT_pick_font(PICK_CODE_PAGE, CAP_HEIGHTS[font], PICK_STYLE));
  if (!f) return;
  memset(rec, 0, sizeof *rec);
  memset(g_atlas, 0, sizeof g_atlas);
  const int32_t h = utl_get_le16(f + OFS_CELL);
  const int32_t lead = utl_get_le16(f + OFS_LEADING);
  const int32_t cap = utl_get_le16(f + OFS_ASCENT) - lead;
  const uint32_t first = f[OFS_FIRST], count = utl_get_le16(f + OFS_COUNT);
  const uint8_t* area = f + utl_get_le32(f + OFS_AREA);
  int32_t x = 0, y = 0;
  for (uint32_t i = 0; i < count && first + i < 256; ++i) {
    const uint8_t* e = f + OFS_GLYPHS + 4 * i;
    const int32_t w = e[3];
    const uint32_t off = utl_get_le16(e) | static_cast<uint32_t>(e[2]) << 16;
    if (x + w > GDI_USR_FNT_ATLAS_W) {
      x = 0;
      y += h;
    }
    put_glyph(area + off, w, h, x, y);
    gdi_usr_fnt_glyph& g = rec->glyph[first + i];
    g.left = (static_cast<float>(x) - 0.5f) / ATLAS_W;
    g.right = (static_cast<float>(x + w) - 0.5f) / ATLAS_W;
    g.top = static_cast<float>(y) / ATLAS_H;
    g.bottom = static_cast<float>(y + h) / ATLAS_H;
    g.advance = static_cast<float>(w);
    x += w;
  }
  if (cap > 0) {
    rec->top_ext = static_cast<float>(lead) / cap;
    rec->bot_ext = static_cast<float>(h - lead) / cap;
    rec->width_factor = 1.0f / cap;
  }
  int32_t id = 0;
  gdi_usr_gen_textures(1, &id);
  rec->tex_id = static_cast<float>(id);
  gdi_usr_bind_texture(GDI_USR_TEX_TARGET, static_cast<uint32_t>(id));
  gdi_usr_tex_parameteri(GDI_USR_TEX_TARGET, GDI_TEXTURE_WRAP_S, GDI_REPEAT);
  gdi_usr_tex_parameteri(GDI_USR_TEX_TARGET, GDI_TEXTURE_WRAP_T, GDI_REPEAT);
  gdi_usr_tex_parameteri(GDI_USR_TEX_TARGET, GDI_TEXTURE_MAG_FILTER, GDI_LINEAR);
  gdi_usr_tex_parameteri(GDI_USR_TEX_TARGET, GDI_TEXTURE_MIN_FILTER, GDI_LINEAR_MIPMAP_LINEAR);
  gdi_usr_upload_mipmaps(GDI_USR_TEX_TARGET, GDI_USR_TEX_FMT_ALPHA8, GDI_USR_FNT_ATLAS_W, GDI_USR_FNT_ATLAS_H,
                         GDI_USR_TEX_FMT_ALPHA8, GDI_USR_TEX_TYPE, g_atlas);
}

extern "C" void gdi_usr_util_fnt_tex(uint32_t font, gdi_usr_fnt_rec* rec) { gdi_usr_build_tex_font(font, rec); }
