// Texture fonts: the glyphs of a resource raster font placed into a 512 x 128 alpha atlas that
// is uploaded as a texture with its mipmaps, and the font record of each glyph's place in it;
// the display manager's texture entries and fonts looked up in its store, and texts drawn down
// the screen and measured with them.
//
// The resource glyphs carry their ink up to both edges and leave the gap between characters to
// the font's spacing, which the raster text adds. Here each glyph's cell in the atlas is its
// width plus that spacing, blank on the right, and the advance takes the spacing too: texture
// text then keeps the raster text's gaps, and the filtered samples at a character's edges (the
// texture rectangle starts half a texel to the left) meet blank texels instead of the ink of
// the glyph beside it in the atlas. A blank row between the atlas's rows does the same for
// the glyphs above and below.
#include <cctype>
#include <cstring>

#include "gdi_usr.h"
#include "gdi_usr_util.h"
#include "mem_usr_share.h"
#include "res_bank.h"
#include "sys_usr_ftr.h"
#include "utl_bytes.h"

namespace {

// The resource font record's fields.
constexpr int OFS_AREA = 16, OFS_CELL = 22, OFS_ASCENT = 24, OFS_LEADING = 26, OFS_SPACING = 28, OFS_COUNT = 32,
              OFS_FIRST = 34, OFS_GLYPHS = 36;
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

// Glyphs that found no room in the atlas (the largest fonts' last codes) take the texture
// rectangle of the blank space character, so that they draw nothing rather than what lies at
// the wrapped-round coordinates; they keep their own advance.
void blank_unplaced(gdi_usr_fnt_rec* rec, uint32_t first, uint32_t count) {
  const gdi_usr_fnt_glyph blank = rec->glyph[' '];
  for (uint32_t c = first; c < first + count && c < 256; ++c) {
    gdi_usr_fnt_glyph& g = rec->glyph[c];
    if (g.left == 0 && g.right == 0 && g.top == 0 && g.bottom == 0) {
      g.left = blank.left;
      g.right = blank.right;
      g.top = blank.top;
      g.bottom = blank.bottom;
    }
  }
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
  const int32_t space = utl_get_le16(f + OFS_SPACING);
  const int32_t gap = space > 0 ? space : 1;   // blank columns after each glyph's ink
  int32_t x = 0, y = 0;
  for (uint32_t i = 0; i < count && first + i < 256; ++i) {
    const uint8_t* e = f + OFS_GLYPHS + 4 * i;
    const int32_t w = e[3];
    const uint32_t off = utl_get_le16(e) | static_cast<uint32_t>(e[2]) << 16;
    if (x + w + gap > GDI_USR_FNT_ATLAS_W) {
      x = 0;
      y += h + 1;
    }
    gdi_usr_fnt_glyph& g = rec->glyph[first + i];
    g.advance = static_cast<float>(w + space);
    if (y + h > GDI_USR_FNT_ATLAS_H) continue;   // no room left: the glyph is drawn blank
    put_glyph(area + off, w, h, x, y);
    g.left = (static_cast<float>(x) - 0.5f) / ATLAS_W;
    g.right = (static_cast<float>(x + w + space) - 0.5f) / ATLAS_W;
    g.top = static_cast<float>(y) / ATLAS_H;
    g.bottom = static_cast<float>(y + h) / ATLAS_H;
    x += w + gap;
  }
  blank_unplaced(rec, first, count);
  if (cap > 0) {
    rec->top_ext = static_cast<float>(lead) / cap;
    rec->bot_ext = static_cast<float>(h - lead) / cap;
    rec->width_factor = 1.0f / cap;
  }
  int32_t id = 0;
  gdi_usr_gen_textures(1, &id);
  rec->tex_id = static_cast<uint32_t>(id);
  gdi_usr_bind_texture(GDI_USR_TEX_TARGET, static_cast<uint32_t>(id));
  gdi_usr_tex_parameteri(GDI_USR_TEX_TARGET, GDI_TEXTURE_WRAP_S, GDI_REPEAT);
  gdi_usr_tex_parameteri(GDI_USR_TEX_TARGET, GDI_TEXTURE_WRAP_T, GDI_REPEAT);
  gdi_usr_tex_parameteri(GDI_USR_TEX_TARGET, GDI_TEXTURE_MAG_FILTER, GDI_LINEAR);
  gdi_usr_tex_parameteri(GDI_USR_TEX_TARGET, GDI_TEXTURE_MIN_FILTER, GDI_LINEAR_MIPMAP_LINEAR);
  gdi_usr_upload_mipmaps(GDI_USR_TEX_TARGET, GDI_USR_TEX_FMT_ALPHA8, GDI_USR_FNT_ATLAS_W, GDI_USR_FNT_ATLAS_H,
                         GDI_USR_TEX_FMT_ALPHA8, GDI_USR_TEX_TYPE, g_atlas);
}

extern "C" void gdi_usr_util_fnt_tex(uint32_t font, gdi_usr_fnt_rec* rec) { gdi_usr_build_tex_font(font, rec); }

// ---- the display manager's store ----

extern "C" const uint8_t* gdi_usr_get_tex_rec(uint32_t index) {
  if (index >= GDI_USR_TEX_REC_CNT || !cdp_mngr_intf_attach()) return nullptr;
  return static_cast<const uint8_t*>(cdp_mngr_intf_data) + index * GDI_USR_TEX_REC_SIZE;
}

extern "C" const gdi_usr_fnt_rec* cdp_tex_get_font(uint32_t index) {
  if (index >= GDI_USR_FNT_CNT || !cdp_mngr_intf_attach()) return nullptr;
  return reinterpret_cast<const gdi_usr_fnt_rec*>(static_cast<const uint8_t*>(cdp_mngr_intf_data) +
                                                  GDI_USR_FNT_STORE_OFST + index * GDI_USR_FNT_REC_SIZE);
}

extern "C" const uint8_t* gdi_tbl_get_tex(uint32_t index) { return gdi_usr_get_tex_rec(index); }
extern "C" const gdi_usr_fnt_rec* gdi_tbl_get_tex_fnt(uint32_t index) { return cdp_tex_get_font(index); }

namespace {

// Four vertices {x, y, z, texture x, texture y} per character.
struct tex_vertex {
  float x, y, z, u, v;
};
tex_vertex g_verts[GDI_USR_TEX_VERT_MAX * 4];

// The selection word's slashed-zero rule for this text: 00 always, 10 unless the text holds both
// letters and digits, 01 and 11 never.
bool zeros_slashed(uint32_t sel, const char* text) {
  const uint32_t rule = sel >> 30;
  if (rule & 1) return false;
  if (rule == 0) return true;
  bool letters = false, digits = false;
  for (const char* c = text; *c; ++c) {
    letters |= isalpha(static_cast<unsigned char>(*c)) != 0;
    digits |= isdigit(static_cast<unsigned char>(*c)) != 0;
  }
  return !(letters && digits);
}

float line_height(const gdi_usr_fnt_rec& f, float scale) { return (f.top_ext + f.bot_ext) * scale; }

}  // namespace

extern "C" float cdp_tex_draw_str_vert(uint32_t sel, const char* text, float x, float y, float scale) {
  const gdi_usr_fnt_rec* f = cdp_tex_get_font(sel & 0x3FFFFFFFu);
  if (!f || !text) return y;
  const bool slash = zeros_slashed(sel, text);
  const float step = line_height(*f, scale);
  uint32_t n = 0;
  for (const char* c = text; *c && n < GDI_USR_TEX_VERT_MAX; ++c, ++n) {
    uint8_t code = static_cast<uint8_t>(*c);
    if (code == '0' && slash) {
      uint8_t on = 0;
      if (sys_usr_ftr_get(GDI_USR_SLASH_ZERO_ITEM, &on) == 0 && on) code = GDI_USR_SLASHED_ZERO;
    }
    const gdi_usr_fnt_glyph& g = f->glyph[code];
    const float a = scale * g.advance * f->width_factor;
    const float top = y - f->top_ext * scale, bottom = y + f->bot_ext * scale;
    tex_vertex* v = g_verts + 4 * n;
    v[0] = {x, top, 0, g.left, g.top};
    v[1] = {x + a, top, 0, g.right, g.top};
    v[2] = {x + a, bottom, 0, g.right, g.bottom};
    v[3] = {x, bottom, 0, g.left, g.bottom};
    y += step;
  }
  gdi_usr_enable(GDI_TEXTURE_2D);
  gdi_usr_bind_texture(GDI_USR_TEX_TARGET, f->tex_id);
  gdi_usr_enable_client_state(GDI_VERTEX_ARRAY);
  gdi_usr_enable_client_state(GDI_TEXTURE_COORD_ARRAY);
  gdi_usr_vertex_pointer(3, GDI_FLOAT, sizeof(tex_vertex), static_cast<int32_t>(4 * n), &g_verts[0].x);
  gdi_usr_tex_coord_pointer(2, GDI_FLOAT, sizeof(tex_vertex), static_cast<int32_t>(4 * n), &g_verts[0].u);
  gdi_usr_draw_arrays(GDI_QUADS, 0, static_cast<int32_t>(4 * n));
  gdi_usr_disable_client_state(GDI_VERTEX_ARRAY);
  gdi_usr_disable_client_state(GDI_TEXTURE_COORD_ARRAY);
  gdi_usr_disable(GDI_TEXTURE_2D);
  return y;
}

extern "C" float cdp_tex_str_height(uint32_t font, const char* text, float scale) {
  const gdi_usr_fnt_rec* f = cdp_tex_get_font(font);
  if (!f || !text) return 0;
  return line_height(*f, scale) * static_cast<float>(strlen(text));
}

extern "C" float cdp_tex_str_max_width(uint32_t font, const char* text, float scale) {
  const gdi_usr_fnt_rec* f = cdp_tex_get_font(font);
  if (!f || !text) return 0;
  float widest = 0;
  for (const char* c = text; *c; ++c) {
    const float w = f->glyph[static_cast<uint8_t>(*c)].advance * scale * f->width_factor;
    if (w > widest) widest = w;
  }
  return widest;
}

extern "C" void gdi_usr_util_build_tex_fnt(uint32_t font, gdi_usr_fnt_rec* rec) { gdi_usr_build_tex_font(font, rec); }

extern "C" float gdi_usr_util_draw_vstr(uint32_t sel, const char* text, float x, float y, float scale) {
  return cdp_tex_draw_str_vert(sel, text, x, y, scale);
}

extern "C" float gdi_usr_util_vstr_width(uint32_t font, const char* text, float scale) {
  return cdp_tex_str_max_width(font, text, scale);
}

extern "C" float gdi_usr_util_vstr_height(uint32_t font, const char* text, float scale) {
  return cdp_tex_str_height(font, text, scale);
}
