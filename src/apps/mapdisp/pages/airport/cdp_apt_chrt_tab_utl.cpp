// Helpers shared by the airport page's chart tabs: the procedure tabs and the airport's own INFO
// and WX tabs.
#include "cdp_apt_chrt_tab_utl.h"

#include <cstdio>
#include <cstring>

#include "adb_wpt.h"
#include "cdp_fld.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_apt.h"
#include "cdp_skey.h"
#include "iop_wyk12_intf.h"
#include "reg_pvg.h"
#include "reg_usr.h"

namespace {

// ENT is a chart key as well as a closing key. Once cdp_apt_chrt_tab_key_closes has marked the
// message handled, cdp_apt_chrt_tab_chart_key no longer passes it to the chart.
constexpr uint16_t KEY_CLR = 32, KEY_ENT = 33, KEY_JOY_FIRST = 45, KEY_JOY_LAST = 53, KEY_INNER = 56, KEY_OUTER = 57,
                   KEY_RNG = 60;
// Page rows are numbered from 50, so row r is ROWS[r - 50]: ROW_WX 56 is ROWS[6].
constexpr uint8_t ROW_OPT = 50, ROW_CHRT = 51, ROW_WX = 56, ROW_BACK = 58, ROW_ALL = 59, ROW_FIT = 64, ROW_FULL = 65;
constexpr int32_t MOVE_CLOSE = 1;
constexpr uint32_t TAG_FULL = 3171;
constexpr uint8_t SKEY_ROWS = 17;
constexpr uint8_t N = 0xFF;
// The frame's 17 rows, none of the tab keys selected.
const cdp_skey_row ROWS[SKEY_ROWS] = {
    {858, 0, 0, 0, 3, N, 0, 13, 0},   {859, 1, 1, 0, 4, N, 0, N, 0},    {2387, 0, 1, 0, 5, 0, 0, N, 0},
    {1211, 0, 1, 0, 6, 0, 0, N, 0},   {3889, 0, 1, 0, 7, 0, 0, N, 0},   {486, 0, 1, 0, 8, 0, 0, N, 0},
    {4432, 0, 1, 0, 9, 0, 0, N, 0},   {2960, 0, 0, 0, 10, N, 0, N, 0},  {2023, 0, 0, 2, 11, 0, 0, N, 0},
    {370, 1, 1, 0, 3, 1, 13, 13, 0},  {2200, 0, 1, 1, 4, 1, 13, 13, 0}, {3216, 0, 1, 0, 5, 1, 13, 13, 0},
    {3296, 0, 1, 1, 6, 1, 13, 13, 0}, {2815, 0, 1, 1, 7, 1, 13, 13, 0}, {1630, 0, 0, 0, 8, N, 13, N, 0},
    {1796, 0, 1, 0, 9, N, 13, N, 0},  {584, 0, 0, 0, 11, N, 13, 0, 0},
};

// Packs x into the low and y into the high half, so (10, 20) gives 0x0014000A. The uint16_t casts
// keep the sign bits of a negative x out of y.
constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

bool chart_key(uint16_t code) {
  return code == KEY_ENT || (code >= KEY_JOY_FIRST && code <= KEY_JOY_LAST) || code == KEY_RNG;
}

// The chart's page rectangle (x1, y1, x2, y2) for header h.
void chart_rect(const cht_chrt_hdr* h, int32_t* rect) { cht_intf_get_chrt_rect(reinterpret_cast<uint8_t*>(rect), h); }

}  // namespace

// Builds the chart list's lines. The items point into titles, which must therefore outlive the
// list, and both arrays need one entry even for n 0.
extern "C" int16_t cdp_apt_chrt_tab_titles(cdp_ctx* ctx, cht_chrt_ent* recs, char (*titles)[CDP_APT_CHRT_TITLE_LEN],
                                           const char** items, int32_t n) {
  if (n > static_cast<int32_t>(CHT_LIST_MAX)) n = CHT_LIST_MAX;   // at most the records delivered
  if (n <= 0) {
    strcpy(titles[0], "NONE");
    items[0] = titles[0];
    // With no chart, rows 59 to 64 leave state 0, which makes cdp_apt_chrt_tab_skey_inert swallow
    // their presses.
    for (uint8_t r = ROW_ALL; r <= ROW_FIT; ++r) cdp_skey_set_state(ctx, r, 1);
    return 0;
  }
  // The precision bounds the read of a text that may lack a terminator, and snprintf terminates
  // the copy.
  for (int32_t i = 0; i < n; ++i) {
    // A title and a name are terminated within their fields.
    recs[i].name[CHT_NAME_LEN - 1] = 0;
    snprintf(titles[i], CDP_APT_CHRT_TITLE_LEN, "%.*s", static_cast<int>(CHT_TEXT_LEN), recs[i].text);
    items[i] = titles[i];
  }
  return static_cast<int16_t>(n);
}

// Turns a tab's layout into field descriptions. Both bars start with zero extents, since those
// depend on the chart and its pan; cdp_apt_chrt_tab_bars works them out at drawing time.
extern "C" void cdp_apt_chrt_tab_place(const cdp_apt_chrt_lay* l, cdp_apt_chrt_wnd_list* wnd, cdp_apt_scrl_geom* vbar,
                                       cdp_apt_scrl_geom* hbar, cdp_fld_scale_desc* scale_d) {
  *wnd = {{{49, l->wnd_w, l->wnd_h, 0}, pos_of(l->wnd_x, l->wnd_y)}, CDP_FLD_LIST_END};
  *vbar = {79, CDP_APT_SCRL_T, l->vbar_len, l->vbar_x, l->vbar_y, 0, 0, 0};
  *hbar = {64, l->hbar_len, CDP_APT_SCRL_T, l->hbar_x, l->hbar_y, 0, 0, 0};
  *scale_d = {80, l->scale_word, l->scale_w, 14, 4, 0, 1, l->scale_byte, 15, 0};
}

// Both field states point at the same airport, so the two fields cannot disagree. Full screen has
// no airport fields.
extern "C" void cdp_apt_chrt_tab_draw_apt(cdp_ctx* ctx, bool full, const cdp_apt_chrt_apt_list* list, uint32_t* apt) {
  if (full) return;
  void* st[2] = {apt, apt};
  cdp_fld_draw_all(ctx, ctx->msg, list, st, nullptr, CDP_FLD_NONE);
}

extern "C" void cdp_apt_chrt_tab_draw_wnd(cdp_ctx* ctx, const cdp_apt_chrt_wnd_list* wnd, cdp_fld_cht_state* cht) {
  void* st[1] = {cht};
  cdp_fld_draw_all(ctx, ctx->msg, wnd, st, nullptr, CDP_FLD_NONE);
}

// Handles each direction separately, so a chart may get both bars, one or none. A left edge below
// 1 counts as 0, as in cdp_apt_chrt_width.
extern "C" void cdp_apt_chrt_tab_bars(cdp_ctx* ctx, const cht_chrt_hdr* h, const cdp_apt_chrt_lay* l, int16_t pan_x,
                                      int16_t pan_y, bool h_by_total, cdp_apt_scrl_geom* vbar,
                                      cdp_apt_scrl_geom* hbar) {
  int32_t rect[4];
  chart_rect(h, rect);
  if (rect[0] < 1) rect[0] = 0;
  bool own = false;
  if (cdp_apt_chrt_scrl_val(rect[1], rect[3], l->wnd_h, pan_y, false, vbar, &own))
    cdp_apt_chrt_draw_bar(ctx, vbar, true, own);
  if (cdp_apt_chrt_scrl_val(rect[0], rect[2], l->wnd_w, pan_x, h_by_total, hbar, &own))
    cdp_apt_chrt_draw_bar(ctx, hbar, false, own);
}

// The rectangle is taken at the current zoom and must be scaled back first, or the zoom would
// count twice. An edge at 900 with zoom 1.5 means 600 at zoom 1, which fits a window of 1000 at
// 1.5; the unscaled 900 would give 1.0.
extern "C" double cdp_apt_chrt_tab_width_zoom(const cht_chrt_hdr* h, double zoom, int16_t wnd_w) {
  int32_t rect[4];
  chart_rect(h, rect);
  return cdp_apt_chrt_fit_zoom(cdp_apt_chrt_width(rect[0], rect[2], zoom), uint32_t(wnd_w));
}

extern "C" void cdp_apt_chrt_tab_close(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, MOVE_CLOSE, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Only a stacked page with its cursor off closes by key. CLR does so whatever field is selected;
// ENT and the outer knob need no field selected, and the inner knob must also not be on the list,
// where it is left for other handling.
extern "C" bool cdp_apt_chrt_tab_key_closes(cdp_ctx* ctx, uint16_t code, bool stacked, bool on_list) {
  const cdp_page_inst* p = ctx->cur;
  const bool crsr_off = p->crsr == CDP_APT_CRSR_OFF;
  const bool closing = code == KEY_CLR || (p->fld_sel == CDP_FLD_NONE &&
                                           (code == KEY_ENT || code == KEY_OUTER || (code == KEY_INNER && !on_list)));
  if (!closing || !stacked || !crsr_off) return false;
  cdp_apt_chrt_tab_close(ctx);
  return true;
}

// True means that the key was offered to the chart field, not that the field used it: the dispatch
// state holds its answer. Zoom and pan are copied back because the field changes its own state,
// while the tab keeps separate values.
extern "C" bool cdp_apt_chrt_tab_chart_key(cdp_ctx* ctx, uint16_t code, int16_t count, const cdp_apt_chrt_wnd_list* wnd,
                                           cdp_fld_cht_state* cht, double* zoom, int16_t* pan_x, int16_t* pan_y) {
  if (ctx->dspch_state != CDP_DSPCH_DELIVER || !chart_key(code) || count <= 0) return false;
  ctx->dspch_state = static_cast<uint8_t>(cdp_fld_utl_call_fld(ctx, ctx->msg, wnd, cht));
  *zoom = cht->zoom;
  *pan_x = cht->pan_x;
  *pan_y = cht->pan_y;
  return true;
}

extern "C" void cdp_apt_chrt_tab_skeys(cdp_ctx* ctx, uint8_t own_row, bool own_wx, bool full, bool stacked) {
  cdp_skey_row rows[SKEY_ROWS];
  // A copy, because the selected tab differs per caller and the template is shared.
  memcpy(rows, ROWS, sizeof rows);
  // The range check lets a caller pass a row outside the table to have no tab key selected.
  if (own_row >= ROW_OPT && own_row - ROW_OPT < SKEY_ROWS) rows[own_row - ROW_OPT].sel = 1;
  // Installs the rows first; the calls below then adjust single keys of the installed set.
  cdp_skey_init_page(ctx, rows, SKEY_ROWS, 0, 1);
  if (iop_get_wyk12_dest_mask() == 0 && !own_wx) cdp_skey_set_state(ctx, ROW_WX, 2);
  cdp_skey_set_state(ctx, 0, 2);
  if (own_wx) cdp_skey_set_state(ctx, ROW_FULL, 1);
  cdp_skey_set_sel(ctx, ROW_FULL, full ? 1 : 0);
  if (stacked) cdp_skey_set_state(ctx, ROW_BACK, 0);
}

// Swallows a press on rows 52 to 65 whose state is not 0. The tab's own row and the usable keys
// return false, so the caller still has to act on them.
extern "C" bool cdp_apt_chrt_tab_skey_inert(cdp_ctx* ctx, uint8_t row, uint8_t own_row) {
  if (row < ROW_CHRT || row > ROW_FULL || row == own_row || row == ROW_CHRT || cdp_skey_get_state(ctx, row) == 0)
    return false;
  ctx->dspch_state = CDP_DSPCH_HANDLED;   // an inert key does nothing
  return true;
}

extern "C" void cdp_apt_chrt_tab_notam(cdp_ctx* ctx, uint32_t apt) {
  cdp_apt_notam_rqst(ctx, apt);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Takes the setting to change to, not the present one.
extern "C" void cdp_apt_chrt_tab_relayout(cdp_ctx* ctx, uint8_t full, uint8_t* full_redraw,
                                          void (*relayout)(cdp_ctx*, void*), void* tab) {
  cdp_page_inst* p = ctx->cur;
  REG_write_or_assert(TAG_FULL, &full, 1);
  *full_redraw = 1;
  bool crsr_on = false;
  // The matching field is worked out from the old selection before the relayout and stored after
  // it, so whatever the relayout does to the selection does not last.
  const uint8_t sel = cdp_apt_chrt_switch_fld(p->fld_sel, full, &crsr_on);
  relayout(ctx, tab);
  p->fld_sel = sel;
  if (crsr_on) p->crsr = CDP_APT_CRSR_OFF;
}

// Takes an airport entered in the field. Following the nearest airport ends and the cursor is set
// even when the entry is refused; true means that a different airport is now shown and its charts
// are needed.
extern "C" bool cdp_apt_chrt_tab_take_apt(cdp_ctx* ctx, uint32_t apt, uint32_t* shown) {
  cdp_apt_grp_state.follow_nrst = 0;
  cdp_fld_utl_set_crsr(ctx, 1);
  if (apt == CDP_APT_NONE || adb_wpt_get_cls(apt) != ADB_CLS_APT || apt == *shown) return false;
  *shown = apt;
  cdp_apt_set_sel_wpt(0, apt);
  cdp_apt_clr_sel_wpt();
  return true;
}

// A valid airport comes back with the stored selection untouched; otherwise the database default
// also becomes the selection. The result stays CDP_APT_NONE if the lookup supplies nothing.
extern "C" uint32_t cdp_apt_chrt_tab_apt_or_dflt(uint32_t apt) {
  if (apt != CDP_APT_NONE && adb_wpt_get_cls(apt) == ADB_CLS_APT) return apt;
  uint32_t cnt = 0, dflt = CDP_APT_NONE;
  adb_wpt_get_dflt(ADB_CLS_APT, &cnt, &dflt);
  cdp_apt_set_sel_wpt(0, dflt);
  return dflt;
}
