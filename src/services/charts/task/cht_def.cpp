// The chart source behind the requests: the selection of the source's operations table, one
// small handler per request that calls its operation or gives the empty answer without it, the
// chart extent with its margins, and the render step that draws the open chart into the chart
// bitmap.
#include <cmath>
#include <cstring>

#include "bmp_file.h"
#include "cht_task.h"
#include "hwm_usr.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"

namespace {

// The table is null until cht_def_select has chosen a source, and null again after an unknown
// source type. The handlers therefore test the table, then the single operation, before each call;
// a source may leave operations out.
const cht_ops* ops() { return cht_st().ops; }

// A main-task question about the open chart holds the chart semaphore, so that it never reads
// a chart that the render task is opening or unloading at the same time.
bool hold_chart(void) { return tsk_usr_reserve_smphr(CHT_DRAW_SMPHR, CHT_QRY_WAIT_MS) == TSK_OK; }
// Pairs with a hold_chart that returned true; after a refused or timed-out hold there is nothing
// to release.
void free_chart(void) { tsk_usr_release_smphr(CHT_DRAW_SMPHR); }

bool kind_ok(uint8_t kind) { return kind <= 3; }

// NaN, infinity and anything below 1 become 1.0, so 0.5 gives 1.0 while 2.5 passes unchanged.
double usable_zoom(double zoom) { return std::isfinite(zoom) && zoom >= 1.0 ? zoom : 1.0; }

// The negated test sends NaN to 0 along with zero and negative values. The upper bound is tested
// before the cast, because converting a float that does not fit the integer is undefined. With hi
// 480, 300.7 gives 300 and 1e9 gives 480.
int16_t clamp16(float v, int32_t hi) {
  if (!(v > 0.0f)) return 0;
  if (v >= float(hi)) return int16_t(hi);
  return int16_t(int32_t(v));
}

}  // namespace

extern "C" {

uint8_t cht_get_src_type(void) {
  // Preset to raster, so a feature read that leaves the variable alone selects the raster source.
  uint8_t t = CHT_SRC_RASTER;
  sys_usr_ftr_get(CHT_SRC_FTR, &t);
  return t;
}

// The table is stored before the source's own reset or init runs. The raster init's result is
// passed on, the vector branch reports 0, and an unknown type clears the table so that the
// handlers fall back to their empty answers.
int32_t cht_def_select(void) {
  cht_state& s = cht_st();
  uint8_t type = cht_get_src_type();
  if (type == CHT_SRC_VECTOR) {
    s.ops = cht_vec_get_ops();
    cht_vec_reset();
    return 0;
  }
  if (type == CHT_SRC_RASTER) {
    s.ops = cht_rst_get_ops();
    return cht_rst_init();
  }
  s.ops = nullptr;
  return int32_t(type) - 2;
}

// Needs CHT_RQ_APT_LEN + 1 bytes in out8, since the request's field carries no terminator of its
// own. A field starting with four underscores means no airport and is refused. An identifier
// shorter than four characters gets one blank appended, so "ABC" becomes "ABC ".
bool cht_apt_ident(const uint8_t* apt7, char* out8) {
  std::memcpy(out8, apt7, CHT_RQ_APT_LEN);
  out8[CHT_RQ_APT_LEN] = 0;
  if (std::strncmp(out8, "____", 4) == 0) return false;
  size_t n = std::strlen(out8);
  if (n < 4) {
    out8[n] = ' ';
    out8[n + 1] = 0;
  }
  return true;
}

bool cht_db_sts_ok(void) { return cht_get_db_sts() < CHT_STS_USABLE_BELOW; }

// Answers -1 when the question cannot be put (no airport, operation, interface or usable database)
// but 0 for a kind out of range, which counts as an empty list.
int32_t cht_get_chrt_list(const uint8_t* apt7, uint8_t kind) {
  char apt[8];
  if (!cht_apt_ident(apt7, apt)) return -1;
  if (!ops() || !ops()->chrt_list || !cht_st().intf) return -1;
  if (!kind_ok(kind)) return 0;
  if (!cht_db_sts_ok()) return -1;
  // The source fills this private table first, and the interface area is touched only once there
  // is a positive count. Being static, it is shared by all calls, so two tasks must not be in here
  // together.
  static uint8_t tbl[CHT_LIST_ENTS * CHT_LIST_ENT_SIZE];
  std::memset(tbl, 0, sizeof tbl);
  int32_t n = ops()->chrt_list(apt, kind, tbl);
  if (n <= 0) return n;
  // Caps the copy to the interface area as well as the reported count; entries behind the last one
  // copied keep their earlier content.
  if (n > int32_t(CHT_LIST_ENTS)) n = CHT_LIST_ENTS;
  std::memcpy(cht_st().intf + CHT_R_LIST, tbl, size_t(n) * CHT_LIST_ENT_SIZE);
  return n;
}

uint8_t cht_proc_exists(const uint8_t* apt7, uint8_t kind, const char* name) {
  char apt[8];
  if (!cht_apt_ident(apt7, apt) || !kind_ok(kind) || !ops() || !ops()->proc_exists) return 0;
  return ops()->proc_exists(apt, kind, name);
}

int32_t cht_get_notams(const uint8_t* apt7) {
  char apt[8];
  if (!cht_apt_ident(apt7, apt)) return -1;
  if (!ops() || !ops()->notams || !cht_st().intf) return -1;
  uint8_t* area = cht_st().intf + CHT_R_NOTAMS;
  // The source writes straight into the interface area, so its first byte is cleared beforehand to
  // make the list read as empty if nothing is written.
  area[0] = 0;
  int32_t n = ops()->notams(apt, area);
  // Only the upper end is limited; a negative result goes back to the caller unchanged.
  return n > int32_t(CHT_NOTAM_ENTS) ? int32_t(CHT_NOTAM_ENTS) : n;
}

uint8_t cht_is_georef(int32_t chart) {
  // The semaphore is the last condition, so a missing operation returns without having taken it
  // and every early return has nothing to release.
  if (!ops() || !ops()->is_georef || !hold_chart()) return 0;
  uint8_t r = ops()->is_georef(chart);
  free_chart();
  return r;
}

uint8_t cht_has_box104(int32_t chart) {
  if (!ops() || !ops()->has_box104 || !hold_chart()) return 0;
  uint8_t r = ops()->has_box104(chart);
  free_chart();
  return r;
}

void cht_get_chrt_file(const uint8_t* apt7, uint8_t kind, const char* proc, char* out26) {
  // Cleared before any check, so each refused request leaves an empty name; the last byte is
  // forced to zero after the call, which ends a name that fills the field.
  out26[0] = 0;
  char apt[8];
  if (!cht_apt_ident(apt7, apt) || !kind_ok(kind) || !ops() || !ops()->chrt_file) return;
  ops()->chrt_file(apt, kind, proc, out26);
  out26[CHT_NAME_SIZE - 1] = 0;
}

// Unlike cht_get_chrt_list, errors and empty lists look the same here: the result is 0 and the
// first byte of the interface list is cleared, provided the interface exists.
int32_t cht_get_procs(const uint8_t* apt7, uint8_t kind, const char* name) {
  uint8_t* list = cht_st().intf ? cht_st().intf + CHT_R_PROCS : nullptr;
  char apt[8];
  int32_t n = 0;
  static uint8_t tbl[CHT_PROC_ENTS * CHT_PROC_ENT_SIZE];
  if (cht_apt_ident(apt7, apt) && kind_ok(kind) && ops() && ops()->procs && list) {
    std::memset(tbl, 0, sizeof tbl);
    n = ops()->procs(apt, kind, tbl, name);
  }
  if (n <= 0) {
    if (list) list[0] = 0;
    return 0;
  }
  if (n > int32_t(CHT_PROC_ENTS)) n = CHT_PROC_ENTS;
  for (int32_t i = 0; i < n; ++i) {
    // Entries are copied one at a time so that the last byte of each can be forced to zero,
    // keeping its text from running into the next entry.
    char* dst = reinterpret_cast<char*>(list) + i * CHT_PROC_ENT_SIZE;
    std::memcpy(dst, tbl + i * CHT_PROC_ENT_SIZE, CHT_PROC_ENT_SIZE);
    dst[CHT_PROC_ENT_SIZE - 1] = 0;
  }
  return n;
}

// Takes no semaphore itself, because the position conversions reach it with the semaphore already
// held; other tasks' questions go through cht_chrt_extent_qry. As an example, a source box of 100,
// 3, 500, 700 (left, top, right, bottom) becomes 90, 0, 520, 710. At zoom 1 a view of 868 by 714
// gives 868 / 434 = 2.0 across and 714 / 714 = 1.0 down, and the smaller, 1.0, is the scale.
void cht_chrt_extent(int32_t chart, uint8_t section, double zoom, cht_view view, float* scale, cht_rect* r) {
  *r = cht_rect{};
  zoom = usable_zoom(zoom);
  if (ops() && ops()->extent) {
    // Whatever scale the source reports is dropped, since the scale has to be worked out from the
    // box with its margins.
    float dummy = 0.0f;
    ops()->extent(chart, section, zoom, view, &dummy, r);
    if (r->left > 0) r->left -= 10;
  }
  r->right += 20;
  if (r->top > 0) r->top -= 5;
  // Catches a small top margin that went below zero, such as 3 - 5 = -2, as well as a negative top
  // from the source.
  if (r->top < 0) r->top = 0;
  r->bottom += 10;
  // The sides are widened to 64 bits before subtracting, so extreme boxes cannot overflow. Equal
  // sides give a factor of 0, which then wins as the smaller one and makes the whole scale 0.
  float sx = r->right == r->left ? 0.0f : float(view.w * zoom / double(int64_t(r->right) - r->left + 4));
  float sy = r->bottom == r->top ? 0.0f : float(view.h * zoom / double(int64_t(r->bottom) - r->top + 4));
  *scale = sx < sy ? sx : sy;
}

// The form for callers that do not hold the semaphore; false, with an empty box and scale 0, means
// the chart was busy for the whole wait.
bool cht_chrt_extent_qry(int32_t chart, uint8_t section, double zoom, cht_view view, float* scale, cht_rect* r) {
  if (!hold_chart()) {
    *r = cht_rect{};
    *scale = 0.0f;
    return false;
  }
  cht_chrt_extent(chart, section, zoom, view, scale, r);
  free_chart();
  return true;
}

uint8_t cht_get_db_sts(void) {
  if (!cht_st().intf || !ops() || !ops()->db_sts) return CHT_STS_NO_SRC;
  return ops()->db_sts();
}

uint8_t cht_posn_to_pt(int32_t chart, uint8_t section, double zoom, cht_view view, double lat, double lon, int16_t* x,
                       int16_t* y) {
  *x = *y = 0;
  // The point has been zeroed already, so every refusal leaves 0, 0 behind and the return value
  // alone tells it from a real answer.
  if (!ops() || !ops()->posn_to_pt || !hold_chart()) return 0;
  uint8_t r = ops()->posn_to_pt(chart, section, usable_zoom(zoom), view, lat, lon, x, y);
  free_chart();
  return r;
}

uint8_t cht_pt_to_posn(int32_t chart, uint8_t section, double zoom, cht_view view, double* lat, double* lon,
                       int16_t x, int16_t y) {
  *lat = *lon = 0.0;
  if (!ops() || !ops()->pt_to_posn || !hold_chart()) return 0;
  uint8_t r = ops()->pt_to_posn(chart, section, usable_zoom(zoom), view, lat, lon, x, y);
  free_chart();
  return r;
}

uint8_t cht_db_do_open(void) {
  // With no open operation to call, the result is 1; either way it is kept in the shared state as
  // the database's open flag.
  uint8_t r = ops() && ops()->open_db ? ops()->open_db() : 1;
  cht_st().db_open = r;
  return r;
}

void cht_get_cycle(int16_t* cycle, int32_t* end) {
  *cycle = CHT_CYCLE_UNKNOWN;
  *end = CHT_DATE_UNKNOWN;
  // Both outputs already hold their unknown values at this point, so a missing interface or
  // operation needs no further handling.
  if (!cht_st().intf || !ops() || !ops()->cycle) return;
  ops()->cycle(cycle, end);
}

int32_t cht_get_db_info(uint8_t* out152) {
  std::memset(out152, 0, CHT_DB_INFO_LEN);
  // The unknown cycle and dates go in before the source is asked, so the block is readable even
  // with CHT_DBI_FAIL. They are copied bytewise because the block is a plain byte buffer with no
  // promised alignment.
  int16_t cycle = CHT_CYCLE_UNKNOWN;
  int32_t none = CHT_DATE_UNKNOWN;
  std::memcpy(out152 + CHT_DBI_CYCLE, &cycle, 2);
  std::memcpy(out152 + CHT_DBI_START, &none, 4);
  std::memcpy(out152 + CHT_DBI_END, &none, 4);
  if (!cht_st().intf || !ops() || !ops()->db_info) return CHT_DBI_FAIL;
  return ops()->db_info(out152);
}

// Takes no semaphore, so the calling task has to keep questions about the chart out while it opens
// one.
int32_t cht_open_chart(const char* name, const uint8_t* date4, uint8_t sts) {
  if (!ops() || !ops()->open_chart) return -1;
  return ops()->open_chart(name, date4, sts);
}

uint8_t cht_is_image(int32_t chart) {
  if (!ops() || !ops()->has_box104 || !ops()->is_image) return 0;
  return ops()->is_image(chart);
}

uint8_t cht_db_files_ok(void) {
  if (!ops() || !ops()->db_files_ok) return 0;
  return ops()->db_files_ok(cht_st().date);
}

// ---- render ----

uint8_t cht_rend_chart(int32_t chart, uint8_t section, double zoom, cht_view view, uint8_t mode) {
  // The canvas lives in the shared state and outlasts this call. Clip, fill colours, colour map
  // and origin are saved, changed for the drawing and put back before returning.
  GFX_ctx& c = cht_st().dc.canvas;
  if (!c.bm || !c.bm->pixels) return 0;
  // Clears one byte per pixel over the clip size found on entry, so this has to come before the
  // clip is narrowed to the chart area.
  std::memset(c.bm->pixels, 0, size_t(uint16_t(c.clip_height)) * uint16_t(c.clip_width));
  const int16_t clip[4] = {c.clip_left, c.clip_top, c.clip_width, c.clip_height};
  const uint16_t fill_bg = c.fill_bg, fill_fg = c.fill_fg;
  const uint16_t* cmap = c.cmap;
  static uint16_t grey_map[256];
  // Mode 0 fills with 0 for a drawn chart. A picture is filled with 16 in either mode, and in mode
  // 0 its greys are reversed through the colour map instead.
  uint16_t fill = mode == 0 ? 0 : 16;
  if (cht_is_image(chart)) {
    fill = 16;
    if (mode == 0) {
      cht_pal_invert_grey(grey_map);
      c.cmap = grey_map;
    }
  }
  c.fill_bg = c.fill_fg = fill;

  float scale = 0.0f;
  cht_rect r;
  cht_chrt_extent(chart, section, zoom, view, &scale, &r);
  // cht_chrt_extent moves only a positive left side, so a negative one from the source can arrive
  // here.
  if (r.left < 0) r.left = 0;
  // The area is kept inside the bitmap whatever the extent says.
  const int16_t w = clamp16(float(int64_t(r.right) - r.left) * scale, int32_t(CHT_BM_W));
  const int16_t h = clamp16(float(int64_t(r.bottom) - r.top) * scale, int32_t(CHT_BM_H));
  GFX_set_clip(&c, 0, 0, w, h);
  // The area is filled with the origin at 0, 0 so that it starts in the bitmap's corner. The
  // origin then moves by the scaled left and top, which brings the box's corner there too: left 90
  // at scale 2.0 gives an origin of -180.
  const int16_t org_x = c.org_x, org_y = c.org_y;
  c.org_x = c.org_y = 0;
  GFX_fill_rect(&c, 0, 0, w, h);
  c.org_x = int16_t(int32_t(float(-r.left) * scale));
  c.org_y = int16_t(int32_t(float(-r.top) * scale));
  // Without a draw operation the result is 0, but the area has still been cleared and filled.
  uint8_t result = ops() && ops()->draw ? ops()->draw(chart, &cht_st().dc, scale, &r, mode) : 0;
  // Map and origin go back before the frame is drawn, so the frame uses the normal colours and
  // starts at the bitmap's corner. It follows the chart so that the chart cannot cover it.
  c.cmap = cmap;
  c.org_x = org_x;
  c.org_y = org_y;
  if (mode == 0) {
    const uint16_t fg = c.fg_color, bg = c.bg_color;
    c.fg_color = c.bg_color = 16;
    GFX_rectangle(&c, 0, 0, w, h, 0);
    c.fg_color = fg;
    c.bg_color = bg;
  }
  c.fill_bg = fill_bg;
  c.fill_fg = fill_fg;
  // The clip is put back last, as the frame above is still meant to be held to the chart area.
  c.clip_left = clip[0];
  c.clip_top = clip[1];
  c.clip_width = clip[2];
  c.clip_height = clip[3];
  return result;
}

void cht_pal_invert_grey(uint16_t* map) {
  // Starts as the identity, so true colours, repeated greys and entries past the palette's end map
  // to themselves.
  for (uint32_t i = 0; i < 256; ++i) map[i] = uint16_t(i);
  uint8_t pal[256 * 4];
  uint32_t n = hwm_usr_read_palette(pal, 256);
  if (n > 256) n = 256;
  bool marked[256] = {};
  uint32_t count = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* e = pal + 4 * i;
    // Equal first three bytes make a grey; other entries take no part in the swap.
    if (e[0] != e[1] || e[1] != e[2]) continue;
    bool first = true;
    // Looks for the same four bytes at a lower index. Just the first of several identical entries
    // is marked, so a repeated grey is not paired with its own copy.
    for (uint32_t j = 0; j < i && first; ++j) first = std::memcmp(pal + 4 * j, e, 4) != 0;
    if (first) {
      marked[i] = true;
      ++count;
    }
  }
  // Every pair of marked greys, darkest with brightest, is swapped; an odd one in the middle
  // keeps its colour.
  while (count >= 2) {
    // With greys 0, 100 and 255 at indexes 2, 5 and 9, the first pass maps 2 to 9 and 9 to 2. One
    // mark is left, the loop ends and 5 stays as it is. Strict comparisons make the lowest index
    // win between equal levels.
    int32_t dark = -1, bright = -1;
    for (uint32_t i = 0; i < n; ++i) {
      if (!marked[i]) continue;
      if (dark < 0 || pal[4 * i + 2] < pal[4 * dark + 2]) dark = int32_t(i);
      if (bright < 0 || pal[4 * i + 2] > pal[4 * bright + 2]) bright = int32_t(i);
    }
    // The marked entries left all have the same level and differ only in their fourth byte, so
    // there is nothing to swap.
    if (dark == bright) break;
    map[bright] = uint16_t(dark);
    map[dark] = uint16_t(bright);
    marked[dark] = marked[bright] = false;
    count -= 2;
  }
}

// Finds the root bit by bit in 16 steps without division, then rounds to the nearest integer with
// the remainder. For 7 the root is 2 with remainder 3, which is more than 2, so the result is 3;
// for 6 the remainder is 2 and the result stays 2.
uint32_t cht_isqrt(uint32_t value) {
  uint32_t root = 0, bit = 0x40000000u;
  for (int i = 0; i < 16; ++i) {
    if (value >= root + bit) {
      value -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return value > root ? root + 1 : root;
}

}  // extern "C"
