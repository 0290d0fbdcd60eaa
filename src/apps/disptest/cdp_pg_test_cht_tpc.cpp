// The CHT TEST page: a chart page like the multi-function display's, whose update steps by itself
// through every chart of every airport of the chart index, category by category. Each chart shown
// is checked: the chart task's items of the chart must name a procedure of the airport in the
// aviation database, and the chart task must name the matching item's chart as the list does (a
// continuation chart as the chart before it). The first disagreement, an airport of the index
// missing from the aviation database, a chart not drawn in time or an airport whose charts differ
// in number from the index is a fatal report. Any key pauses and resumes the stepping; the
// option softkeys choose the chart's section; ENT, the joystick and RNG pan and zoom the chart.
#include "cdp_pg_test_cht_tpc.h"

#include <cstdio>
#include <cstring>

#include "adb_appr.h"
#include "adb_srch.h"
#include "adb_wpt.h"
#include "cdp_apt_chrt_view.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_list.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_apt.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "hwm_pvg.h"
#include "iop_wyk12_intf.h"
#include "reg_pvg.h"
#include "res_bank.h"
#include "rte_intf.h"
#include "sys_usr.h"
#include "sys_usr_posn.h"
#include "tpc_rgn.h"
#include "tpc_test.h"
#include "tsk_pvg.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_test_cht_tpc";
const char TITLE[] = "CHT TEST";
const char NONE_TEXT[] = "NONE";
const char CONT_MARK[] = "CONT";

enum : uint32_t {
  FONT = 14,
  CLR_GROUND = 0,
  CLR_TEXT = 16,
  FILL_SOLID = 3,
  LIST_STYLE = 0x0B,
  LIST_TYPE = 0x42,
  LIST_X = 7,
  LIST_Y = 45,   // below the title line
  LIST_W = 959,
  VIEW_TYPE = 49,
  VIEW_X = 7,
  VIEW_Y = 58,
  BAR_T = 14,
  // The horizontal bar lies on the softkey bar, 4 rows below the chart area; the vertical bar
  // beside the area ends 2 rows above the horizontal one.
  HBAR_TYPE = 64,
  HBAR_X = 7,
  HBAR_Y = TST_SKEY_BAR_TOP - BAR_T,
  HBAR_LEN = 972,
  VBAR_TYPE = 79,
  VBAR_X = 970,
  VBAR_Y = 58,
  VBAR_LEN = HBAR_Y - 2 - VBAR_Y,
  TAG_LGHT_MODE = 3170,
  TAG_LGHT_THRSH = 3172,
  BKLT_CH = 0,
  CHART_DB_STS_MAX = 6,
  CATEGORY_APPR = 0,
  CATEGORY_LIST_1 = 1,
  CATEGORY_LIST_2 = 2,
  CATEGORY_LAST = 3,
  FLD_LIST = 0,
};
enum : uint16_t {
  KEY_MENU = 29,
  KEY_DRCT = 28,
  KEY_ENT = 33,
  KEY_JOY_FIRST = 45,
  KEY_JOY_LAST = 53,
  KEY_RNG = 60,
  KEY_FLAG_BITS = 0xF000,
  OP_EDIT_ENDED = 0x8044,
  OP_RESET_FIRST = 0x8023,
  OP_RESET_2 = 0x8025,
  OP_RESET_STEP = 0x8026,
  OP_RESET_STEP_2 = 0x802C,
};
enum : uint8_t {
  LVL_TOP = 0,
  LVL_OPT = 13,
  STATE_ON = 0,
  STATE_OFF = 1,
  STATE_GREY = 2,
  LGHT_DAY = 1,
  LGHT_AUTO = 2,
  AVAIL_ON = 3,
  AVAIL_WX = 5,
  AVAIL_DEST = 1,
  AVAIL_DEST_ON = 2,
  ACTV_RTE = 0,
  N = 0xFF,
};
constexpr double ZOOM_RESET = 1.0;

// The page's own rows after the standard rows: the top level, then the option level.
const cdp_skey_row SKEYS[] = {
    {858, 0, 0, 0, 3, N, LVL_TOP, LVL_OPT, 0},  {859, 0, 1, 0, 4, N, LVL_TOP, N, 0},
    {2387, 0, 1, 0, 5, 0, LVL_TOP, N, 0},       {1211, 0, 1, 0, 6, 0, LVL_TOP, N, 0},
    {3889, 0, 1, 0, 7, 0, LVL_TOP, N, 0},       {486, 0, 1, 0, 8, 0, LVL_TOP, N, 0},
    {4432, 0, 1, 0, 9, 0, LVL_TOP, N, 0},       {2960, 0, 0, 0, 10, N, LVL_TOP, N, 0},
    {370, 0, 1, 0, 3, 1, LVL_OPT, N, 0},        {2200, 0, 1, 0, 4, 1, LVL_OPT, N, 0},
    {3216, 0, 1, 0, 5, 1, LVL_OPT, N, 0},       {3296, 0, 1, 0, 6, 1, LVL_OPT, N, 0},
    {2815, 0, 1, 0, 7, 1, LVL_OPT, N, 0},       {1630, 0, 0, 0, 8, N, LVL_OPT, N, 0},
    {1796, 0, 1, 0, 9, N, LVL_OPT, N, 0},       {584, 0, 0, 0, 11, N, LVL_OPT, LVL_TOP, 0},
};
constexpr uint8_t SKEY_ROWS = sizeof SKEYS / sizeof SKEYS[0];
constexpr uint32_t AREA_END = uint32_t(VIEW_Y) + uint32_t(TST_CHT_TPC_VIEW_H);
static_assert(AREA_END + 4 == HBAR_Y && VBAR_Y + VBAR_LEN + 2 == HBAR_Y);

static_assert(SKEY_ROWS == TST_CHT_TPC_ROW_BACK - TST_CHT_TPC_ROW_OPT + 1);

#pragma pack(push, 1)
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
  uint32_t end;
};
struct view_fld {
  cdp_fld_cht_desc d;
  uint32_t pos;
  uint32_t end;
};
#pragma pack(pop)

// One copy for the application: the chart records, their list texts and the chart items.
struct page_lists {
  cht_chrt_ent recs[TST_CHT_TPC_LIST_MAX];
  char texts[TST_CHT_TPC_LIST_MAX][TST_CHT_TPC_TEXT_SIZE];
  const char* items[TST_CHT_TPC_LIST_MAX];
  char idents[CHT_IDENT_MAX][CHT_IDENT_LEN + 1];
};
page_lists g_lists;
list_fld g_list;
view_fld g_view;
tst_cht_tpc_page_data* g_page;
uint16_t g_sel_state;
cdp_apt_scrl_geom g_vbar, g_hbar;
uint32_t g_remembered_apt = TST_CHT_TPC_APT_NONE;

uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
uint32_t view_size() { return uint32_t(TST_CHT_TPC_VIEW_H) << 16 | TST_CHT_TPC_VIEW_W; }

// Fatal: the application ends and restarts; where the report returns, nothing is checked any more.
void fail(tst_cht_tpc_page_data* d, uint32_t line) {
  d->failed = 1;
  UTL_rpt_err(SRC, line, UTL_RPT_FATAL, nullptr);
}

bool apt_valid(const tst_cht_tpc_page_data* d) { return d->apt_id != TST_CHT_TPC_APT_NONE; }

// The chart task answers only with the charts on: the feature, a usable database and the task
// reporting charts available.
bool charts_on() {
  if (!sys_usr_ftr61_in_mode()) return false;
  if (cht_intf_get_db_sts() >= CHART_DB_STS_MAX) return false;
  return cht_intf_chk_avbl() != 0;
}

// Night by the chart lighting mode, as the multi-function display's chart pages read it: day in
// mode 1, and in mode 2 while the backlight is at or above the threshold.
uint8_t night_flag() {
  uint8_t mode = 0;
  uint16_t thrsh = 0;
  const uint8_t dflt_mode = 0;
  const uint16_t dflt_thrsh = 0;
  REG_read_or_dflt(TAG_LGHT_MODE, &mode, sizeof mode, &dflt_mode);
  REG_read_or_dflt(TAG_LGHT_THRSH, &thrsh, sizeof thrsh, &dflt_thrsh);
  if (mode == LGHT_DAY) return 0;
  if (mode == LGHT_AUTO) return HWM_pvg_get_anlg_outp(BKLT_CH) >= thrsh ? 0 : 1;
  return 1;
}

// The section the chart view draws: the remembered section key's number, ALL without one.
uint8_t view_section(const tst_cht_tpc_page_data* d) {
  if (d->section_key < TST_CHT_TPC_ROW_ALL || d->section_key > TST_CHT_TPC_ROW_MINIMUMS) return 1;
  return uint8_t(d->section_key - TST_CHT_TPC_ROW_ALL + 1);
}

void reset_view(tst_cht_tpc_page_data* d) {
  d->zoom = ZOOM_RESET;
  d->pan_x = d->pan_y = 0;
}

// ---- the airport, its chart list and the check of the chart shown ----

// The next airport of the chart index; at the end of the list the first again, the pass ended.
void next_airport(tst_cht_tpc_page_data* d) {
  ++d->apt_idx;
  d->pass_charts += d->apt_charts;
  d->pass_matches += d->matches;
  d->apt_charts = 0;
  d->matches = 0;
  if (d->apt_idx < 0 || uint32_t(d->apt_idx) >= d->apt_cnt) {
    d->apt_idx = 0;
    if (d->pass_charts != 0) d->pass_complete = 1;
    d->pass_start_ms = TSK_pvg_get_timer();
    d->pass_charts = d->pass_matches = 0;
  }
  d->apt_id = TST_CHT_TPC_APT_NONE;
  d->apt_ident[0] = 0;
  d->apt_expected = 0;
  if (d->apt_cnt == 0) return;
  tpc_apt_rec rec;
  memset(&rec, 0, sizeof rec);
  tpc_get_apt(uint32_t(d->apt_idx), &rec);
  snprintf(d->apt_ident, sizeof d->apt_ident, "%.*s", int(sizeof rec.ident), rec.ident);
  d->apt_expected = rec.chrt_cnt;
  uint32_t first = TST_CHT_TPC_APT_NONE;
  uint8_t dup = 0, count = 0;
  adb_wpt_list list;
  adb_wpt_find_by_ident_cls(ADB_CLS_APT, d->apt_ident, &first, &dup, list, &count);
  if (first == TST_CHT_TPC_APT_NONE || count == 0) {
    fail(d, TST_CHT_TPC_LINE_APT);
    return;
  }
  d->apt_id = first;
}

// The option level's states for the charts listed.
void option_states(cdp_ctx* ctx, tst_cht_tpc_page_data* d) {
  for (uint8_t r : {TST_CHT_TPC_ROW_HEADER, TST_CHT_TPC_ROW_PROFILE, TST_CHT_TPC_ROW_MINIMUMS}) cdp_skey_set_sel(ctx, r, 1);
  if (d->chrt_cnt <= 0) {
    for (uint8_t r : {TST_CHT_TPC_ROW_ALL, TST_CHT_TPC_ROW_PLAN, TST_CHT_TPC_ROW_FIT}) cdp_skey_set_state(ctx, r, STATE_OFF);
    return;
  }
  if (d->view.geo_ref) {
    if (d->section_key != TST_CHT_TPC_SECTION_NONE) cdp_skey_set_sel(ctx, d->section_key, 1);
    for (uint8_t r : {TST_CHT_TPC_ROW_ALL, TST_CHT_TPC_ROW_PLAN, TST_CHT_TPC_ROW_FIT}) cdp_skey_set_state(ctx, r, STATE_ON);
  } else {
    d->section_key = TST_CHT_TPC_ROW_ALL;
    cdp_skey_set_sel(ctx, TST_CHT_TPC_ROW_ALL, 1);
    cdp_skey_set_state(ctx, TST_CHT_TPC_ROW_ALL, STATE_ON);
    cdp_skey_set_state(ctx, TST_CHT_TPC_ROW_FIT, STATE_ON);
    cdp_skey_set_state(ctx, TST_CHT_TPC_ROW_PLAN, STATE_OFF);
  }
}

// The charts of the airport in the current category, as the chart task lists them.
void build_list(cdp_ctx* ctx, tst_cht_tpc_page_data* d) {
  int32_t n = 0;
  if (apt_valid(d)) n = cht_intf_get_chrt_list(d->apt_ident, d->category, g_lists.recs);
  if (n < 0) n = 0;
  if (n > int32_t(TST_CHT_TPC_LIST_MAX)) n = TST_CHT_TPC_LIST_MAX;
  for (int32_t i = 0; i < n; ++i) {
    cht_chrt_ent& r = g_lists.recs[i];
    r.name[CHT_NAME_LEN - 1] = 0;
    snprintf(g_lists.texts[i], TST_CHT_TPC_TEXT_SIZE, "%.*s", int(CHT_TEXT_LEN), r.text);
    g_lists.items[i] = g_lists.texts[i];
  }
  d->chrt_cnt = int16_t(n);
  g_list.d.cnt = int16_t(n ? n : 1);
  if (n == 0) {
    g_lists.items[0] = NONE_TEXT;
    d->chrt_idx = 0;
    for (uint8_t r = TST_CHT_TPC_ROW_ALL; r <= TST_CHT_TPC_ROW_FIT; ++r) cdp_skey_set_state(ctx, r, STATE_OFF);
    d->section_key = TST_CHT_TPC_SECTION_NONE;
  }
  const bool notams = apt_valid(d) && cht_intf_get_notes(d->apt_ident, nullptr) > 0;
  cdp_skey_set_state(ctx, TST_CHT_TPC_ROW_NOTAM, notams ? STATE_ON : STATE_OFF);
}

bool in_proc_list(uint32_t apt, const char* item, bool second) {
  const uint32_t n = second ? adb_apt_get_proc_cnt(apt) : adb_apt_get_proc_cnt_1st(apt);
  for (uint32_t j = 0; j < n; ++j) {
    adb_proc_name p;
    memset(&p, 0, sizeof p);
    const bool got = second ? adb_apt_get_dprt_name(apt, j, &p) : adb_apt_get_proc_name(apt, j, &p);
    if (got && strncmp(p.name, item, sizeof p.name) == 0) return true;
  }
  return false;
}

// The first chart item that names a procedure of the airport in the category; -1 none, -2 for a
// category the aviation database has no procedures of.
int32_t matching_item(const tst_cht_tpc_page_data* d, int32_t n) {
  if (d->category > CATEGORY_LIST_2) return -2;
  for (int32_t k = 0; k < n; ++k) {
    const char* item = g_lists.idents[k];
    if (d->category == CATEGORY_APPR) {
      uint8_t a = ADB_APPR_IDX_NOT_FOUND, seg = 0, entry = 0;
      adb_appr_get_idx_pair(d->apt_id, item, "", "", &a, &seg, &entry);
      if (a != ADB_APPR_IDX_NOT_FOUND && a != ADB_APPR_IDX_NONE) return k;
    } else if (in_proc_list(d->apt_id, item, d->category == CATEGORY_LIST_2)) {
      return k;
    }
  }
  return -1;
}

// The selected chart in the chart view, then its check against the aviation database and the
// chart task.
void request_chart(cdp_ctx* ctx, tst_cht_tpc_page_data* d) {
  if (d->chrt_idx < 0) d->chrt_idx = 0;
  d->ready = d->wait = 0;
  g_sel_state = uint16_t(d->chrt_idx);
  if (d->chrt_cnt <= 0 || d->chrt_idx >= d->chrt_cnt) return;
  const cht_chrt_ent& sel = g_lists.recs[d->chrt_idx];
  d->view.zoom = d->zoom;
  d->view.pan_x = d->pan_x;
  d->view.pan_y = d->pan_y;
  cdp_fld_cht_show(ctx, &d->view, view_size(), &sel, view_section(d), d->night, 1);
  if (d->failed || !apt_valid(d)) return;
  const int32_t n = cht_intf_get_idents(d->apt_ident, d->category, g_lists.idents, sel.name);
  if (n <= 0) return;
  d->matches += uint32_t(n);
  const int32_t k = matching_item(d, n);
  if (k == -2) {
    fail(d, TST_CHT_TPC_LINE_CATEGORY);
    return;
  }
  if (k < 0) {
    fail(d, TST_CHT_TPC_LINE_NO_MATCH);
    return;
  }
  char name[CHT_NAME_LEN] = {};
  cht_intf_get_txt(d->apt_ident, d->category, g_lists.idents[k], name);
  if (strncmp(name, sel.name, CHT_NAME_LEN) == 0) return;
  // A continuation chart carries the name of the chart it continues.
  const bool cont = strstr(sel.text, CONT_MARK) != nullptr;
  if (cont && d->chrt_idx > 0 && strncmp(name, g_lists.recs[d->chrt_idx - 1].name, CHT_NAME_LEN) == 0) return;
  fail(d, TST_CHT_TPC_LINE_NAME);
}

// Steps the list forward from the chart index past empty categories and, after the last category,
// to the next airport, each time listing the charts again. The number of list builds is bounded:
// an index whose airports list no chart at all stops on the last one tried.
void settle_list(cdp_ctx* ctx, tst_cht_tpc_page_data* d) {
  const uint32_t bound = (d->apt_cnt + 1) * TST_CHT_TPC_CATEGORIES + 1;
  for (uint32_t tries = 0; (d->chrt_idx >= d->chrt_cnt || d->chrt_idx < 0) && tries < bound && !d->failed; ++tries) {
    ++d->category;
    d->chrt_idx = 0;
    if (d->category > CATEGORY_LAST) {
      if (d->apt_charts != d->apt_expected) {
        fail(d, TST_CHT_TPC_LINE_COUNT);
        return;
      }
      next_airport(d);
      d->category = 0;
    }
    build_list(ctx, d);
  }
}

// ---- drawing ----

void draw_bars(cdp_ctx* ctx, tst_cht_tpc_page_data* d) {
  g_vbar = {VBAR_TYPE, BAR_T, int16_t(VBAR_LEN), int16_t(VBAR_X), int16_t(VBAR_Y), 0, 0, 0};
  g_hbar = {HBAR_TYPE, int16_t(HBAR_LEN), BAR_T, int16_t(HBAR_X), int16_t(HBAR_Y), 0, 0, 0};
  if (d->chrt_cnt <= 0 || d->view.handle <= 0) return;
  cht_chrt_hdr h{};
  h.ref = d->view.handle;
  h.page = view_section(d);
  h.scale = d->zoom;
  h.value = int32_t(view_size());
  int32_t rect[4] = {};
  cht_intf_get_chrt_rect(reinterpret_cast<uint8_t*>(rect), &h);
  bool own = false;
  if (cdp_apt_chrt_scrl_val(rect[1], rect[3], TST_CHT_TPC_VIEW_H, d->pan_y, false, &g_vbar, &own))
    cdp_apt_chrt_draw_bar(ctx, &g_vbar, true, own);
  else
    g_vbar.total = g_vbar.vis = g_vbar.first = 0;
  if (cdp_apt_chrt_scrl_val(rect[0], rect[2], TST_CHT_TPC_VIEW_W, d->pan_x, false, &g_hbar, &own))
    cdp_apt_chrt_draw_bar(ctx, &g_hbar, false, own);
  else
    g_hbar.total = g_hbar.vis = g_hbar.first = 0;
}

void draw_view(cdp_ctx* ctx, tst_cht_tpc_page_data* d, const cdp_msg* m) {
  void* st[1] = {&d->view};
  cdp_fld_draw_all(ctx, m, &g_view, st, nullptr, CDP_FLD_NONE);
}

// The title line with the airport stepped, the chart list, the scroll bars, then the chart view.
void draw(cdp_ctx* ctx, cdp_page_inst* p, tst_cht_tpc_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, VIEW_Y);
  GFX_fill_rect(c, VBAR_X, VBAR_Y, int32_t(TST_PAGE_W) - int32_t(VBAR_X), int32_t(TST_PAGE_H) - int32_t(VBAR_Y));
  GFX_fill_rect(c, 0, AREA_END, VBAR_X, int32_t(TST_PAGE_H) - int32_t(AREA_END));
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  if (font) {
    // The line's box ends at the last glyph's advance: a blank after the identifier keeps its
    // last letter inside.
    char line[40];
    snprintf(line, sizeof line, apt_valid(d) ? "%s  %s " : "%s", TITLE, d->apt_ident);
    c->fg_color = CLR_TEXT;
    c->bg_color = CLR_GROUND;
    nav_test_text_line(c, font, line, 0);
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  draw_bars(ctx, d);
  // Without a chart the view is blank (it would say it is loading).
  if (d->chrt_cnt > 0) {
    draw_view(ctx, d, &m);
  } else {
    c->fill_mode = FILL_SOLID;
    c->fill_fg = CLR_GROUND;
    GFX_fill_rect(c, VIEW_X, VIEW_Y, TST_CHT_TPC_VIEW_W, TST_CHT_TPC_VIEW_H);
  }
  c->dirty = 1;
}

// ---- messages ----

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<tst_cht_tpc_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_cht_tpc_page_data), 1));
  g_page = d;
  if (!d) return;
  memset(d, 0, sizeof *d);
  tpc_init();
  if (tpc_test_run() != 0) {
    fail(d, TST_CHT_TPC_LINE_INDEX);
    g_page = nullptr;
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  memset(&g_list, 0, sizeof g_list);
  g_list.d.type = LIST_TYPE;
  g_list.d.style = LIST_STYLE;
  g_list.d.box_w = LIST_W;
  g_list.d.items = g_lists.items;
  g_list.d.cnt = 1;
  g_list.pos = pos_word(LIST_X, LIST_Y);
  g_list.end = CDP_FLD_LIST_END;
  g_lists.items[0] = NONE_TEXT;
  g_view = {{VIEW_TYPE, int16_t(TST_CHT_TPC_VIEW_W), int16_t(TST_CHT_TPC_VIEW_H), 0}, pos_word(VIEW_X, VIEW_Y),
            CDP_FLD_LIST_END};
  cdp_fld_utl_reg_flds(p, &g_list);
  p->fld_state[FLD_LIST] = &g_sel_state;
  p->fld_sel = CDP_FLD_NONE;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
  cdp_skey_init_page(ctx, SKEYS, SKEY_ROWS, LVL_TOP, 1);
  // The rows keep the chart page's numbers after the standard rows, which this page does not offer.
  for (uint8_t r = 0; r < CDP_SKEY_STD_ROWS; ++r) cdp_skey_hide_row(ctx, r);
  if (iop_get_wyk12_dest_mask() == 0) cdp_skey_set_state(ctx, TST_CHT_TPC_ROW_WX, STATE_GREY);
  cdp_skey_set_sel(ctx, TST_CHT_TPC_ROW_FULL, 1);
  SYS_set_skey_blt(1);
  d->night = night_flag();
  d->section_key = TST_CHT_TPC_SECTION_NONE;
  reset_view(d);
  cdp_fld_cht_init(&d->view, cdp_main_page_ref(p));
  draw_view(ctx, d, ctx->msg);   // the chart view's open
  // Without the chart task's answers every airport would differ from the index: the stepping
  // stays off, as without an index.
  uint32_t cnt = 0;
  if (!charts_on() || tpc_get_apt_cnt(&cnt) != 0) cnt = 0;
  d->apt_cnt = cnt;
  d->apt_idx = -1;
  next_airport(d);
  d->pass_start_ms = TSK_pvg_get_timer();
  build_list(ctx, d);
  // The first airport's first listed chart: categories without charts are passed over as the
  // step passes them, so that nothing is counted before the first chart is shown.
  if (d->apt_cnt) settle_list(ctx, d);
  request_chart(ctx, d);
  g_remembered_apt = d->apt_id;
  cdp_pg_set_updt_period(ctx, p, TST_CHT_TPC_UPDT_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void step(cdp_ctx* ctx, cdp_page_inst* p, tst_cht_tpc_page_data* d) {
  if (HWM_pvg_key_pressed()) {
    d->paused ^= 1;
    TSK_pvg_suspend(TST_CHT_TPC_PAUSE_MS);
  }
  if (d->view.pending) {
    if (++d->wait > TST_CHT_TPC_WAIT_MAX && d->apt_cnt != 0 && !d->failed) fail(d, TST_CHT_TPC_LINE_NOT_READY);
  } else {
    ++d->ready;
  }
  if (!d->paused && !d->failed && d->apt_cnt != 0 && d->ready > 1) {
    ++d->chrt_idx;
    if (d->chrt_cnt > 0) ++d->apt_charts;   // the chart left; a "NONE" list counts nothing
    settle_list(ctx, d);
    if (!d->failed) request_chart(ctx, d);
  }
  if (cdp_cnvs_utl_sel_page(ctx, p)) draw(ctx, p, d);
  SYS_set_skey_blt(1);
}

void section_cmd(cdp_ctx* ctx, cdp_page_inst* p, tst_cht_tpc_page_data* d, uint8_t cmd) {
  if (cmd == TST_CHT_TPC_ROW_OPT) {
    option_states(ctx, d);
    cdp_main_send_op(ctx, p, CDP_OP_UPDATE);
    return;
  }
  if (cmd < TST_CHT_TPC_ROW_ALL || cmd > TST_CHT_TPC_ROW_MINIMUMS) return;
  reset_view(d);
  d->section_key = cmd;
  for (uint8_t r = TST_CHT_TPC_ROW_ALL; r <= TST_CHT_TPC_ROW_MINIMUMS; ++r) cdp_skey_set_sel(ctx, r, r == cmd);
  if (d->chrt_cnt > 0 && d->chrt_idx < d->chrt_cnt) {
    d->view.zoom = d->zoom;
    d->view.pan_x = d->view.pan_y = 0;
    cdp_fld_cht_show(ctx, &d->view, view_size(), &g_lists.recs[d->chrt_idx], view_section(d), d->night, 0);
  }
  cdp_main_send_op(ctx, p, CDP_OP_UPDATE);
}

bool chart_key(uint16_t k) { return k == KEY_ENT || (k >= KEY_JOY_FIRST && k <= KEY_JOY_LAST) || k == KEY_RNG; }

void menu_key(tst_cht_tpc_page_data* d) {
  memset(d->avail, AVAIL_ON, sizeof d->avail);
  if (iop_get_wyk12_dest_mask() == 0) d->avail[AVAIL_WX] = 0;
  if (udb_intf_get_rte_dest(ACTV_RTE) != TST_CHT_TPC_APT_NONE) d->avail[AVAIL_DEST] = AVAIL_DEST_ON;
  if (apt_valid(d)) cht_intf_get_notes(d->apt_ident, nullptr);
}

void key(cdp_ctx* ctx, cdp_page_inst* p, tst_cht_tpc_page_data* d) {
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  if (k & KEY_FLAG_BITS) return;
  if (k == KEY_MENU) {
    menu_key(d);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (p->fld_sel != CDP_FLD_NONE) cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (ctx->dspch_state == CDP_DSPCH_DELIVER && chart_key(k) && d->chrt_cnt > 0) {
    ctx->dspch_state = uint8_t(cdp_fld_utl_call_fld(ctx, ctx->msg, &g_view, &d->view));
    d->zoom = d->view.zoom;
    d->pan_x = d->view.pan_x;
    d->pan_y = d->view.pan_y;
    draw_bars(ctx, d);
  }
  if (ctx->dspch_state == CDP_DSPCH_DELIVER && k == KEY_DRCT) ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void accepted(cdp_ctx* ctx, cdp_page_inst* p, tst_cht_tpc_page_data* d) {
  const uint16_t i = utl_get_le16(ctx->msg->data + (CDP_FLD_SEL_CHOICE_AT - 8));
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (d->chrt_cnt <= 0 || i >= uint16_t(d->chrt_cnt) || i == uint16_t(d->chrt_idx)) return;
  reset_view(d);
  d->section_key = TST_CHT_TPC_ROW_ALL;
  cdp_skey_set_sel(ctx, TST_CHT_TPC_ROW_ALL, 1);
  d->chrt_idx = int16_t(i);
  d->remembered = i;
  request_chart(ctx, d);
  cdp_main_send_op(ctx, p, CDP_OP_UPDATE);
}

// A chart reset: the list of the airport's current category from its first chart.
void chart_reset(cdp_ctx* ctx, cdp_page_inst* p, tst_cht_tpc_page_data* d, bool step_sel) {
  reset_view(d);
  d->section_key = TST_CHT_TPC_SECTION_NONE;
  d->chrt_idx = 0;
  build_list(ctx, d);
  request_chart(ctx, d);
  if (step_sel) cdp_fld_list_step_sel(ctx, 0, 1);
  g_remembered_apt = d->apt_id;
  cdp_main_send_op(ctx, p, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

const tst_cht_tpc_page_data* cdp_pg_test_cht_tpc_data(void) { return g_page; }
const char* cdp_pg_test_cht_tpc_text(uint32_t i) { return i < TST_CHT_TPC_LIST_MAX ? g_lists.items[i] : nullptr; }
const cht_chrt_ent* cdp_pg_test_cht_tpc_rec(uint32_t i) { return i < TST_CHT_TPC_LIST_MAX ? &g_lists.recs[i] : nullptr; }
void cdp_pg_test_cht_tpc_bars(uint16_t* out6) {
  if (!out6) return;
  const uint16_t v[6] = {g_vbar.total, g_vbar.vis, g_vbar.first, g_hbar.total, g_hbar.vis, g_hbar.first};
  memcpy(out6, v, sizeof v);
}

void cdp_pg_test_cht_tpc_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = p ? static_cast<tst_cht_tpc_page_data*>(p->data) : nullptr;
  if (d && d != g_page) d = nullptr;
  switch (ctx->msg->op) {
    case CDP_OP_INIT_CALL:
      g_remembered_apt = TST_CHT_TPC_APT_NONE;
      break;
    case CDP_OP_OPEN:
      if (p) open(ctx, p);
      break;
    case CDP_OP_DRAW:
      if (p) cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE:
      if (!p || !d) break;
      step(ctx, p, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      if (p && d && ctx->dspch_state != CDP_DSPCH_HANDLED) key(ctx, p, d);
      break;
    case TST_OP_SKEY_CMD:
      if (p && d) section_cmd(ctx, p, d, ctx->msg->data[0]);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_FLD_EV_SEL_CHOICE:
      if (p && d) accepted(ctx, p, d);
      break;
    case OP_EDIT_ENDED:
      if (p && d) {
        d->chrt_idx = int16_t(d->remembered);
        g_sel_state = d->remembered;
      }
      break;
    case OP_RESET_FIRST:
    case OP_RESET_2:
    case OP_RESET_STEP:
    case OP_RESET_STEP_2:
      if (p && d) chart_reset(ctx, p, d, ctx->msg->op == OP_RESET_STEP || ctx->msg->op == OP_RESET_STEP_2);
      break;
    case CDP_CHT_EV_DRAWN:
    case CDP_CHT_EV_LOOKED_UP:
    case CDP_CHT_EV_RESTART:
      if (!p || !d || d->chrt_cnt <= 0 || !cdp_cnvs_utl_sel_page(ctx, p)) break;
      draw_view(ctx, d, ctx->msg);
      if (ctx->msg->op == CDP_CHT_EV_DRAWN) draw_bars(ctx, d);
      if (ctx->msg->op == CDP_CHT_EV_LOOKED_UP) option_states(ctx, d);
      ctx->cnvs.dirty = 1;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_CLOSE:
      SYS_set_skey_blt(0);
      if (p && p->data == g_page) g_page = nullptr;
      break;
    default:
      break;
  }
}

}  // extern "C"
