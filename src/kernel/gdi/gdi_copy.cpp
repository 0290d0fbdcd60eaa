// Copies between windows and composition: pixel writes into a window, rectangle copies within
// a process and between processes, the swap and copy of a window's two surfaces, the
// composition of a process's active window onto the screen through its screen areas, and the
// calls that exist only to answer (video input, colour correction, texture-map binding).
#include <cstring>

#include "gdi_scrn_area.h"
#include "hwm_krnl.h"
#include "gdi_wdw.h"
#include "mem_krnl.h"
#include "utl_err.h"

// ---- pixel writes ----

static void palette_entries(gfx_palette_entry* pal) {
  uint32_t raw[HWM_PAL_CNT];
  HWM_get_palette32(raw);
  for (uint32_t i = 0; i < 256; ++i) {
    pal[i].red = static_cast<uint8_t>(raw[i] >> 16);
    pal[i].green = static_cast<uint8_t>(raw[i] >> 8);
    pal[i].blue = static_cast<uint8_t>(raw[i]);
    pal[i].flags = 0;
  }
}

// One side of a clip: a start below 0 moves the source start on and shortens the length; a
// length reaching past `limit` is cut there. Returns the length left (<= 0: nothing to do).
static int64_t clip_span(int64_t* dst, int64_t* src, int64_t len, int64_t limit) {
  if (*dst < 0) {
    len += *dst;
    *src -= *dst;
    *dst = 0;
  }
  if (*dst + len > limit) len = limit - *dst;
  return len;
}

static void draw_pixels(gdi_pvg_wdw* w, const gdi_pvg_pixel_rec& r) {
  if (r.format != w->format || r.type != GDI_TYPE_UBYTE) return;
  if (r.format != GDI_FMT_INDEX8 && r.format != GDI_FMT_COLOR32) return;
  if (r.width <= 0 || r.height <= 0 || !r.pixels) return;
  int64_t bpp = r.format == GDI_FMT_COLOR32 ? 4 : 1;
  int64_t pitch = r.width * bpp;
  int64_t bytes = pitch * r.height;
  if (bytes > 0x7FFFFFFF || !mem_access_ok(0, r.pixels, static_cast<uint32_t>(bytes))) return;
  int64_t x = r.x, y = r.y, sx = 0, sy = 0;
  int64_t wd = clip_span(&x, &sx, r.width, w->width);
  int64_t ht = clip_span(&y, &sy, r.height, w->height);
  if (wd <= 0 || ht <= 0 || !w->draw_surf) return;
  gfx_rect drc = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + wd),
                  static_cast<int32_t>(y + ht)};
  gfx_rect src = {static_cast<int32_t>(sx), static_cast<int32_t>(sy), static_cast<int32_t>(sx + wd),
                  static_cast<int32_t>(sy + ht)};
  gfx_palette_entry pal[256];
  if (r.format == GDI_FMT_INDEX8) palette_entries(pal);
  gdi_dev_guard g;
  gfx_load_surface_from_memory(w->draw_surf, &drc, r.pixels, r.format == GDI_FMT_INDEX8 ? GFX_FMT_P8 : GFX_FMT_A8R8G8B8,
                               static_cast<uint32_t>(pitch), r.format == GDI_FMT_INDEX8 ? pal : nullptr, &src,
                               GFX_FILTER_DEFAULT);
}

extern "C" int32_t gdi_pvg_draw_pixels(const gdi_pvg_pixel_rec* rec) {
  gdi_pvg_pixel_rec r;
  if (mem_copy_from_user(&r, rec, sizeof r) != 0) return ERR_FAULT;
  gdi_lock();
  if (gdi_pvg_wdw* w = gdi_cur_wdw()) draw_pixels(w, r);
  return gdi_unlock();
}

// ---- rectangle copies ----

// Copies c's rectangle of src's display surface into dst (the back buffer at the screen's place
// when dst is the display manager's onscreen window). True when the copy changed the screen's
// pixels: a frame the same as the one shown leaves the back buffer as it is.
static bool copy_rect(gdi_pvg_wdw* dst, gdi_pvg_wdw* src, const gdi_pvg_copy_rec& c) {
  if (!dst || !src) return false;
  int64_t dx = c.dst_x, dy = c.dst_y, sx = c.src_x, sy = c.src_y, w = c.width, h = c.height;
  // Negative destination, then negative source starts.
  w = clip_span(&dx, &sx, w, INT64_MAX / 4);
  h = clip_span(&dy, &sy, h, INT64_MAX / 4);
  w = clip_span(&sx, &dx, w, INT64_MAX / 4);
  h = clip_span(&sy, &dy, h, INT64_MAX / 4);
  bool onscreen = dst == gdi_onscreen_wdw();
  // The rectangle fits both windows; on the screen it also stays inside the screen.
  int64_t dst_w = onscreen && dst->width > GDI_SCR_W ? GDI_SCR_W : dst->width;
  int64_t dst_h = onscreen && dst->height > GDI_SCR_H ? GDI_SCR_H : dst->height;
  if (dx + w > dst_w) w = dst_w - dx;
  if (sx + w > src->width) w = src->width - sx;
  if (dy + h > dst_h) h = dst_h - dy;
  if (sy + h > src->height) h = src->height - sy;
  if (w <= 0 || h <= 0) return false;
  if (dst->format != GDI_FMT_COLOR32) return false;
  gdi_dev_guard g;
  if (!src->disp_surf) return false;
  gfx_rect src_rc = {static_cast<int32_t>(sx), static_cast<int32_t>(sy), static_cast<int32_t>(sx + w),
                     static_cast<int32_t>(sy + h)};
  if (onscreen) {
    gfx_surface* bb = nullptr;
    if (!gdi_dev.dev || gdi_dev.dev->get_back_buffer(&bb) != GFX_OK) return false;
    gfx_rect drc = {static_cast<int32_t>(dx + GDI_SCR_X), static_cast<int32_t>(dy + GDI_SCR_Y),
                    static_cast<int32_t>(dx + w + GDI_SCR_X), static_cast<int32_t>(dy + h + GDI_SCR_Y)};
    bool changed = false;
    gfx_update_surface_from_surface(bb, &drc, src->disp_surf, &src_rc, &changed);
    bb->release();
    return changed;
  }
  if (dst->draw_surf) {
    gfx_rect drc = {static_cast<int32_t>(dx), static_cast<int32_t>(dy), static_cast<int32_t>(dx + w),
                    static_cast<int32_t>(dy + h)};
    gfx_load_surface_from_surface(dst->draw_surf, &drc, src->disp_surf, &src_rc, GFX_FILTER_NONE);
  }
  return false;
}

extern "C" int32_t gdi_pvg_bitblt(const gdi_pvg_copy_rec* rec) {
  gdi_pvg_copy_rec c;
  if (mem_copy_from_user(&c, rec, sizeof c) != 0) return ERR_FAULT;
  gdi_lock();
  copy_rect(gdi_cur_wdw(), gdi_wdw_of(gdi_caller_proc(), c.src), c);
  return gdi_unlock();
}

extern "C" int32_t gdi_pvg_bitblt_p2p(const gdi_pvg_copy_rec* rec) {
  gdi_pvg_copy_rec c;
  if (mem_copy_from_user(&c, rec, sizeof c) != 0) return ERR_FAULT;
  gdi_lock();
  gdi_pvg_wdw* src = nullptr;
  if (c.src >= 0 && c.src < GDI_SET_CNT) src = gdi_wdw_of(static_cast<uint32_t>(c.src), gdi_wdw_sets[c.src].active);
  copy_rect(gdi_cur_wdw(), src, c);
  return gdi_unlock();
}

// ---- a window's two surfaces ----

static void swap_surfaces(gdi_pvg_wdw* w) {
  gdi_dev_guard g;
  gfx_surface* t = w->draw_surf;
  w->draw_surf = w->disp_surf;
  w->disp_surf = t;
}

// After a swap or copy: the display manager's onscreen window is shown at once.
static void paint_if_onscreen(gdi_pvg_wdw* w) {
  if (gdi_caller_proc() == static_cast<uint32_t>(GDI_MNGR_PROC) && w == gdi_onscreen_wdw()) gdi_paint_rqst();
}

extern "C" int32_t gdi_pvg_swap_buffers(void) {
  gdi_lock();
  if (gdi_pvg_wdw* w = gdi_cur_wdw()) {
    swap_surfaces(w);
    paint_if_onscreen(w);
  }
  return gdi_unlock();
}

extern "C" int32_t gdi_pvg_copy_buffers(void) {
  gdi_lock();
  if (gdi_pvg_wdw* w = gdi_cur_wdw()) {
    {
      gdi_dev_guard g;
      if (w->draw_surf && w->disp_surf && w->draw_surf != w->disp_surf)
        gfx_load_surface_from_surface(w->disp_surf, nullptr, w->draw_surf, nullptr, GFX_FILTER_NONE);
    }
    paint_if_onscreen(w);
  }
  return gdi_unlock();
}

// ---- composition ----

enum : uint32_t { GIVEN_UP_COLOUR = 0xFF000000u };
enum : int32_t { GIVEN_UP_MAX = 4 * GDI_AREA_MAX };

// The screen rectangles that proc's last composition showed and this one (rgn) does not, and that
// lie in the area of no other process with a window, cleared to black: a rectangle handed to a
// process that draws nothing shows nothing of the picture it held. True when something was
// cleared; rgn is remembered for the next composition.
static bool any_area(const gdi_scrn_rect* r, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (r[i].w > 0 && r[i].h > 0) return true;
  return false;
}

static bool clear_given_up(uint32_t proc, const gdi_scrn_rect* rgn, int32_t n) {
  gdi_pvg_wdw_set& set = gdi_wdw_sets[proc];
  gdi_scrn_rect lost[GIVEN_UP_MAX];
  int32_t m = set.shown_cnt;
  memcpy(lost, set.shown, sizeof(gdi_scrn_rect) * static_cast<size_t>(m));
  m = gdi_scrn_rect_sub(lost, m, GIVEN_UP_MAX, rgn, n);
  for (uint32_t p = 0; p < static_cast<uint32_t>(GDI_SET_CNT) && any_area(lost, m); ++p) {
    if (p == proc || !gdi_wdw_of(p, gdi_wdw_sets[p].active)) continue;
    gdi_scrn_rect other[GDI_AREA_MAX];
    m = gdi_scrn_rect_sub(lost, m, GIVEN_UP_MAX, other, gdi_scrn_area_get(p, other, GDI_AREA_MAX));
  }
  set.shown_cnt = n < GDI_AREA_MAX ? n : GDI_AREA_MAX;
  memcpy(set.shown, rgn, sizeof(gdi_scrn_rect) * static_cast<size_t>(set.shown_cnt));
  bool cleared = false;
  gdi_dev_guard g;
  gfx_surface* bb = nullptr;
  for (int32_t i = 0; i < m; ++i) {
    const gdi_scrn_rect& r = lost[i];
    if (r.w <= 0 || r.h <= 0) continue;
    if (!bb && (!gdi_dev.dev || gdi_dev.dev->get_back_buffer(&bb) != GFX_OK)) return cleared;
    const gfx_rect rc = {r.x + GDI_SCR_X, r.y + GDI_SCR_Y, r.x + r.w + GDI_SCR_X, r.y + r.h + GDI_SCR_Y};
    cleared |= gdi_dev.dev->color_fill(bb, &rc, GIVEN_UP_COLOUR) == GFX_OK;
  }
  if (bb) bb->release();
  return cleared;
}

static void compose(uint32_t proc) {
  gdi_scrn_rect rgn[GDI_AREA_MAX];
  int32_t n = gdi_scrn_area_get(proc, rgn, GDI_AREA_MAX);
  gdi_pvg_wdw* act = proc < static_cast<uint32_t>(GDI_SET_CNT) ? gdi_wdw_of(proc, gdi_wdw_sets[proc].active) : nullptr;
  gdi_pvg_wdw* on = gdi_onscreen_wdw();
  if (n <= 0 || !act || !on) return;
  swap_surfaces(act);
  bool changed = false;
  for (int32_t i = 0; i < n; ++i) {
    gdi_pvg_copy_rec c = {rgn[i].x, rgn[i].y, rgn[i].h, 0, rgn[i].src_x, rgn[i].src_y, rgn[i].w};
    changed |= copy_rect(on, act, c);
  }
  changed |= clear_given_up(proc, rgn, n);
  // A frame that shows nothing new is not presented again.
  if (changed)
    gdi_paint_rqst();
  else
    gdi_rs_cache_invalidate();
}

extern "C" int32_t gdi_pvg_update_display_wdw(void) {
  gdi_lock();
  compose(gdi_caller_proc());
  return gdi_unlock();
}

// ---- video input ----

static int32_t enable_video(const gdi_pvg_video_rec& v) {
  if (!gdi_cur_wdw() || v.width <= 0 || v.height <= 0) return ERR_INVAL;
  if (!gdi_scrn_video_ok(gdi_caller_proc(), v.x, v.y, v.width, v.height)) return ERR_INVAL;
  // The unit has no video decoder: the picture is never shown.
  return ERR_INVAL;
}

extern "C" int32_t gdi_pvg_enable_video_input(const gdi_pvg_video_rec* rec) {
  gdi_pvg_video_rec v;
  if (mem_copy_from_user(&v, rec, sizeof v) != 0) return ERR_INVAL;
  gdi_lock();
  int32_t r = enable_video(v);
  gdi_unlock();
  return r;
}

extern "C" int32_t gdi_pvg_disable_video_input(void) {
  gdi_lock();
  if (gdi_pvg_wdw* w = gdi_cur_wdw()) w->video = 0;
  gdi_unlock();
  return ERR_INVAL;
}

// ---- calls without effect ----

extern "C" void UTL_pvg_dbg_output(void) {}
extern "C" int32_t UTL_pvg_get_dbg_output(void) { return 0; }

extern "C" int32_t gdi_pvg_set_color_correction_lut(const void*) {
  gdi_lock();
  gdi_unlock();
  return UTL_pvg_get_dbg_output();
}

static int32_t lock_only(void) {
  gdi_lock();
  return gdi_unlock();
}

extern "C" int32_t gdi_pvg_bind_window_to_texmap(void) { return lock_only(); }
extern "C" int32_t gdi_pvg_release_window_from_texmap(void) { return lock_only(); }
extern "C" int32_t gdi_pvg_finish(void) { return lock_only(); }
extern "C" int32_t gdi_pvg_flush(void) { return lock_only(); }
