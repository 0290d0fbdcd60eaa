// Textured symbols and tiles from the display manager's graphics table: a symbol's quad with the
// texture record's corners turned by quarter turns, and a rectangle tiled every 16 pixels.
#include <cstring>

#include "cdp_fld_3d.h"
#include "gdi_usr.h"
#include "gdi_usr_util.h"

namespace {

constexpr int32_t TEX_ENV = 59, TEX_ENV_MODE = 57, TEX_MODULATE = 54;
constexpr uint32_t SYM_ORIENTS = 4;

// The texture record: id, (u0, v0), (u1, v1) and a spare word.
struct tex_rec {
  uint32_t id;
  float u0, v0, u1, v1;
  uint32_t spare;
};
static_assert(sizeof(tex_rec) == 24);

// Which texture corner (0: u0 / the top v1, 1: u1 / the bottom v0) goes to the quad's corners (x, y),
// (x + w, y), (x + w, y + h), (x, y + h), by quarter turns.
constexpr uint8_t SYM_CORNERS[SYM_ORIENTS][4][2] = {
    {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
    {{0, 1}, {0, 0}, {1, 0}, {1, 1}},
    {{1, 1}, {0, 1}, {0, 0}, {1, 0}},
    {{1, 0}, {1, 1}, {0, 1}, {0, 0}},
};

bool read_tex(uint32_t texture, tex_rec* out) {
  const uint8_t* t = gdi_usr_get_tex_rec(texture);
  if (!t) return false;
  memcpy(out, t, sizeof *out);
  return true;
}

void bind(uint32_t id) {
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
  gdi_usr_enable(GDI_CAP_TEX_2D);
  gdi_usr_bind_texture(GDI_CAP_TEX_2D, id);
  gdi_usr_tex_envf(TEX_ENV, TEX_ENV_MODE, TEX_MODULATE);
}

void unbind() {
  gdi_usr_disable(GDI_CAP_TEX_2D);
  gdi_usr_disable(GDI_CAP_BLEND);
}

}  // namespace

extern "C" void gdi_draw_tex_sym(uint32_t texture, const cdp_fld_3d_sym_rec* sym) {
  tex_rec t;
  if (!sym || sym->orient >= SYM_ORIENTS || !read_tex(texture, &t)) return;
  const float x = sym->x - sym->fx * sym->w, y = sym->y - sym->fy * sym->h;
  const float cx[4] = {x, x + sym->w, x + sym->w, x};
  const float cy[4] = {y, y, y + sym->h, y + sym->h};
  // The store's pictures lie as the 3D fields sample them, v 1 at the top of a symbol: the
  // symbol's top edge (y, in the pages' rows) takes v1.
  const float us[2] = {t.u0, t.u1}, vs[2] = {t.v1, t.v0};
  bind(t.id);
  gdi_usr_begin(GDI_PRIM_QUADS);
  for (int i = 0; i < 4; ++i) {
    const auto& c = SYM_CORNERS[sym->orient][i];
    gdi_usr_tex_coord2f(us[c[0]], vs[c[1]]);
    gdi_usr_vertex3f(cx[i], cy[i], 0.0f);
  }
  gdi_usr_end();
  unbind();
}

extern "C" void gdi_draw_tex_tile(uint32_t texture, float x0, float y0, float x1, float y1, uint32_t colour) {
  constexpr float TILE = 16.0f;
  tex_rec t;
  if (!read_tex(texture, &t)) return;
  const float u = (x1 - x0) / TILE, v = (y1 - y0) / TILE;
  gdi_usr_color_u32(colour);
  bind(t.id);
  gdi_usr_begin(GDI_PRIM_QUADS);
  gdi_usr_tex_coord2f(0.0f, 0.0f);
  gdi_usr_vertex3f(x0, y0, 0.0f);
  gdi_usr_tex_coord2f(u, 0.0f);
  gdi_usr_vertex3f(x1, y0, 0.0f);
  gdi_usr_tex_coord2f(u, v);
  gdi_usr_vertex3f(x1, y1, 0.0f);
  gdi_usr_tex_coord2f(0.0f, v);
  gdi_usr_vertex3f(x0, y1, 0.0f);
  gdi_usr_end();
  unbind();
}
