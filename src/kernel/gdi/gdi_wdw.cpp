// Drawing windows and window sets: the pool of window records, window creation and
// destruction with their device objects, the display manager's calls, the drawing lock and the
// paint request.
#include "gdi_wdw.h"

#include <cstring>

#include "hwm_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"

gdi_pvg_wdw_set gdi_wdw_sets[GDI_SET_CNT];
gdi_pvg_wdw gdi_wdw_pool[GDI_WDW_POOL_CNT];
int32_t gdi_onscreen_idx = -1;
int32_t gdi_onscreen2_idx = -1;

// ---- drawing lock ----

static tsk_smphr_type g_lock;
static bool g_lock_ready;

extern "C" void gdi_lock_init(void) {
  tsk_sem_init_obj(&g_lock, -1, "gdi");
  g_lock_ready = true;
}

// The lock is a task's: the host's threads (the device hand-over) and a kernel that has not
// started the drawing interface work without it.
static bool lock_applies(void) { return g_lock_ready && tsk_caller_is_task(); }

extern "C" int32_t gdi_lock(void) {
  if (!lock_applies()) return 0;
  return static_cast<int32_t>(tsk_sem_reserve_obj(&g_lock, -1));
}

extern "C" int32_t gdi_unlock(void) {
  if (!lock_applies()) return 0;
  return static_cast<int32_t>(tsk_sem_release_obj(&g_lock));
}

// ---- lookups ----

extern "C" uint32_t gdi_caller_proc(void) { return tsk_caller_proc(); }

extern "C" gdi_pvg_wdw* gdi_wdw_of(uint32_t proc, int32_t idx) {
  if (proc >= static_cast<uint32_t>(GDI_SET_CNT)) return nullptr;
  const gdi_pvg_wdw_set& s = gdi_wdw_sets[proc];
  if (idx < 0 || idx >= s.cnt || idx >= GDI_SET_WDW_MAX) return nullptr;
  return s.wdw[idx];
}

extern "C" gdi_pvg_wdw* gdi_cur_wdw(void) {
  uint32_t p = gdi_caller_proc();
  if (p >= static_cast<uint32_t>(GDI_SET_CNT)) return nullptr;
  return gdi_wdw_of(p, gdi_wdw_sets[p].current);
}

extern "C" gdi_pvg_wdw* gdi_onscreen_wdw(void) { return gdi_wdw_of(GDI_MNGR_PROC, gdi_onscreen_idx); }

static gdi_pvg_wdw_set* caller_set(void) {
  uint32_t p = gdi_caller_proc();
  return p < static_cast<uint32_t>(GDI_SET_CNT) ? &gdi_wdw_sets[p] : nullptr;
}

static bool caller_is_mngr(void) { return gdi_caller_proc() == static_cast<uint32_t>(GDI_MNGR_PROC); }

// ---- device objects ----

static void release_surface(gfx_surface** s) {
  if (*s) (*s)->release();
  *s = nullptr;
}

extern "C" void gdi_wdw_release_dev_objs(gdi_pvg_wdw* w) {
  if (!w) return;
  gdi_state_release_textures(&w->st);
  if (w->disp_surf == w->draw_surf) w->disp_surf = nullptr;
  release_surface(&w->disp_surf);
  release_surface(&w->draw_surf);
  release_surface(&w->depth_surf);
  if (w->rts) w->rts->release();
  w->rts = nullptr;
}

// Clears the draw surface to black with depth 1.0 and copies it onto the display surface.
static void clear_new_surfaces(gfx_device* dev, gdi_pvg_wdw* w) {
  gfx_viewport vp = {0, 0, static_cast<uint32_t>(w->width), static_cast<uint32_t>(w->height), 0.0f, 1.0f};
  if (w->rts->begin_scene(w->draw_surf, &vp) == GFX_OK) {
    dev->set_depth_stencil_surface(w->depth_surf);
    uint32_t flags = GFX_CLEAR_TARGET | (w->depth_surf ? GFX_CLEAR_ZBUFFER : 0u);
    dev->clear(0, nullptr, flags, 0xFF000000u, 1.0f, 0);
    w->rts->end_scene(GFX_FILTER_NONE);
  }
  if (w->disp_surf != w->draw_surf) gfx_load_surface_from_surface(w->disp_surf, nullptr, w->draw_surf, nullptr, GFX_FILTER_NONE);
}

// The surfaces, depth surface and render-to-surface object of a window. A lost device ends the
// creation early (false); a device failure of any other kind does not return.
static bool create_surfaces(gfx_device* dev, gdi_pvg_wdw* w) {
  uint32_t wd = static_cast<uint32_t>(w->width), ht = static_cast<uint32_t>(w->height);
  if (!gdi_dev_check(dev->create_render_target(wd, ht, GFX_FMT_X8R8G8B8, false, &w->draw_surf), GDI_SITE_DRAW_SURF))
    return false;
  if (w->buf_cnt == 2) {
    if (!gdi_dev_check(dev->create_render_target(wd, ht, GFX_FMT_X8R8G8B8, false, &w->disp_surf), GDI_SITE_DISP_SURF))
      return false;
  } else {
    w->disp_surf = w->draw_surf;
  }
  if (w->depth && !gdi_dev_check(dev->create_depth_stencil_surface(wd, ht, GFX_FMT_D16, &w->depth_surf), GDI_SITE_DEPTH_SURF))
    return false;
  return gdi_dev_check(gfx_create_render_to_surface(dev, wd, ht, GFX_FMT_X8R8G8B8, &w->rts), GDI_SITE_RTS);
}

extern "C" int32_t gdi_wdw_create_dev_objs(gdi_pvg_wdw* w) {
  gfx_device* dev = gdi_dev.dev;
  if (!w || !dev) return -1;
  if (!create_surfaces(dev, w)) {
    // Lost: nothing half-made stays behind; the next hand-over creates the window's objects.
    gdi_wdw_release_dev_objs(w);
    return -1;
  }
  gdi_state_upload_textures(&w->st, dev);
  clear_new_surfaces(dev, w);
  return 0;
}

extern "C" void gdi_wdw_release_all_dev_objs(void) {
  gdi_dev_guard g;
  for (auto& s : gdi_wdw_sets)
    for (int32_t i = 0; i < s.cnt && i < GDI_SET_WDW_MAX; ++i) gdi_wdw_release_dev_objs(s.wdw[i]);
}

extern "C" void gdi_wdw_create_all_dev_objs(void) {
  gdi_dev_guard g;
  for (auto& s : gdi_wdw_sets)
    for (int32_t i = 0; i < s.cnt && i < GDI_SET_WDW_MAX; ++i) {
      gdi_pvg_wdw* w = s.wdw[i];
      if (w && !w->draw_surf) gdi_wdw_create_dev_objs(w);
    }
}

// ---- windows ----

// Largest window side: a larger one could not get its surfaces, which would end the program.
enum : int32_t { WDW_SIDE_MAX = 8192 };

static bool cfg_ok(const gdi_pvg_wdw_cfg& c) {
  return c.width > 0 && c.height > 0 && c.width <= WDW_SIDE_MAX && c.height <= WDW_SIDE_MAX && c.depth >= 0 && c.depth < 2 && (c.buf_cnt == 1 || c.buf_cnt == 2) &&
         c.tex_mem_size >= 0;
}

static gdi_pvg_wdw* pool_take(void) {
  for (auto& w : gdi_wdw_pool) {
    if (w.in_use) continue;
    memset(&w, 0, sizeof w);
    w.in_use = 1;
    return &w;
  }
  return nullptr;
}

static void destroy_wdw(gdi_pvg_wdw* w) {
  if (!w) return;
  {
    gdi_dev_guard g;
    gdi_wdw_release_dev_objs(w);
  }
  gdi_state_free(&w->st);
  w->in_use = 0;
}

// Destroys the windows of a set from the last one down to `first`; returns how many.
static int32_t destroy_from(gdi_pvg_wdw_set* s, int32_t first) {
  if (first < 0 || first >= s->cnt) return 0;
  int32_t n = 0;
  for (int32_t i = s->cnt - 1; i >= first; --i) {
    destroy_wdw(s->wdw[i]);
    s->wdw[i] = nullptr;
    ++n;
  }
  s->cnt = first;
  return n;
}

static int32_t create_window(const gdi_pvg_wdw_cfg& c) {
  gdi_pvg_wdw_set* s = caller_set();
  if (!s || !cfg_ok(c) || s->cnt >= GDI_SET_WDW_MAX || !s->alloc) return -1;
  gdi_pvg_wdw* w = pool_take();
  if (!w) return -1;
  int32_t idx = s->cnt;
  s->wdw[s->cnt++] = w;
  w->buf_cnt = c.buf_cnt;
  w->depth = c.depth;
  w->height = c.height;
  w->format = c.format;
  w->width = c.width;
  // The state comes first so that the creation's texture re-upload finds empty slots; without
  // texture memory the window still draws, it only cannot keep textures.
  gdi_state_init(&w->st, c.width, c.height, static_cast<uint32_t>(c.tex_mem_size));
  if (gdi_dev.dev) {
    gdi_dev_guard g;
    gdi_wdw_create_dev_objs(w);
  }
  return idx;
}

extern "C" int32_t gdi_pvg_create_window(const gdi_pvg_wdw_cfg* cfg) {
  if (!cfg) return -1;
  gdi_pvg_wdw_cfg c = *cfg;
  gdi_lock();
  int32_t r = create_window(c);
  gdi_unlock();
  return r;
}

extern "C" int32_t gdi_pvg_destroy_window(int32_t first) {
  gdi_lock();
  gdi_pvg_wdw_set* s = caller_set();
  int32_t n = s ? destroy_from(s, first) : 0;
  gdi_unlock();
  return n;
}

extern "C" int32_t gdi_pvg_init(void) {
  gdi_lock();
  if (gdi_pvg_wdw_set* s = caller_set()) destroy_from(s, 0);
  return gdi_unlock();
}

extern "C" int32_t gdi_pvg_make_window_active(int32_t idx) {
  gdi_lock();
  gdi_pvg_wdw_set* s = caller_set();
  if (s && idx >= 0 && idx < s->cnt) s->active = idx;
  return gdi_unlock();
}

extern "C" int32_t gdi_pvg_make_window_current(int32_t idx) {
  gdi_lock();
  gdi_pvg_wdw_set* s = caller_set();
  if (s && idx >= 0 && idx < s->cnt) s->current = idx;
  return gdi_unlock();
}

extern "C" void gdi_wdw_destroy_all(void) {
  for (auto& s : gdi_wdw_sets) destroy_from(&s, 0);
  memset(gdi_wdw_sets, 0, sizeof gdi_wdw_sets);
}

extern "C" void gdi_wdw_reset_sets(void) {
  memset(gdi_wdw_sets, 0, sizeof gdi_wdw_sets);
  gdi_onscreen_idx = -1;
  gdi_onscreen2_idx = -1;
}

// ---- the display manager's calls ----

extern "C" int32_t gdi_pvg_mngr_init(void) {
  gdi_lock();
  if (caller_is_mngr()) {
    hwm_console_set_active(0);
    // Windows left over from before (a restarted display manager) give back their device
    // objects and texture memory before their records become free: nothing refers to them
    // once the sets are zeroed, and live device objects would block the next device reset.
    for (auto& w : gdi_wdw_pool)
      if (w.in_use) destroy_wdw(&w);
    gdi_wdw_reset_sets();
  }
  return gdi_unlock();
}

extern "C" int32_t gdi_pvg_mngr_push_alloc(int32_t proc) {
  gdi_lock();
  if (caller_is_mngr() && proc >= 0 && proc < GDI_SET_CNT) gdi_wdw_sets[proc].alloc = 1;
  return gdi_unlock();
}

extern "C" int32_t gdi_pvg_mngr_pop_dealloc(int32_t proc) {
  gdi_lock();
  if (caller_is_mngr() && proc >= 0 && proc < GDI_SET_CNT) {
    gdi_wdw_sets[proc].alloc = 0;
    destroy_from(&gdi_wdw_sets[proc], 0);
  }
  return gdi_unlock();
}

extern "C" int32_t gdi_pvg_mngr_set_onscreen(int32_t idx) {
  gdi_lock();
  if (caller_is_mngr()) {
    if (gdi_pvg_wdw* old = gdi_onscreen_wdw()) old->onscreen = 0;
    gdi_onscreen_idx = idx;
    if (gdi_pvg_wdw* w = gdi_onscreen_wdw()) w->onscreen = 1;
    gdi_paint_rqst();
  }
  return gdi_unlock();
}

extern "C" int32_t gdi_pvg_mngr_set_onscreen2(int32_t idx) {
  gdi_lock();
  if (caller_is_mngr()) gdi_onscreen2_idx = idx;
  return gdi_unlock();
}

// ---- paint request ----

extern "C" void gdi_paint_rqst(void) {
  {
    tsk_task_smphr host(TSK_SIM_RQST_SMPHR, -1);
    if (!hwm_console_active()) gdi_dev_send_paint();
  }
  gdi_rs_cache_invalidate();
}
