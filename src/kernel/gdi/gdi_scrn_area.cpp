// Screen areas of the display processes: visibility of the display processes by system mode and
// display state, the layout by display size, and each process's rectangles with the engine strip
// and the insets carved out of them.
#include "gdi_scrn_area.h"

#include <cstring>

#include "sys_ftr_pvg.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"

// ---- system variables ----

// The engine display thumbnail of the airframe's features (item 42), as the kernel's own reader
// gives it (only on the base display size, or in reversionary state): while it is set the engine
// strip shows its tab. The pages that leave the tab's corner free (the chart windows, the traffic
// banners) ask the same item; the altitude correction, whose write number is also 42, has no
// say in the layout.
static bool eis_thumbnail_on(void) {
  uint8_t on = 0;
  return sys_ftr_krnl_get(SYS_FTR_EIS_THUMBNAIL, &on) == 0 && on != 0;
}

// ---- layouts and fixed rectangles ----

static const gdi_scrn_layout LAYOUT[3] = {
    {151, 151, 686, 56, 151, 873, 686, 56, 264, 496, 56},
    {279, 151, 686, 56, 279, 745, 686, 56, 264, 496, 56},
    {279, 151, 742, 0, 279, 745, 714, 28, 279, 745, 28},
};

// The layout chosen by the last computation; null before the first.
static const gdi_scrn_layout* g_last_layout;

extern "C" void gdi_scrn_reset(void) { g_last_layout = nullptr; }

static gdi_scrn_rect mk_rect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx = 0, int32_t sy = 0) {
  gdi_scrn_rect r;
  r.x = static_cast<int16_t>(x);
  r.y = static_cast<int16_t>(y);
  r.w = static_cast<int16_t>(w);
  r.h = static_cast<int16_t>(h);
  r.src_x = static_cast<int16_t>(sx);
  r.src_y = static_cast<int16_t>(sy);
  r.layer = 0;
  return r;
}

static const gdi_scrn_rect BOTTOM_BAR = mk_rect(0, 742, 1024, 26);
static const gdi_scrn_rect RIGHT_TOP_BAR = mk_rect(760, 0, 264, 56);
static const gdi_scrn_rect LEFT_TOP_BAR = mk_rect(0, 0, 264, 56);
static const gdi_scrn_rect FULL_SCREEN = mk_rect(0, 0, 1024, 768);
static const gdi_scrn_rect NO_BOTTOM_BAR = mk_rect(0, 0, 1024, 742);
static const gdi_scrn_rect SMALL_INSET = mk_rect(10, 491, 221, 221);
static const gdi_scrn_rect LARGE_INSET = mk_rect(708, 490, 306, 222);
static const gdi_scrn_rect WIDE_AREA = mk_rect(0, 56, 1024, 686);
static const gdi_scrn_rect NARROW_AREA = mk_rect(151, 56, 873, 686, 151);

// ---- visibility ----

static bool is_primary_display(void) { return SYS_lru_is_pfd() != 0; }

static const gdi_scrn_layout* choose_layout(const uint8_t* vis) {
  if (vis[2]) {
    uint8_t size = SYS_get_dspl_size();
    if (size == 1) return &LAYOUT[1];
    if (size == 2) return &LAYOUT[2];
  }
  return &LAYOUT[0];
}

static void visible_normal(uint8_t* vis, int32_t s) {
  if (s == 0) {
    vis[9] = 1;
    return;
  }
  if (s != 1 && s != 2) return;
  bool primary = is_primary_display();
  vis[3] = vis[7] = 1;
  vis[4] = !(primary && s == 2);
  if (primary || s == 1) {
    vis[5] = vis[6] = vis[10] = 1;
    vis[14] = !(SYS_get_inset_on() == 0 || (s == 1 && SYS_get_afd_on() != 0));
    vis[17] = SYS_get_afd_on() != 0;
    return;
  }
  // A multi-function display in the standard state.
  uint8_t bars = !(g_last_layout && g_last_layout->area_top == 28);
  vis[5] = vis[6] = bars;
  vis[2] = 1;
  vis[4] = sys_usr_get_var26() == 0;
}

extern "C" void gdi_scrn_visibility(uint8_t vis[TSK_PROC_CNT], const gdi_scrn_layout** layout) {
  memset(vis, 0, TSK_PROC_CNT);
  SYS_mode_t8 m = SYS_get_mode();
  if (m == 1 || m == 4) {
    visible_normal(vis, SYS_get_state());
  } else if (m == 2) {
    vis[3] = SYS_get_skey_blt() != 0;
    vis[4] = sys_usr_get_var14() != 0;
    vis[15] = 1;
  } else if (m == 8) {
    vis[3] = SYS_get_skey_blt() != 0;
    vis[16] = vis[21] = 1;
  }
  g_last_layout = choose_layout(vis);
  if (layout) *layout = g_last_layout;
}

// ---- rectangle subtraction ----

static bool overlaps(const gdi_scrn_rect& a, const gdi_scrn_rect& b) {
  return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && b.x < a.x + a.w && a.x < b.x + b.w && b.y < a.y + a.h &&
         a.y < b.y + b.h;
}

// A piece of a at (x, y, w, h), keeping its place in the window.
static gdi_scrn_rect piece_of(const gdi_scrn_rect& a, int32_t x, int32_t y, int32_t w, int32_t h) {
  return mk_rect(x, y, w, h, a.src_x + (x - a.x), a.src_y + (y - a.y));
}

extern "C" int32_t gdi_scrn_rect_sub(gdi_scrn_rect* a, int32_t an, int32_t cap, const gdi_scrn_rect* b, int32_t bn) {
  if (!a || an < 0 || cap < an || (bn > 0 && !b)) return an < 0 ? 0 : an;
  for (int32_t i = 0; i < an; ++i) {
    for (int32_t j = 0; j < bn; ++j) {
      const gdi_scrn_rect r = a[i];
      if (!overlaps(r, b[j])) continue;
      // The overlap: b clipped to r.
      int32_t cx0 = b[j].x > r.x ? b[j].x : r.x;
      int32_t cy0 = b[j].y > r.y ? b[j].y : r.y;
      int32_t cx1 = b[j].x + b[j].w < r.x + r.w ? b[j].x + b[j].w : r.x + r.w;
      int32_t cy1 = b[j].y + b[j].h < r.y + r.h ? b[j].y + b[j].h : r.y + r.h;
      if (cap - an < 3) return an;
      int32_t rx1 = r.x + r.w, ry1 = r.y + r.h;
      // Above the overlap replaces r; nothing above leaves an empty rectangle in its place.
      a[i] = cy0 > r.y ? piece_of(r, r.x, r.y, r.w, cy0 - r.y) : piece_of(r, r.x, r.y, 0, 0);
      if (cx0 > r.x) a[an++] = piece_of(r, r.x, cy0, cx0 - r.x, cy1 - cy0);
      if (rx1 > cx1) a[an++] = piece_of(r, cx1, cy0, rx1 - cx1, cy1 - cy0);
      if (ry1 > cy1) a[an++] = piece_of(r, r.x, cy1, r.w, ry1 - cy1);
    }
  }
  return an;
}

// ---- areas ----

// Whether the engine strip shows its tab. A configuration page fills the screen beside the strip's
// own width and lays out its labels right next to it, so in configuration mode the strip keeps to
// that width and never reaches over the page.
static bool strip_has_tab(void) {
  if (SYS_get_mode() == 2) return false;
  return eis_thumbnail_on() && sys_usr_get_var14() != 2;
}

// The engine strip's rectangles (one, or two with the tab); returns the count.
static int32_t strip_rects(const uint8_t* vis, const gdi_scrn_layout* L, gdi_scrn_rect* out) {
  int32_t w = vis[2] ? L->strip_w_mfd : L->strip_w;
  out[0] = mk_rect(0, L->strip_top, w, L->strip_h);
  bool tab = strip_has_tab();
  if (!tab) return 1;
  out[1] = mk_rect(w, 524, 58, 218, w, L->strip_h - 218);
  return 2;
}

static int32_t area_of(uint32_t p, const uint8_t* vis, const gdi_scrn_layout* L, gdi_scrn_rect* out) {
  bool strip = vis[4] != 0;
  gdi_scrn_rect s[GDI_STRIP_MAX];
  int32_t sn = strip ? strip_rects(vis, L, s) : 0;
  int32_t n = 0;
  bool cut = false;
  switch (p) {
    case 3: out[n++] = BOTTOM_BAR; break;
    case 5: out[n++] = RIGHT_TOP_BAR; break;
    case 6: out[n++] = LEFT_TOP_BAR; break;
    case 7: out[n++] = mk_rect(L->sbox_left, 0, L->sbox_w, L->sbox_h); break;
    case 14: out[n++] = strip ? LARGE_INSET : SMALL_INSET; break;
    case 17: out[n++] = LARGE_INSET; break;
    case 9: out[n++] = FULL_SCREEN; break;
    case 15:
    case 16:
    case 21:
      out[n++] = vis[3] ? NO_BOTTOM_BAR : FULL_SCREEN;
      cut = p == 15;
      break;
    case 2:
      if (sys_usr_get_var26() != 0) {
        out[n++] = mk_rect(0, L->area_top, 1024, L->area_h);
      } else {
        out[n++] = mk_rect(L->area_left, L->area_top, L->area_w, L->area_h, L->area_left);
        cut = true;
      }
      break;
    case 10:
      out[n++] = strip ? NARROW_AREA : WIDE_AREA;
      if (vis[17]) n = gdi_scrn_rect_sub(out, n, GDI_AREA_MAX, &LARGE_INSET, 1);
      if (vis[14]) n = gdi_scrn_rect_sub(out, n, GDI_AREA_MAX, strip ? &LARGE_INSET : &SMALL_INSET, 1);
      cut = true;
      break;
    case 4:
      for (int32_t i = 0; i < sn; ++i) out[n++] = s[i];
      break;
    default:
      break;
  }
  if (cut && strip) n = gdi_scrn_rect_sub(out, n, GDI_AREA_MAX, s, sn);
  return n;
}

extern "C" int32_t gdi_scrn_area_get(uint32_t proc, gdi_scrn_rect* out, int32_t cap) {
  if (!out || cap <= 0) return 0;
  krnl_mode km;
  uint8_t vis[TSK_PROC_CNT];
  const gdi_scrn_layout* L = nullptr;
  gdi_scrn_visibility(vis, &L);
  if (proc >= 30 || !vis[proc]) return 0;
  gdi_scrn_rect tmp[GDI_AREA_MAX];
  int32_t n = area_of(proc, vis, L, tmp);
  if (n > cap) n = cap;
  memcpy(out, tmp, sizeof(gdi_scrn_rect) * static_cast<size_t>(n));
  return n;
}

extern "C" bool gdi_scrn_video_ok(uint32_t proc, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0 || w > 0x7FFF || h > 0x7FFF || x < -0x8000 || y < -0x8000 || x > 0x7FFF - w ||
      y > 0x7FFF - h)
    return false;
  gdi_scrn_rect area[GDI_AREA_MAX];
  int32_t an = gdi_scrn_area_get(proc, area, GDI_AREA_MAX);
  gdi_scrn_rect req[GDI_AREA_MAX];
  req[0] = mk_rect(x, y, w, h);
  int32_t n = gdi_scrn_rect_sub(req, 1, GDI_AREA_MAX, area, an);
  return n == 1 && req[0].w == 0 && req[0].h == 0;
}
