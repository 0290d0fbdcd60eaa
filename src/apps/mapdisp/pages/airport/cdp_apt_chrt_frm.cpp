// The frame that every chart tab of the airport page shares: the zoom that fits a chart to the
// window width, the day or night choice of the chart settings, the full-screen setting, the
// NOTAM request and the two scroll bars that the tab draws itself while the chart fits.
#include <cstring>

#include "cdp_fld_pal.h"
#include "cdp_page_list.h"
#include "cdp_pg_apt.h"
#include "hwm_pvg.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "adb_wpt.h"
#include "utl.h"

namespace {

// The tab helpers store the full-screen setting under the same number as TAG_FULL, so both must
// change together.
constexpr uint32_t TAG_FULL = 3171, TAG_MODE = 3170, TAG_THRSH = 3172;
constexpr uint8_t MODE_NIGHT = 0, MODE_DAY = 1, MODE_AUTO = 2;
// Eight steps of 0.25 from 1.0 make 2.75 the largest zoom that a fit can give.
constexpr int32_t FIT_STEPS = 8;
constexpr double FIT_STEP = 0.25, ZOOM_MIN = 1.0;
constexpr int32_t THUMB_MIN = 3;
constexpr uint8_t CLR_LIT = 0, CLR_DARK = 1, CLR_GREY = 14, CLR_WHITE = 15;
constexpr uint16_t LINE_PATTERN = 1, FILL_PATTERN = 1, FILL_SOLID = 3;
constexpr int32_t MOVE_ON_TOP = 0;
constexpr uint32_t BKLT_CH = 0;   // the display adjust's backlight output

// The track's checkerboard: rows alternate 0xAAAAAAAA and 0x55555555.
const uint32_t* checkerboard() {
  // Static because the canvas keeps only a pointer to the rows; neighbouring rows are each other's
  // complement, which offsets the dots.
  static uint32_t rows[32];
  for (uint32_t i = 0; i < 32; ++i) rows[i] = (i & 1) ? 0x55555555u : 0xAAAAAAAAu;
  return rows;
}

// Finds the row by its title and takes the handler at the same index, so the two tables must stay
// in step and the title must match exactly; null when no row has it.
cdp_page_hndlr notams_page() {
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i)
    if (strcmp(cdp_page_list_rows[i].title, "NOTAMS PAGE") == 0) return cdp_app_page_hndlrs[i];
  return nullptr;
}

// A point of the bar in canvas coordinates: (along, across), exchanged for a vertical bar.
void put_pt(int16_t* pts, int32_t i, bool vert, int32_t a, int32_t b) {
  // Coordinates are narrowed to 16 bits here, as the polygon calls take them.
  pts[2 * i] = static_cast<int16_t>(vert ? b : a);
  pts[2 * i + 1] = static_cast<int16_t>(vert ? a : b);
}

// The base is a line across the full thickness t and the tip lies at its middle, so base and tip
// alone decide which way the arrow points. The outline repeats its first corner to close itself;
// the fill needs just the three corners.
void draw_arrow(GFX_ctx* c, bool vert, int32_t base, int32_t tip, int32_t y, int32_t t, uint8_t clr) {
  int16_t outline[8], tri[6];
  put_pt(outline, 0, vert, base, y);
  put_pt(outline, 1, vert, base, y + t - 1);
  put_pt(outline, 2, vert, tip, y + t / 2);
  put_pt(outline, 3, vert, base, y);
  for (int32_t i = 0; i < 3; ++i) {
    tri[2 * i] = outline[2 * i];
    tri[2 * i + 1] = outline[2 * i + 1];
  }
  cdp_fld_set_all(c, cdp_fld_pal(clr));
  c->fill_mode = FILL_SOLID;
  uint8_t work[512];
  GFX_fill_polygon(c, 3, tri, sizeof work, work);
  GFX_polyline(c, 4, outline, 0);
}

void rect(GFX_ctx* c, bool vert, int32_t a, int32_t b, int32_t la, int32_t lb, bool fill) {
  const int16_t x = static_cast<int16_t>(vert ? b : a), y = static_cast<int16_t>(vert ? a : b);
  const int16_t w = static_cast<int16_t>(vert ? lb : la), h = static_cast<int16_t>(vert ? la : lb);
  if (fill)
    GFX_fill_rect(c, x, y, w, h);
  else
    GFX_rectangle(c, x, y, w, h, 0);
}

// Works in along/across coordinates: for a vertical bar g's y and h become the along start and
// length, and put_pt and rect swap them back when drawing. Nothing is drawn when
// cdp_apt_scrl_place finds the bar too short.
void draw_bar(cdp_ctx* ctx, const cdp_apt_scrl_geom* g, bool vert) {
  cdp_apt_scrl_plc p;
  if (!ctx || !cdp_apt_scrl_place(g, vert, &p)) return;
  GFX_ctx* c = &ctx->cnvs;
  // The canvas is shared with the page's other drawing, so each mode, pattern and colour changed
  // below is put back at the end.
  const uint16_t keep_line = c->line_mode, keep_fill = c->fill_mode;
  const uint32_t* keep_pat = c->pattern;
  const uint16_t keep_bg = c->bg_color, keep_fg = c->fg_color, keep_fbg = c->fill_bg, keep_ffg = c->fill_fg;
  const int32_t x = vert ? g->y : g->x, y = vert ? g->x : g->y;
  const int32_t len = vert ? g->h : g->w, t = vert ? g->w : g->h;
  // Track.
  c->line_mode = LINE_PATTERN;
  c->fill_mode = FILL_PATTERN;
  c->pattern = checkerboard();
  cdp_fld_set_fill(c, cdp_fld_pal(CLR_WHITE), cdp_fld_pal(CLR_GREY));
  rect(c, vert, p.trk_x, y, p.trk_len, t, true);
  // Arrows.
  c->line_mode = 3;
  draw_arrow(c, vert, x + p.arrow - 1, x, y, t, p.near_clr);
  draw_arrow(c, vert, x + len - p.arrow, x + len - 1, y, t, p.far_clr);
  // Thumb: outline, then its face.
  cdp_fld_set_outline(c, cdp_fld_pal(CLR_LIT), cdp_fld_pal(CLR_DARK));
  // The outline reaches one pixel beyond the thumb at both ends; the placement keeps the thumb a
  // pixel inside the track, so the outline never touches the arrows.
  rect(c, vert, p.thumb_x - 1, y, p.thumb_len + 2, t, false);
  c->fill_mode = FILL_SOLID;
  cdp_fld_set_fill(c, cdp_fld_pal(CLR_GREY), cdp_fld_pal(CLR_GREY));
  rect(c, vert, p.thumb_x, y + 1, p.thumb_len, t - 2, true);
  cdp_fld_set_outline(c, cdp_fld_pal(CLR_WHITE), cdp_fld_pal(CLR_LIT));
  rect(c, vert, p.thumb_x, y + 1, p.thumb_len, t - 2, false);
  c->line_mode = keep_line;
  c->fill_mode = keep_fill;
  c->pattern = keep_pat;
  c->bg_color = keep_bg;
  c->fg_color = keep_fg;
  c->fill_bg = keep_fbg;
  c->fill_fg = keep_ffg;
  c->dirty = 1;
}

}  // namespace

// Takes the chart's width at zoom 1 and returns the largest step whose scaled width still fits.
// For w 600 and a window of 1000, 1.5 gives 900 and 1.75 gives 1050, so the result is 1.5. A chart
// that is too wide already, or has no width, gets 1.0.
extern "C" double cdp_apt_chrt_fit_zoom(uint32_t w, uint32_t wnd_w) {
  if (w == 0) return ZOOM_MIN;
  int32_t n = 0;
  for (int32_t i = 0; i < FIT_STEPS; ++i) {
    const double z = ZOOM_MIN + FIT_STEP * i;
    if (static_cast<uint32_t>(z * w) > wnd_w) break;
    n = i + 1;
  }
  return n == 0 ? ZOOM_MIN : ZOOM_MIN + FIT_STEP * (n - 1);
}

// Scales the edges back to zoom 1: 100 and 1300 at zoom 1.5 become 66 and 866, a width of 800.
extern "C" uint32_t cdp_apt_chrt_width(int32_t left, int32_t right, double zoom) {
  // Written as a negated comparison so that a NaN zoom also becomes 1.0.
  if (!(zoom >= ZOOM_MIN)) zoom = ZOOM_MIN;   // never divides by a zero or negative zoom
  if (left < 1) left = 0;
  const int32_t r = static_cast<int32_t>(right / zoom), l = static_cast<int32_t>(left / zoom);
  return static_cast<uint32_t>(r > l ? r - l : l - r);
}

// Night is the default and also the answer for an unknown mode. In automatic mode the low 16 bits
// of the backlight output are compared with the threshold, and an equal value counts as day.
extern "C" uint8_t cdp_apt_chrt_day_flag(void) {
  uint8_t mode = MODE_NIGHT;
  uint16_t thrsh = 0;
  const uint8_t dflt_mode = MODE_NIGHT;
  const uint16_t dflt_thrsh = 0;
  REG_read_or_dflt(TAG_MODE, &mode, sizeof mode, &dflt_mode);
  REG_read_or_dflt(TAG_THRSH, &thrsh, sizeof thrsh, &dflt_thrsh);
  if (mode == MODE_DAY) return 1;
  if (mode == MODE_AUTO) return (HWM_pvg_get_anlg_outp(BKLT_CH) & 0xFFFF) >= thrsh ? 1 : 0;
  return 0;
}

// Returns the new setting, which is already stored, so the caller need not read it again.
extern "C" uint8_t cdp_apt_chrt_toggle_full(uint8_t full) {
  const uint8_t v = full ? 0 : 1;
  REG_write_or_assert(TAG_FULL, &v, sizeof v);
  return v;
}

extern "C" uint32_t cdp_apt_notam_rqst(cdp_ctx* ctx, uint32_t apt) {
  if (!ctx) return 0;
  adb_apt_info info;
  adb_apt_get_info(apt, &info);
  uint8_t m[CDP_APT_NOTAM_RQST_SIZE] = {};
  const uint16_t op = CDP_OP_NOTAM_RQST;
  memcpy(m, &op, sizeof op);
  char id[CDP_APT_NOTAM_ID_SIZE] = {};
  // One byte longer than the identifier and zeroed, so the copy is terminated even when the
  // identifier fills its field.
  char src[sizeof info.ident + 1] = {};
  memcpy(src, info.ident, sizeof info.ident);
  UTL_strncpy(id, src, sizeof id);
  id[sizeof id - 1] = 0;
  memcpy(m + 8, id, sizeof id);
  // The request is queued before the NOTAM page is opened over this one.
  cdp_main_send_msg(ctx, m, sizeof m);
  return cdp_main_goto_page(ctx, MOVE_ON_TOP, notams_page(), 0);
}

// Example with x 0, length 200, thickness 9, total 100, 25 visible, first 50: the arrows are 5
// long, the track starts at 6 and is 188 long, and the thumb is 186 * 25 / 100 = 46 long at 93 + 7
// = 100. On false, out may be partly filled and must not be used.
extern "C" bool cdp_apt_scrl_place(const cdp_apt_scrl_geom* g, bool vert, cdp_apt_scrl_plc* out) {
  if (!g || !out) return false;
  const int32_t x = vert ? g->y : g->x;
  const int32_t len = vert ? g->h : g->w, t = vert ? g->w : g->h;
  cdp_apt_scrl_plc& p = *out;
  p.arrow = (t + 1) / 2;
  p.trk_x = x + p.arrow + 1;
  p.trk_len = len - 2 * p.arrow - 2;
  if (t <= 0 || p.trk_len < THUMB_MIN + 2) return false;
  // A bar that fits shows its whole extent: a zero total counts as one unit all visible.
  const int32_t n = g->total ? g->total : 1;
  const int32_t v = g->total ? g->vis : 1;
  int32_t k = (p.trk_len - 2) * v / n;
  if (k <= THUMB_MIN) k = THUMB_MIN;
  int32_t pos = (p.trk_len - 2) * static_cast<int32_t>(g->first) / n + p.trk_x + 1;
  // The last place where the thumb still ends inside the track. Snapping to it at the end hides
  // the rounding of the divisions and the growth of a thumb raised to its minimum.
  const int32_t pe = x + len - p.arrow - k - 2;
  p.at_end = static_cast<int32_t>(g->first) >= n - v || pos > pe;
  if (p.at_end) pos = pe;
  p.thumb_x = pos;
  p.thumb_len = k;
  // An arrow changes to CLR_LIT when the thumb rests against its end; with a zero total both do.
  p.near_clr = pos == p.trk_x + 1 ? CLR_LIT : CLR_GREY;
  p.far_clr = p.at_end ? CLR_LIT : CLR_GREY;
  return true;
}

extern "C" void cdp_apt_draw_hscrl(cdp_ctx* ctx, const cdp_apt_scrl_geom* g) { draw_bar(ctx, g, false); }
extern "C" void cdp_apt_draw_vscrl(cdp_ctx* ctx, const cdp_apt_scrl_geom* g) { draw_bar(ctx, g, true); }
