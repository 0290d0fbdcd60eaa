// The drawing state of a window: its defaults and texture memory, the capabilities and the
// attribute stack, the render-state values (alpha, blend, depth, culling, line width, clear
// values, scissor, viewport), and the render-state cache shared by all windows.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gdi_state_krnl.h"
#include "utl_err.h"

gdi_rs_cache gdi_rs_cache_g;

// Forgets every value sent, not only the flag: a draw without texturing sets the flag again
// without sending the texture's filters, wrap and environment mode, which must then still differ
// from whatever the next textured draw asks (the device may have been reset to its defaults).
void gdi_rs_cache_invalidate(void) {
  constexpr int32_t UNSENT = INT32_MIN;   // no state takes this value
  gdi_rs_cache& c = gdi_rs_cache_g;
  for (int32_t* v : {&c.alpha_ref, &c.alpha_func, &c.src_blend, &c.dst_blend, &c.depth_func, &c.alpha_test,
                     &c.depth_enable, &c.blend_enable, &c.cull_mode, &c.tex_env_mode, &c.mag_filter, &c.min_filter,
                     &c.wrap_s, &c.wrap_t})
    *v = UNSENT;
  c.valid = 0;
}

// ---- window state ----

static void tex_slot_defaults(gdi_tex_slot* t) {
  memset(t, 0, sizeof *t);
  t->format = GDI_RGBA;
  t->mag_filter = GDI_NEAREST;
  t->min_filter = GDI_NEAREST;
  t->wrap_s = GDI_REPEAT;
  t->wrap_t = GDI_REPEAT;
}

int32_t gdi_state_init(gdi_state* st, int32_t width, int32_t height, uint32_t tex_mem_size) {
  memset(st, 0, sizeof *st);
  for (int32_t i = 0; i < GDI_PROJ_DEPTH; i++) gdi_mtx_identity(&st->proj[i]);
  for (int32_t i = 0; i < GDI_MODELVIEW_DEPTH; i++) gdi_mtx_identity(&st->mview[i]);
  gdi_mtx_identity(&st->combined);
  gdi_mtx_identity(&st->combined_dev);
  st->matrix_mode = GDI_PROJECTION;
  st->cull_face = GDI_BACK;
  st->front_face = GDI_CCW;
  st->line_width = 1.0f;
  st->clear_depth = 1.0;
  st->viewport = gdi_viewport{0, 0, width, height, 0.0f, 1.0f};
  st->tex_env_mode = GDI_MODULATE;
  for (int32_t i = 0; i < GDI_TEX_SLOTS; i++) {
    tex_slot_defaults(&st->tex_own[i]);
    tex_slot_defaults(&st->tex_shared[i]);
  }
  if (tex_mem_size == 0) return 0;
  st->tex_mem = static_cast<uint8_t*>(calloc(1, tex_mem_size));
  if (!st->tex_mem) return ERR_NOMEM;
  st->tex_mem_size = tex_mem_size;
  return 0;
}

// Other windows' copies of this window's shared slots keep their device textures but lose their
// pixels, which lived in this window's texture memory: a later re-upload skips them instead of
// reading freed memory.
static void drop_copies_of(const gdi_state* st) {
  const uint8_t* lo = st->tex_mem;
  const uint8_t* hi = lo + st->tex_mem_size;
  for (int32_t k = 0; k < GDI_WDW_POOL_CNT; k++) {
    gdi_state* o = &gdi_wdw_pool[k].st;
    if (o == st) continue;
    for (int32_t i = 0; i < GDI_TEX_SLOTS; i++) {
      gdi_tex_slot* t = &o->tex_shared[i];
      if (t->pixels && t->pixels >= lo && t->pixels < hi) {
        t->pixels = nullptr;
        t->has_pixels = 0;
      }
    }
  }
}

void gdi_state_free(gdi_state* st) {
  if (st->tex_mem) drop_copies_of(st);
  free(st->tex_mem);
  st->tex_mem = nullptr;
  st->tex_mem_size = 0;
  st->tex_mem_used = 0;
  // The pixel pointers pointed into the freed block.
  for (int32_t i = 0; i < GDI_TEX_SLOTS; i++) {
    st->tex_own[i].pixels = nullptr;
    st->tex_own[i].has_pixels = 0;
    st->tex_shared[i].pixels = nullptr;
    st->tex_shared[i].has_pixels = 0;
  }
}

// ---- value conversions ----

// 0..1 times 255, truncated; NaN counts as 0.
static int32_t unit_to_255(float v) {
  if (!(v > 0.0f)) return 0;
  if (v > 1.0f) v = 1.0f;
  return static_cast<int32_t>(v * 255.0f);
}

uint32_t gdi_pack_color(float r, float g, float b, float a) {
  return static_cast<uint32_t>(unit_to_255(a)) << 24 | static_cast<uint32_t>(unit_to_255(r)) << 16 |
         static_cast<uint32_t>(unit_to_255(g)) << 8 | static_cast<uint32_t>(unit_to_255(b));
}

static bool is_cmp_func(int32_t f) { return f >= GDI_NEVER && f <= GDI_ALWAYS; }
static bool is_switchable_cap(int32_t c) { return c >= GDI_ALPHA_TEST && c <= GDI_CULL_FACE; }

// Capabilities in the order the attribute stack saves them.
static const int32_t kAttribCaps[GDI_CAP_COUNT] = {GDI_ALPHA_TEST, GDI_BLEND,      GDI_CULL_FACE,
                                                    GDI_DEPTH_TEST, GDI_CAP_SPARE, GDI_SCISSOR_TEST,
                                                    GDI_TEXTURE_2D};

static uint8_t* cap_flag(gdi_state* st, int32_t cap) { return &st->cap[cap - GDI_ALPHA_TEST]; }

static void set_cap(gdi_state* st, int32_t cap, bool on) {
  if (is_switchable_cap(cap)) *cap_flag(st, cap) = on ? 1 : 0;
}

// ---- capabilities and the attribute stack ----

int32_t gdi_pvg_enable(int32_t cap) {
  return gdi_with_state([&](gdi_pvg_wdw* w) { set_cap(&w->st, cap, true); });
}

int32_t gdi_pvg_disable(int32_t cap) {
  return gdi_with_state([&](gdi_pvg_wdw* w) { set_cap(&w->st, cap, false); });
}

int32_t gdi_pvg_is_enabled(int32_t cap) {
  int32_t on = 0;
  gdi_with_state([&](gdi_pvg_wdw* w) {
    if (is_switchable_cap(cap)) on = *cap_flag(&w->st, cap);
  });
  return on;
}

int32_t gdi_pvg_push_attrib(uint32_t mask) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    gdi_state* st = &w->st;
    if (st->attrib_depth >= GDI_ATTRIB_DEPTH) return;
    gdi_attrib_entry* e = &st->attrib[st->attrib_depth++];
    memset(e, 0, sizeof *e);
    e->mask = mask;
    if (mask & GDI_ENABLE_BIT)
      for (int32_t i = 0; i < GDI_CAP_COUNT; i++) e->caps[i] = *cap_flag(st, kAttribCaps[i]);
  });
}

int32_t gdi_pvg_pop_attrib(void) {
  return gdi_with_state([](gdi_pvg_wdw* w) {
    gdi_state* st = &w->st;
    if (st->attrib_depth <= 0) return;
    const gdi_attrib_entry* e = &st->attrib[--st->attrib_depth];
    if (e->mask & GDI_ENABLE_BIT)
      for (int32_t i = 0; i < GDI_CAP_COUNT; i++) set_cap(st, kAttribCaps[i], e->caps[i] != 0);
  });
}

// ---- render-state values ----

int32_t gdi_pvg_alpha_func(int32_t func, float ref) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    w->st.alpha_ref = unit_to_255(ref);
    if (is_cmp_func(func)) w->st.alpha_func = func - GDI_NEVER + 1;
  });
}

int32_t gdi_pvg_blend_func(int32_t src, int32_t dst) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    if (src == GDI_ZERO || src == GDI_ONE || (src >= GDI_SRC_ALPHA && src <= GDI_SRC_ALPHA_SATURATE))
      w->st.src_blend = src + 1;
    if (dst >= GDI_ZERO && dst <= GDI_ONE_MINUS_DST_ALPHA) w->st.dst_blend = dst + 1;
  });
}

int32_t gdi_pvg_depth_func(int32_t func) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    if (is_cmp_func(func)) w->st.depth_func = func - GDI_NEVER + 1;
  });
}

int32_t gdi_pvg_cull_face(int32_t face) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    if (face >= GDI_FRONT && face <= GDI_FRONT_AND_BACK) w->st.cull_face = face;
  });
}

int32_t gdi_pvg_front_face(int32_t winding) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    if (winding == GDI_CCW || winding == GDI_CW) w->st.front_face = winding;
  });
}

// A width that is not a finite positive number is ignored: the width in force stays.
int32_t gdi_pvg_line_width(float width) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    if (width > 0.0f && std::isfinite(width)) w->st.line_width = width;
  });
}

int32_t gdi_pvg_clear_color(float r, float g, float b, float a) {
  return gdi_with_state([&](gdi_pvg_wdw* w) { w->st.clear_color = gdi_pack_color(r, g, b, a); });
}

int32_t gdi_pvg_clear_depth(double depth) {
  return gdi_with_state([&](gdi_pvg_wdw* w) { w->st.clear_depth = depth; });
}

// x + n without overflow (saturated).
static int32_t add_sat(int32_t x, int32_t n) {
  int64_t v = static_cast<int64_t>(x) + n;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int32_t gdi_pvg_scissor(int32_t x, int32_t y, int32_t width, int32_t height) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    w->st.scissor = gdi_rect{x, y, add_sat(x, width), add_sat(y, height)};
  });
}

int32_t gdi_pvg_viewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    w->st.viewport = gdi_viewport{x, y, width, height, 0.0f, 1.0f};
  });
}
