// Primitives of the immediate-mode drawing: begin and end, the current vertex, colour and
// texture coordinates, client arrays and array draws, the vertex batch and its flush by
// primitive kind, the device draw with its render states sent through the shared cache, wide
// lines drawn as quads, and the clear of a window's draw surface.
#include <cfenv>
#include <cmath>
#include <cstring>

#include "gdi_krnl.h"
#include "gdi_state_krnl.h"
#include "mem_krnl.h"
#include "plat_gfx.h"

static bool is_kind(int32_t k) { return k >= GDI_POINTS && k <= GDI_POLYGON; }

// ---- render states through the cache ----

// Sends a render state when it differs from the cached value or the cache is invalid.
static void send_rs(gfx_device* dev, gfx_render_state s, int32_t* cached, int32_t v) {
  if (gdi_rs_cache_g.valid && *cached == v) return;
  dev->set_render_state(s, static_cast<uint32_t>(v));
  *cached = v;
}

static void send_samp(gfx_device* dev, gfx_samp s, uint32_t v) { dev->set_sampler_state(0, s, v); }

// Functions and blend values not set by the window yet draw with the device's defaults.
static int32_t or_default(int32_t v, int32_t dflt) { return v ? v : dflt; }

static void send_blend_depth_alpha(gfx_device* dev, const gdi_state* st) {
  gdi_rs_cache& c = gdi_rs_cache_g;
  send_rs(dev, GFX_RS_ALPHAREF, &c.alpha_ref, st->alpha_ref);
  send_rs(dev, GFX_RS_ALPHAFUNC, &c.alpha_func, or_default(st->alpha_func, GFX_CMP_ALWAYS));
  send_rs(dev, GFX_RS_SRCBLEND, &c.src_blend, or_default(st->src_blend, GFX_BLEND_ONE));
  send_rs(dev, GFX_RS_DESTBLEND, &c.dst_blend, or_default(st->dst_blend, GFX_BLEND_ZERO));
  send_rs(dev, GFX_RS_ZFUNC, &c.depth_func, or_default(st->depth_func, GFX_CMP_LESSEQUAL));
  send_rs(dev, GFX_RS_ALPHATESTENABLE, &c.alpha_test, st->cap[GDI_ALPHA_TEST - GDI_ALPHA_TEST]);
  send_rs(dev, GFX_RS_ZENABLE, &c.depth_enable, st->cap[GDI_DEPTH_TEST - GDI_ALPHA_TEST]);
  send_rs(dev, GFX_RS_ALPHABLENDENABLE, &c.blend_enable, st->cap[GDI_BLEND - GDI_ALPHA_TEST]);
}

static void send_env_mode(gfx_device* dev, int32_t mode) {
  gdi_rs_cache& c = gdi_rs_cache_g;
  if (mode != GDI_MODULATE && mode != GDI_REPLACE) return;   // other modes change nothing
  if (c.valid && c.tex_env_mode == mode) return;
  uint32_t op = mode == GDI_MODULATE ? GFX_TOP_MODULATE : GFX_TOP_SELECTARG1;
  dev->set_texture_stage_state(0, GFX_TSS_COLOROP, op);
  dev->set_texture_stage_state(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
  dev->set_texture_stage_state(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
  dev->set_texture_stage_state(0, GFX_TSS_ALPHAOP, op);
  dev->set_texture_stage_state(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
  dev->set_texture_stage_state(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
  c.tex_env_mode = mode;
}

static void send_filters(gfx_device* dev, const gdi_tex_slot* t) {
  gdi_rs_cache& c = gdi_rs_cache_g;
  if (!c.valid || c.mag_filter != t->mag_filter) {
    send_samp(dev, GFX_SAMP_MAGFILTER, t->mag_filter == GDI_LINEAR ? GFX_TEXF_LINEAR : GFX_TEXF_POINT);
    c.mag_filter = t->mag_filter;
  }
  if (!c.valid || c.min_filter != t->min_filter) {
    // min / mip filter of each minification value 60..67
    static const uint32_t kMin[8][2] = {
        {GFX_TEXF_POINT, GFX_TEXF_NONE},        {GFX_TEXF_LINEAR, GFX_TEXF_NONE},
        {GFX_TEXF_POINT, GFX_TEXF_POINT},       {GFX_TEXF_LINEAR, GFX_TEXF_POINT},
        {GFX_TEXF_POINT, GFX_TEXF_LINEAR},      {GFX_TEXF_LINEAR, GFX_TEXF_LINEAR},
        {GFX_TEXF_ANISOTROPIC, GFX_TEXF_POINT}, {GFX_TEXF_ANISOTROPIC, GFX_TEXF_LINEAR}};
    int32_t i = t->min_filter - GDI_NEAREST;
    if (i < 0 || i > 7) i = 0;
    send_samp(dev, GFX_SAMP_MINFILTER, kMin[i][0]);
    send_samp(dev, GFX_SAMP_MIPFILTER, kMin[i][1]);
    c.min_filter = t->min_filter;
  }
  if (!c.valid || c.wrap_s != t->wrap_s) {
    send_samp(dev, GFX_SAMP_ADDRESSU, t->wrap_s == GDI_CLAMP ? GFX_TADDRESS_CLAMP : GFX_TADDRESS_WRAP);
    c.wrap_s = t->wrap_s;
  }
  if (!c.valid || c.wrap_t != t->wrap_t) {
    send_samp(dev, GFX_SAMP_ADDRESSV, t->wrap_t == GDI_CLAMP ? GFX_TADDRESS_CLAMP : GFX_TADDRESS_WRAP);
    c.wrap_t = t->wrap_t;
  }
}

// Texture stage 0. Without two-dimensional texturing no texture is bound and the stage
// modulates the diffuse colour with white, whatever mode the window chose for its textures.
static void send_texture_stage(gfx_device* dev, gdi_pvg_wdw* w) {
  gdi_state* st = &w->st;
  if (!st->cap[GDI_TEXTURE_2D - GDI_ALPHA_TEST]) {
    send_env_mode(dev, GDI_MODULATE);
    return;
  }
  gdi_tex_slot* t = gdi_tex_slot_for_draw(w, st->bound_tex);
  dev->set_texture(0, t ? t->tex : nullptr);
  send_env_mode(dev, st->tex_env_mode);
  if (t) send_filters(dev, t);
}

static void send_cull(gfx_device* dev, const gdi_state* st) {
  int32_t mode;
  if (!st->cap[GDI_CULL_FACE - GDI_ALPHA_TEST]) {
    mode = GFX_CULL_NONE;
    // Sent at every draw, and remembered, so that turning culling on again sends its mode.
    dev->set_render_state(GFX_RS_CULLMODE, static_cast<uint32_t>(mode));
    gdi_rs_cache_g.cull_mode = mode;
    return;
  }
  if (st->cull_face == GDI_FRONT_AND_BACK) return;
  bool ccw_front = st->front_face == GDI_CCW;
  if (st->cull_face == GDI_FRONT) mode = ccw_front ? GFX_CULL_CCW : GFX_CULL_CW;
  else mode = ccw_front ? GFX_CULL_CW : GFX_CULL_CCW;
  send_rs(dev, GFX_RS_CULLMODE, &gdi_rs_cache_g.cull_mode, mode);
}

// ---- rendering into the window's draw surface ----

static gfx_rect scissor_in_target(const gdi_state* st, const gfx_surface* s) {
  auto clampv = [](int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; };
  int32_t w = static_cast<int32_t>(s->width()), h = static_cast<int32_t>(s->height());
  gfx_rect r{clampv(st->scissor.left, 0, w), clampv(st->scissor.top, 0, h), clampv(st->scissor.right, 0, w),
             clampv(st->scissor.bottom, 0, h)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

static gfx_viewport device_viewport(const gdi_state* st) {
  const gdi_viewport& v = st->viewport;
  return gfx_viewport{static_cast<uint32_t>(v.x), static_cast<uint32_t>(v.y), static_cast<uint32_t>(v.width),
                      static_cast<uint32_t>(v.height), v.min_z, v.max_z};
}

// Begins rendering into the draw surface with the window's depth surface, scissor and
// viewport. False when rendering cannot begin.
static bool begin_window(gfx_device* dev, gdi_pvg_wdw* w) {
  if (!w->rts || !w->draw_surf) return false;
  if (w->rts->begin_scene(w->draw_surf, nullptr) != 0) return false;
  const gdi_state* st = &w->st;
  dev->set_depth_stencil_surface(w->depth_surf);
  dev->set_render_state(GFX_RS_SCISSORTESTENABLE, st->cap[GDI_SCISSOR_TEST - GDI_ALPHA_TEST]);
  gfx_rect sc = scissor_in_target(st, w->draw_surf);
  dev->set_scissor_rect(&sc);
  gfx_viewport vp = device_viewport(st);
  if (st->viewport.x >= 0 && st->viewport.y >= 0 && st->viewport.width >= 0 && st->viewport.height >= 0)
    dev->set_viewport(&vp);   // a viewport outside the surface is refused: the whole surface stays
  return true;
}

// ---- device draw ----

static bool is_line_kind(int32_t k) { return k == GDI_LINES || k == GDI_LINE_LOOP || k == GDI_LINE_STRIP; }

// Wide lines: every segment becomes a two-triangle strip of the line's width on the screen.
static void draw_wide_lines(gfx_device* dev, const gdi_state* st, const gdi_vtx* v, int32_t m) {
  fenv_t env;
  feholdexcept(&env);   // the projections may divide by zero or overflow on degenerate input
  gfx_viewport vp;
  gfx_matrix proj, view, world;
  dev->get_viewport(&vp);
  dev->get_transform(GFX_TS_PROJECTION, &proj);
  dev->get_transform(GFX_TS_VIEW, &view);
  dev->get_transform(GFX_TS_WORLD, &world);
  int32_t step = st->kind == GDI_LINES ? 2 : 1;
  float half = st->line_width * 0.5f;
  for (int32_t i = 0; i + 1 < m; i += step) {
    const gdi_vtx& a = v[i];
    const gdi_vtx& b = v[i + 1];
    gfx_vec3 pa{a.x, a.y, a.z}, pb{b.x, b.y, b.z}, sa, sb;
    gfx_vec3_project(&sa, &pa, &vp, &proj, &view, &world);
    gfx_vec3_project(&sb, &pb, &vp, &proj, &view, &world);
    float dx = sb.x - sa.x, dy = sb.y - sa.y;
    float len = std::sqrt(dx * dx + dy * dy);
    if (!(len >= 0.001f)) continue;
    float ux = dx / len, uy = dy / len;
    float nx = uy * half, ny = -ux * half;
    float tx = ux * 0.5f, ty = uy * 0.5f;
    gfx_vec3 s[4] = {{sa.x + nx + tx, sa.y + ny + ty, sa.z},
                     {sa.x - nx + tx, sa.y - ny + ty, sa.z},
                     {sb.x + nx + tx, sb.y + ny + ty, sb.z},
                     {sb.x - nx + tx, sb.y - ny + ty, sb.z}};
    gdi_vtx q[4];
    for (int k = 0; k < 4; k++) {
      gfx_vec3 o;
      gfx_vec3_unproject(&o, &s[k], &vp, &proj, &view, &world);
      q[k] = k < 2 ? a : b;
      q[k].x = o.x;
      q[k].y = o.y;
      q[k].z = o.z;
    }
    dev->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, q, sizeof(gdi_vtx));
  }
  feclearexcept(FE_ALL_EXCEPT);
  fesetenv(&env);
}

// Device primitive and count of m batch vertices of the window's kind.
static bool device_prim(int32_t kind, int32_t m, gfx_prim* type, uint32_t* count) {
  int32_t n = 0;
  switch (kind) {
    case GDI_POINTS: *type = GFX_PT_POINTLIST; n = m; break;
    case GDI_LINES: *type = GFX_PT_LINELIST; n = m / 2; break;
    case GDI_LINE_LOOP:
    case GDI_LINE_STRIP: *type = GFX_PT_LINESTRIP; n = m - 1; break;
    case GDI_TRIANGLES:
    case GDI_QUADS: *type = GFX_PT_TRIANGLELIST; n = m / 3; break;
    case GDI_TRIANGLE_STRIP:
    case GDI_QUAD_STRIP: *type = GFX_PT_TRIANGLESTRIP; n = m - 2; break;
    case GDI_TRIANGLE_FAN:
    case GDI_POLYGON: *type = GFX_PT_TRIANGLEFAN; n = m - 2; break;
    default: return false;
  }
  *count = static_cast<uint32_t>(n);
  return n > 0;
}

// Draws m vertices of the window's kind, all under the display mutex.
static void device_draw(gdi_pvg_wdw* w, const gdi_vtx* v, int32_t m) {
  gdi_state* st = &w->st;
  gfx_prim type;
  uint32_t count;
  if (!device_prim(st->kind, m, &type, &count)) return;
  // The device is read under the mutex: the host may take it away while the draw waits.
  gdi_dev_guard g;
  gfx_device* dev = gdi_dev.dev;
  if (!dev) return;
  dev->set_fvf(GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1);
  send_blend_depth_alpha(dev, st);
  gfx_matrix view;
  memcpy(view.m, st->combined_dev.m, sizeof view.m);
  dev->set_transform(GFX_TS_VIEW, &view);
  send_texture_stage(dev, w);
  send_cull(dev, st);
  if (begin_window(dev, w)) {
    if (is_line_kind(st->kind) && st->line_width != 1.0f) draw_wide_lines(dev, st, v, m);
    else dev->draw_primitive_up(type, count, v, sizeof(gdi_vtx));
    dev->set_texture(0, nullptr);
    w->rts->end_scene(GFX_FILTER_NONE);
  } else {
    dev->set_texture(0, nullptr);
  }
  gdi_rs_cache_g.valid = 1;
}

// ---- batch flush ----

// Keeps the vertices from `from` on at the front of the batch.
static void keep_from(gdi_state* st, int32_t from) {
  int32_t rest = st->batch_n - from;
  if (rest > 0 && from > 0) memmove(st->batch, st->batch + from, sizeof(gdi_vtx) * rest);
  st->batch_n = rest > 0 ? rest : 0;
}

static void flush_quads(gdi_pvg_wdw* w) {
  gdi_state* st = &w->st;
  int32_t groups = st->batch_n / 4;
  if (groups == 0) return;
  gdi_vtx tris[(GDI_BATCH_SLOTS / 4) * 6];
  int32_t m = 0;
  for (int32_t g = 0; g < groups; g++) {
    const gdi_vtx* q = &st->batch[g * 4];
    tris[m++] = q[0];
    tris[m++] = q[1];
    tris[m++] = q[2];
    tris[m++] = q[0];
    tris[m++] = q[2];
    tris[m++] = q[3];
  }
  device_draw(w, tris, m);
  keep_from(st, groups * 4);
}

void gdi_prim_flush(gdi_pvg_wdw* w, bool final) {
  gdi_state* st = &w->st;
  int32_t n = st->batch_n;
  switch (st->kind) {
    case GDI_POINTS:
      if (n < 1) return;
      device_draw(w, st->batch, n);
      st->batch_n = 0;
      break;
    case GDI_LINES: {
      int32_t e = n & ~1;
      if (e < 2) return;
      device_draw(w, st->batch, e);
      keep_from(st, e);
      break;
    }
    case GDI_LINE_STRIP:
      if (n < 2) return;
      device_draw(w, st->batch, n);
      keep_from(st, n - 1);
      break;
    case GDI_LINE_LOOP:
      if (n < 2) return;
      if (final) st->batch[st->batch_n++] = st->saved_first;   // closes the loop
      device_draw(w, st->batch, st->batch_n);
      keep_from(st, st->batch_n - 1);
      break;
    case GDI_TRIANGLES: {
      int32_t e = n / 3 * 3;
      if (e < 3) return;
      device_draw(w, st->batch, e);
      keep_from(st, e);
      break;
    }
    case GDI_TRIANGLE_STRIP: {
      if (n < 3) return;
      if (final) {
        device_draw(w, st->batch, n);
        st->batch_n = 0;
        break;
      }
      int32_t e = n & ~1;
      device_draw(w, st->batch, e);
      keep_from(st, e - 2);   // the strip's winding continues with an even vertex
      break;
    }
    case GDI_QUAD_STRIP: {
      if (n < 4) return;
      int32_t e = n & ~1;
      device_draw(w, st->batch, e);
      keep_from(st, e - 2);
      break;
    }
    case GDI_QUADS:
      flush_quads(w);
      break;
    case GDI_TRIANGLE_FAN:
    case GDI_POLYGON:
      if (n < 3) return;
      device_draw(w, st->batch, n);
      st->batch[1] = st->batch[n - 1];
      st->batch[0] = st->saved_first;
      st->batch_n = 2;
      break;
    default:
      break;
  }
}

void gdi_prim_emit(gdi_pvg_wdw* w, float x, float y, float z) {
  gdi_state* st = &w->st;
  st->cur.x = x;
  st->cur.y = y;
  st->cur.z = z;
  if (st->batch_n >= GDI_BATCH_FLUSH_AT) gdi_prim_flush(w, false);
  if (st->batch_n >= GDI_BATCH_SLOTS - 1) return;   // a kind that keeps everything: no room
  st->batch[st->batch_n++] = st->cur;
  if (st->first_vtx) {
    st->saved_first = st->cur;
    st->first_vtx = 0;
  }
}

// ---- begin, end, current vertex ----

static void begin(gdi_pvg_wdw* w, int32_t kind) {
  if (!is_kind(kind)) return;
  gdi_state* st = &w->st;
  st->kind = kind;
  st->in_begin = 1;
  st->batch_n = 0;
  st->first_vtx = 1;
  gdi_mtx_update_combined(st);
}

static void end(gdi_pvg_wdw* w) {
  w->st.in_begin = 0;
  gdi_prim_flush(w, true);
}

int32_t gdi_pvg_begin(int32_t kind) {
  return gdi_with_state([&](gdi_pvg_wdw* w) { begin(w, kind); });
}

int32_t gdi_pvg_end(void) {
  return gdi_with_state([](gdi_pvg_wdw* w) { end(w); });
}

int32_t gdi_pvg_vertex3f(float x, float y, float z) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    if (w->st.in_begin) gdi_prim_emit(w, x, y, z);
  });
}

int32_t gdi_pvg_color3f(float r, float g, float b) {
  return gdi_with_state([&](gdi_pvg_wdw* w) { w->st.cur.color = gdi_pack_color(r, g, b, 1.0f); });
}

int32_t gdi_pvg_color4f(float r, float g, float b, float a) {
  return gdi_with_state([&](gdi_pvg_wdw* w) { w->st.cur.color = gdi_pack_color(r, g, b, a); });
}

int32_t gdi_pvg_color_u32(uint32_t color) {
  return gdi_with_state([&](gdi_pvg_wdw* w) { w->st.cur.color = color; });
}

int32_t gdi_pvg_tex_coord2f(float u, float v) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    w->st.cur.u = u;
    w->st.cur.v = v;
  });
}

// ---- client arrays ----

static int32_t type_size(int32_t type) {
  switch (type) {
    case GDI_UNSIGNED_BYTE: return 1;
    case GDI_UNSIGNED_SHORT: return 2;
    case GDI_UNSIGNED_INT:
    case GDI_FLOAT: return 4;
    default: return 0;
  }
}

// Bytes an array must be readable for to hold elements 0..count-1: stride x (count - 1) plus
// one element.
static uint64_t array_span(const gdi_client_array* a, uint64_t count) {
  uint64_t elem = static_cast<uint64_t>(a->components) * static_cast<uint64_t>(type_size(a->type));
  return count == 0 ? 0 : static_cast<uint64_t>(a->stride) * (count - 1) + elem;
}

static bool span_readable(const void* p, uint64_t bytes) {
  return p && bytes > 0 && bytes <= UINT32_MAX && mem_access_ok(0, p, static_cast<uint32_t>(bytes));
}

static void set_array(gdi_client_array* a, const gdi_array_rec* r) {
  a->ptr = static_cast<const uint8_t*>(r->ptr);
  a->components = r->components;
  a->type = r->type;
  a->checked = 0;
  int32_t ts = type_size(r->type);
  bool ok = ts > 0 && r->components >= 1 && r->components <= 4 && r->stride >= 0;
  // Stride 0 means tightly packed elements.
  a->stride = ok && r->stride == 0 ? r->components * ts : r->stride;
  if (ok && r->count > 0 && span_readable(a->ptr, array_span(a, static_cast<uint64_t>(r->count))))
    a->checked = static_cast<uint32_t>(r->count);
}

static int32_t array_pointer(gdi_client_array gdi_state::*which, const gdi_array_rec* rec) {
  gdi_array_rec r;
  if (!rec || mem_copy_from_user(&r, rec, sizeof r) != 0) return gdi_with_state([](gdi_pvg_wdw*) {});
  return gdi_with_state([&](gdi_pvg_wdw* w) { set_array(&(w->st.*which), &r); });
}

int32_t gdi_pvg_vertex_pointer(const gdi_array_rec* rec) { return array_pointer(&gdi_state::arr_vertex, rec); }
int32_t gdi_pvg_color_pointer(const gdi_array_rec* rec) { return array_pointer(&gdi_state::arr_color, rec); }
int32_t gdi_pvg_tex_coord_pointer(const gdi_array_rec* rec) { return array_pointer(&gdi_state::arr_tex, rec); }

static gdi_client_array* array_of(gdi_state* st, int32_t which) {
  switch (which) {
    case GDI_VERTEX_ARRAY: return &st->arr_vertex;
    case GDI_COLOR_ARRAY: return &st->arr_color;
    case GDI_TEXTURE_COORD_ARRAY: return &st->arr_tex;
    default: return nullptr;
  }
}

int32_t gdi_pvg_enable_client_state(int32_t which) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    if (gdi_client_array* a = array_of(&w->st, which)) a->enabled = 1;
  });
}

int32_t gdi_pvg_disable_client_state(int32_t which) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    if (gdi_client_array* a = array_of(&w->st, which)) a->enabled = 0;
  });
}

// Reads `n` floats of element i of a float array; false when the element is not readable.
static bool read_element(gdi_client_array* a, uint32_t i, float* out, int32_t n) {
  if (i >= a->checked) {
    if (!span_readable(a->ptr, array_span(a, static_cast<uint64_t>(i) + 1))) return false;
    a->checked = i + 1;
  }
  const uint8_t* p = a->ptr + static_cast<uint64_t>(a->stride) * i;
  return mem_copy_from_user(out, p, sizeof(float) * static_cast<uint32_t>(n)) == 0;
}

static bool is_float_array(const gdi_client_array* a, int32_t lo, int32_t hi) {
  return a->enabled && a->type == GDI_FLOAT && a->components >= lo && a->components <= hi && a->stride >= 0;
}

static void array_element(gdi_pvg_wdw* w, uint32_t i) {
  gdi_state* st = &w->st;
  float f[4];
  if (is_float_array(&st->arr_color, 3, 4) && read_element(&st->arr_color, i, f, st->arr_color.components))
    st->cur.color = gdi_pack_color(f[0], f[1], f[2], st->arr_color.components == 4 ? f[3] : 1.0f);
  if (is_float_array(&st->arr_tex, 2, 2) && read_element(&st->arr_tex, i, f, 2)) {
    st->cur.u = f[0];
    st->cur.v = f[1];
  }
  if (is_float_array(&st->arr_vertex, 3, 3) && read_element(&st->arr_vertex, i, f, 3) && st->in_begin)
    gdi_prim_emit(w, f[0], f[1], f[2]);
}

int32_t gdi_pvg_array_element(int32_t index) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    if (index >= 0) array_element(w, static_cast<uint32_t>(index));
  });
}

// Long array draws: after every GDI_ARRAY_YIELD elements the drawing lock is released and taken
// again so that other tasks may draw. Another task of the process may have destroyed the window
// meanwhile: the draw goes on only while the window is still one of the caller's windows and
// still inside the primitive.
struct array_feed {
  gdi_pvg_wdw* w;
  int32_t fed;
};

static bool still_callers_window(gdi_pvg_wdw* w) {
  uint32_t proc = gdi_caller_proc();
  for (int32_t k = 0; k < GDI_SET_WDW_MAX; k++)
    if (gdi_wdw_of(proc, k) == w) return w->in_use && w->st.in_begin;
  return false;
}

static bool feed_one(array_feed* f, uint32_t index) {
  if (++f->fed > GDI_ARRAY_YIELD) {
    f->fed = 1;
    gdi_unlock();
    gdi_lock();
    if (!still_callers_window(f->w)) {
      f->w = nullptr;
      return false;
    }
  }
  array_element(f->w, index);
  return true;
}

int32_t gdi_pvg_draw_arrays(int32_t kind, int32_t first, int32_t count) {
  gdi_lock();
  array_feed f{gdi_cur_wdw(), 0};
  if (f.w) {
    begin(f.w, kind);
    for (int64_t i = first; i < static_cast<int64_t>(first) + count; i++) {
      if (i < 0) continue;
      if (!feed_one(&f, static_cast<uint32_t>(i))) break;
    }
    if (f.w) end(f.w);
  }
  return gdi_unlock();
}

static int32_t index_size(int32_t type) {
  switch (type) {
    case GDI_UNSIGNED_BYTE: return 1;
    case GDI_UNSIGNED_SHORT: return 2;
    case GDI_UNSIGNED_INT: return 4;
    default: return 0;
  }
}

static bool read_index(const uint8_t* p, int32_t size, uint32_t* out) {
  if (size == 1) {
    uint8_t v;
    if (mem_get_user_u8(&v, p) != 0) return false;
    *out = v;
  } else if (size == 2) {
    uint16_t v;
    if (mem_get_user_u16(&v, p) != 0) return false;
    *out = v;
  } else if (mem_get_user_u32(out, p) != 0) {
    return false;
  }
  return true;
}

int32_t gdi_pvg_draw_elements(int32_t kind, int32_t count, int32_t type, const void* indices) {
  gdi_lock();
  array_feed f{gdi_cur_wdw(), 0};
  if (f.w) {
    begin(f.w, kind);
    int32_t isz = index_size(type);
    const uint8_t* ip = static_cast<const uint8_t*>(indices);
    bool ok = isz > 0 && count > 0 && span_readable(ip, static_cast<uint64_t>(count) * isz);
    for (int32_t k = 0; ok && k < count; k++) {
      uint32_t idx;
      if (!read_index(ip + static_cast<size_t>(k) * isz, isz, &idx)) break;
      if (!feed_one(&f, idx)) break;
    }
    if (f.w) end(f.w);
  }
  return gdi_unlock();
}

// ---- clear ----

static void clear(gdi_pvg_wdw* w, uint32_t mask) {
  uint32_t flags = 0;
  if (mask & GDI_COLOR_BUFFER_BIT) flags |= GFX_CLEAR_TARGET;
  if ((mask & GDI_DEPTH_BUFFER_BIT) && w->depth_surf) flags |= GFX_CLEAR_ZBUFFER;
  if (!(mask & (GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT))) return;
  gfx_device* dev = gdi_dev.dev;
  if (!dev) return;
  gdi_dev_guard g;
  if (!begin_window(dev, w)) return;
  double d = w->st.clear_depth;
  float z = !(d > 0.0) ? 0.0f : d > 1.0 ? 1.0f : static_cast<float>(d);
  if (flags) dev->clear(0, nullptr, flags, w->st.clear_color, z, 0);
  w->rts->end_scene(GFX_FILTER_NONE);
}

int32_t gdi_pvg_clear(uint32_t mask) {
  return gdi_with_state([&](gdi_pvg_wdw* w) { clear(w, mask); });
}
