// The MRVDRV TEST page (heading "TCL TEST PAGE"): the chart files a tester put into the card's
// test-chart directory, listed when the charts are on, the selected one shown in the chart view
// with the chart task's sections and its scroll bars, the colour-table and file-check coverage
// test on key 36, the request burst (TEST1) and the chart-interface test with the chart task
// stopped (TEST2).
#include "cdp_pg_test_mrvdrv.h"

#include <cstdio>
#include <cstring>

#include "cdp_apt_chrt_view.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_apt.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "fil_pvg.h"
#include "res_bank.h"
#include "hwm_pvg.h"
#include "mal_pool.h"
#include "sys_usr.h"
#include "sys_usr_posn.h"
#include "tsk_pvg.h"
#include "tsk_usr.h"
#include "utl.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

// Chart files from one card directory are listed and the selected one is shown, with softkeys
// choosing its section and running two tests. Opening reads the directory into g_lists, corrects
// the selection and calls show_selected, which hands the record to the chart view and sets the
// softkey states; a list choice goes through show_selected again, while a section key calls the
// chart view directly. Painting happens on the update that these steps queue, and chart events
// later redraw just the view and its bars. The selected row and the section live in globals, so
// they survive closing the page until the init call resets them. The list, field and view
// descriptors are single shared copies, so some drawing first checks that the page's data is
// g_page.
const char SRC[] = "cdp_pg_test_mrvdrv";
const char TITLE[] = "TCL TEST PAGE";
const char DIR_PATH[] = "/mnt/card0/charts/test";
const char NONE_TEXT[] = "NONE";
const char PASSED_TEXT[] = "Coverage tests passed";

enum : uint32_t {
  FONT = 14,
  CLR_GROUND = 0,
  CLR_TEXT = 16,
  FILL_SOLID = 3,
  LIST_STYLE = 0x0B,
  LIST_TYPE = 0x42,
  LIST_W = 493,
  LIST_X = 512,  // beside the chart view
  LIST_Y = 45,   // below the title line
  OPEN_DIR = 260,
  DIR_BATCH = 1664,
  DIRENT_NAME = 24,
  // Statuses from this value upward make charts_on answer false.
  CHART_DB_STS_MAX = 6,
  VIEW_W = 493,
  VIEW_H = 673,
  VIEW_TYPE = 49,
  VIEW_X = 6,
  VIEW_Y = 25,
  VBAR_TYPE = 79,
  VBAR_X = 500,
  VBAR_Y = 25,
  VBAR_LEN = 679,
  HBAR_TYPE = 64,
  HBAR_X = 6,
  HBAR_Y = 699,
  HBAR_LEN = 499,
  BAR_T = 10,
  KIND_TEST_FILE = 32,
  CRC_CHECK_NO = 1,
  BURST_RECS = 32,
  BURST_CATEGORIES = 4,
  BURST_ITEMS = 64,
  BURST_CHART = 12,
  BURST_DRAW_CATEGORY = 4,
  BURST_RECT_CATEGORY = 8,
  POOL_FIRST = 0,
  // Bytes of the first pool that the request burst leaves unallocated.
  POOL_KEEP = 8,
  POP_INFORM = 2,
};
enum : uint16_t {
  KEY_COVERAGE = 36,
  KEY_CLR = 32,
  KEY_FMS_PRESS = 40,
  KEY_ENT = 33,
  KEY_JOY_FIRST = 45,
  KEY_JOY_LAST = 53,
  KEY_RNG = 60,
  KEY_FLAG_BITS = 0xF000,
};
// The same numbers as the places of the two test rows in SKEYS.
enum : uint8_t { CMD_TEST1 = 1, CMD_TEST2 = 2 };
constexpr double BURST_ZOOM = -1.5;
constexpr int32_t MOVE_BACK = 1;   // one page back
// The view's width with its height of 673 negated.
constexpr int16_t BURST_W = 493, BURST_H = -673;
const char NO_APT[] = "____";
enum : uint8_t {
  ROW_CHRT_PRT = 0,
  ROW_SECTION_FIRST = 3,
  ROW_SECTION_LAST = 7,
  ROWS = 9,
  LVL_TOP = 13,
  LVL_SECTIONS = 14,
  STATE_OFF = 1,
};
enum : int16_t {
  TXT_CHRT_PRT = 4839,
  TXT_TEST1 = 4828,
  TXT_TEST2 = 4829,
  TXT_ALL = 370,
  TXT_HEADER = 2200,
  TXT_PLAN = 3216,
  TXT_PROFILE = 3296,
  TXT_MINIMUMS = 2815,
  TXT_BACK = 584,
};

// Fills the fields that do not vary between rows. next is the level that the key leads to, and
// 0xFF stands for none.
constexpr cdp_skey_row key(int16_t label, uint8_t pos, uint8_t level, uint8_t next = 0xFF) {
  return {label, 0, 0, 0, pos, 0xFF, level, next, 0};
}
// A row's place in this table is the index given to cdp_skey_set_state and cdp_skey_set_sel, and
// section_cmd compares commands with the same numbers. Moving a row means changing the ROW_, CMD_
// and TST_MRVDRV_CMD_ values with it.
const cdp_skey_row SKEYS[ROWS] = {
    key(TXT_CHRT_PRT, 4, LVL_TOP, LVL_SECTIONS), key(TXT_TEST1, 12, LVL_TOP),     key(TXT_TEST2, 11, LVL_TOP),
    key(TXT_ALL, 4, LVL_SECTIONS),            key(TXT_HEADER, 5, LVL_SECTIONS),    key(TXT_PLAN, 6, LVL_SECTIONS),
    key(TXT_PROFILE, 7, LVL_SECTIONS),        key(TXT_MINIMUMS, 8, LVL_SECTIONS),  key(TXT_BACK, 11, LVL_SECTIONS, LVL_TOP),
};

// The coverage colours after the first one, in the order they are mapped.
const uint8_t COVERAGE_RGB[][3] = {
    {12, 12, 120},   {210, 212, 50},  {1, 120, 12},    {12, 1, 120},    {12, 12, 12},   {12, 120, 120},
    {12, 1, 1},      {12, 120, 1},    {16, 35, 250},   {250, 34, 152},  {22, 33, 141},  {154, 125, 120},
    {145, 121, 120}, {137, 120, 120}, {115, 12, 120},  {252, 234, 200}, {100, 129, 120},
};
constexpr uint32_t COVERAGE_CNT = sizeof COVERAGE_RGB / sizeof COVERAGE_RGB[0];

#pragma pack(push, 1)
// The packing leaves no gap between the descriptor, its position word and the end mark, which are
// read as one run of bytes.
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

// One copy for the application: the list, its field and what is kept between openings.
struct page_lists {
  char texts[TST_MRVDRV_LIST_MAX][TST_MRVDRV_TEXT_SIZE];
  // Points into texts, or at NONE_TEXT for an empty directory. The list field holds the address of
  // this array, so it must outlive the page data.
  const char* items[TST_MRVDRV_LIST_MAX];
  cht_chrt_ent recs[TST_MRVDRV_LIST_MAX];
};
page_lists g_lists;
list_fld g_fld;
view_fld g_view;
cdp_apt_scrl_geom g_vbar, g_hbar;
tst_mrvdrv_page_data* g_page;
// The list field's own selection state, registered by address in open; it has to follow d->sel.
uint16_t g_sel_state;
// Row to select at the next opening. The directory may have changed by then, so show_list checks
// it against the new count.
uint16_t g_remembered;
bool g_popup;   // opened on top of another page, which CLR and FMS PRESS return to
// Holds the command number of a section softkey, not the section number: the number sent to the
// chart view is this less TST_MRVDRV_CMD_ALL, plus 1.
uint8_t g_section = TST_MRVDRV_SECTION_NONE;

// x goes into the low half and y into the high half: 512 and 45 give 0x002D0200. The 16-bit casts
// keep a negative x from spilling into y.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

// Availability is asked for last, only when the mode and the database status already permit
// charts.
bool charts_on(void) {
  if (!sys_usr_ftr61_in_mode()) return false;
  if (cht_intf_get_db_sts() >= CHART_DB_STS_MAX) return false;
  return cht_intf_chk_avbl() != 0;
}

// One directory entry as a chart record and list text; false when the name does not fit.
bool add_entry(tst_mrvdrv_page_data* d, const char* name) {
  cht_chrt_ent& r = g_lists.recs[d->count];
  memset(&r, 0, sizeof r);
  // snprintf returns the length the full text needs, so a result not below the buffer size means
  // the name was cut.
  if (snprintf(r.name, sizeof r.name, "/test/%s", name) >= int(sizeof r.name)) return false;
  r.kind = KIND_TEST_FILE;
  // Sets bytes 2 to 4 of the record by raw offset, so it depends on the layout of cht_chrt_ent and
  // must come after the memset.
  memset(reinterpret_cast<uint8_t*>(&r) + 2, 0xFF, 3);
  snprintf(r.text, sizeof r.text, "%s", name);
  snprintf(g_lists.texts[d->count], TST_MRVDRV_TEXT_SIZE, "%s", name);
  ++d->count;
  return true;
}

// If the directory cannot be opened the count stays 0, and show_list then offers the NONE line.
void read_dir(tst_mrvdrv_page_data* d) {
  const int32_t dir = FIL_vfs_open(DIR_PATH, OPEN_DIR, 0);
  if (dir < 0) return;
  static uint8_t buf[DIR_BATCH];
  // Two entries more than the list holds, to leave room for "." and "..".
  const int32_t n = FIL_vfs_read_dir_cnt(dir, buf, sizeof buf, TST_MRVDRV_LIST_MAX + 2);
  // Testing n first keeps an error code from becoming a huge unsigned size. An entry is read only
  // if its 24 header bytes and at least one byte of name lie within the data.
  for (uint32_t at = 0; n > 0 && at + DIRENT_NAME < uint32_t(n) && d->count < TST_MRVDRV_LIST_MAX;) {
    const uint32_t len = utl_get_le32(buf + at + 4);
    char name[TST_MRVDRV_TEXT_SIZE] = {};
    // Limits the name to the bytes really read: with n = 100 and at = 64, 12 are left. The zeroed
    // buffer supplies the terminator.
    const uint32_t room = uint32_t(n) - at - DIRENT_NAME;
    const char* listed = reinterpret_cast<const char*>(buf + at + DIRENT_NAME);
    memcpy(name, listed, strnlen(listed, room < sizeof name - 1 ? room : sizeof name - 1));
    // A name too long for a chart name is left out, not cut.
    if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0) add_entry(d, name);
    // A zero length would leave the loop on the same entry for good.
    if (len == 0) break;
    at += len;
  }
  FIL_vfs_close(dir);
}

void show_list(tst_mrvdrv_page_data* d) {
  // The field gets at least one row, for the NONE text, while d->count stays 0; the rest of the
  // page tests d->count to learn whether there is a file.
  g_fld.d.cnt = static_cast<int16_t>(d->count ? d->count : 1);
  if (d->count) {
    for (uint32_t i = 0; i < d->count; ++i) g_lists.items[i] = g_lists.texts[i];
  } else {
    g_lists.items[0] = NONE_TEXT;
    d->sel = 0;
    g_remembered = 0;
  }
  // A remembered row beyond the end of a shorter list falls back to the first.
  if (d->sel >= g_fld.d.cnt) d->sel = 0;
  g_sel_state = d->sel;
}

// The selected file in the chart view and the states of the section softkeys.
void show_selected(cdp_ctx* ctx, cdp_page_inst* p, tst_mrvdrv_page_data* d) {
  const bool any = d->count != 0;
  cdp_skey_set_state(ctx, ROW_CHRT_PRT, any ? 0 : STATE_OFF);
  // The section keys start switched off and are opened again below according to what the chart
  // offers.
  for (uint8_t r = ROW_SECTION_FIRST; r <= ROW_SECTION_LAST; ++r) cdp_skey_set_state(ctx, r, STATE_OFF);
  if (!any) {
    cdp_skey_set_sel(ctx, TST_MRVDRV_CMD_ALL, 1);
    cdp_main_send_op(ctx, p, CDP_OP_UPDATE);
    return;
  }
  if (g_section == TST_MRVDRV_SECTION_NONE) g_section = TST_MRVDRV_CMD_ALL;
  // TST_MRVDRV_CMD_ALL gives 1 and TST_MRVDRV_CMD_ALL + 3, the profile key, gives 4.
  const uint8_t section = uint8_t(g_section - TST_MRVDRV_CMD_ALL + 1);
  cdp_fld_cht_show(ctx, &d->view, uint32_t(VIEW_H) << 16 | VIEW_W, &g_lists.recs[d->sel], section, 0, 1);
  const bool sections = cht_intf_rqst_8005(g_lists.recs[d->sel].ref) != 0;
  // Marks are cleared first, so that the one set further down is the only one left among the
  // section keys.
  for (uint8_t r = ROW_SECTION_FIRST; r <= ROW_SECTION_LAST; ++r) cdp_skey_set_sel(ctx, r, 0);
  if (sections) {
    const bool profile = cht_intf_rqst_8007(g_lists.recs[d->sel].ref) != 0;
    for (uint8_t r = ROW_SECTION_FIRST; r <= ROW_SECTION_LAST; ++r) cdp_skey_set_state(ctx, r, 0);
    // The profile key was switched on with the others just above; it goes off again when the chart
    // has none, and a profile choice falls back to ALL.
    if (!profile) {
      cdp_skey_set_state(ctx, TST_MRVDRV_CMD_ALL + 3, STATE_OFF);
      if (g_section == TST_MRVDRV_CMD_ALL + 3) g_section = TST_MRVDRV_CMD_ALL;
    }
    cdp_skey_set_sel(ctx, g_section, 1);
  } else {
    // Without sections only ALL can be pressed. g_section is left as it is, so the earlier choice
    // applies again to a chart that has sections.
    cdp_skey_set_state(ctx, TST_MRVDRV_CMD_ALL, 0);
    cdp_skey_set_sel(ctx, TST_MRVDRV_CMD_ALL, 1);
  }
  cdp_main_send_op(ctx, p, CDP_OP_UPDATE);
}

// Maps the coverage colours until the table is full, gives them back and checks that the file
// check refuses no file. Each failure is fatal.
void coverage_test(cdp_ctx* ctx) {
  // Room for the first colour, the 17 of the table and the one that must find the table full.
  uint8_t idx[COVERAGE_CNT + 2];
  uint32_t n = 0;
  idx[n++] = HWM_pvg_get_color(1, 12, 120);
  uint8_t r = 0, g = 0, b = 0;
  HWM_pvg_get_rgb(idx[0], &r, &g, &b);
  // The first colour has to read back exactly, which shows that it got an entry of its own.
  if (r != 1 || g != 12 || b != 120) {
    UTL_rpt_err(SRC, TST_MRVDRV_LINE_COLOUR, UTL_RPT_FATAL, nullptr);
    return;
  }
  for (const auto& c : COVERAGE_RGB) idx[n++] = HWM_pvg_get_color(c[0], c[1], c[2]);
  idx[n++] = HWM_pvg_get_color(109, 126, 120);
  // The table counts as full when this last colour gets the same index as black.
  const bool full = idx[n - 1] == HWM_pvg_get_color(0, 0, 0);
  if (!full) {
    UTL_rpt_err(SRC, TST_MRVDRV_LINE_FULL, UTL_RPT_FATAL, nullptr);
    return;
  }
  while (n > 0) HWM_pvg_unmap_color(idx[--n]);
  // ERR_INTEGRITY is the answer wanted here; any other code is reported as the failure.
  if (utl_file_crc_check(0, CRC_CHECK_NO) != ERR_INTEGRITY) {
    UTL_rpt_err(SRC, TST_MRVDRV_LINE_CRC, UTL_RPT_FATAL, nullptr);
    return;
  }
  cdp_open_msg_popup(ctx, POP_INFORM, PASSED_TEXT, 0);
}

// The request burst: odd arguments to the chart view, the chart client and the chart task, with
// the first pool all but used up. No answer is compared.
void request_burst(cdp_ctx* ctx, cdp_page_inst* p, tst_mrvdrv_page_data* d) {
  // With no section chosen the burst sends 0, where draw_bars would use 1.
  const uint8_t section = uint8_t(g_section == TST_MRVDRV_SECTION_NONE ? 0 : g_section - TST_MRVDRV_CMD_ALL + 1);
  d->view.zoom = BURST_ZOOM;
  // The casts keep the negative height within its half of the word: -673 becomes 0xFD5F, and the
  // size sent is 0xFD5F01ED.
  cdp_fld_cht_show(ctx, &d->view, uint32_t(uint16_t(BURST_H)) << 16 | uint16_t(BURST_W), &g_lists.recs[d->sel], section, 0, 0);
  // The view goes on being used by the page, so its zoom is put back at once.
  d->view.zoom = 1.0;
  // Allocated before the statistics are read, so its bytes already count as used.
  auto* recs = static_cast<cht_chrt_ent*>(mal_alloc(BURST_RECS * sizeof(cht_chrt_ent), POOL_FIRST));
  mal_pool_stats st{};
  void* rest = nullptr;
  // The comparison also protects the unsigned subtraction. With a pool of 1000 bytes and 400 in
  // use, 592 are requested and 8 remain.
  if (mal_get_pool_stats(POOL_FIRST, &st) == 0 && st.pool_size > st.bytes + POOL_KEEP)
    rest = mal_alloc(st.pool_size - st.bytes - POOL_KEEP, POOL_FIRST);
  if (recs)
    for (uint8_t k = 0; k < BURST_CATEGORIES; ++k) cht_intf_get_chrt_list(NO_APT, k, recs);
  // Both blocks go back before the remaining requests, so only the list requests run with the pool
  // nearly used up.
  mal_free(rest, POOL_FIRST);
  mal_free(recs, POOL_FIRST);
  static char items[BURST_ITEMS][CHT_IDENT_LEN + 1];
  cht_intf_get_idents(NO_APT, 2, items, nullptr);
  char name[CHT_NAME_LEN] = {};
  for (uint8_t k = 0; k < BURST_CATEGORIES; ++k) cht_intf_get_txt(NO_APT, k, "KPDX", name);
  cht_intf_get_notes(NO_APT, nullptr);
  cht_intf_find_chrt(NO_APT, 0, nullptr);
  cht_chrt_hdr hdr{};
  hdr.ref = BURST_CHART;
  hdr.page = BURST_DRAW_CATEGORY;
  hdr.scale = 1.0;
  cht_intf_send_800a(&hdr, 1);
  uint8_t rect[16];
  // The header is used again for the rectangle request, now with the other category and the
  // negative zoom; the rectangle is not read.
  hdr.page = BURST_RECT_CATEGORY;
  hdr.scale = BURST_ZOOM;
  cht_intf_get_chrt_rect(rect, &hdr);
  cdp_main_send_op(ctx, p, CDP_OP_UPDATE);
}

// Height in the high half and width in the low half: 673 and 493 give 0x02A101ED.
uint32_t view_size() { return uint32_t(VIEW_H) << 16 | VIEW_W; }

// The message decides what the view does: the same call carries the page's open, its updates and
// the chart events.
void draw_view(cdp_ctx* ctx, tst_mrvdrv_page_data* d, const cdp_msg* m) {
  void* st[1] = {&d->view};
  cdp_fld_draw_all(ctx, m, &g_view, st, nullptr, CDP_FLD_NONE);
}

// The scroll bars of the chart shown, from its extent at the view's zoom.
void draw_bars(cdp_ctx* ctx, tst_mrvdrv_page_data* d) {
  // Both bars are reset before the early return, so values of an earlier chart do not remain for
  // cdp_pg_test_mrvdrv_bars to report.
  g_vbar = {VBAR_TYPE, BAR_T, int16_t(VBAR_LEN), int16_t(VBAR_X), int16_t(VBAR_Y), 0, 0, 0};
  g_hbar = {HBAR_TYPE, int16_t(HBAR_LEN), BAR_T, int16_t(HBAR_X), int16_t(HBAR_Y), 0, 0, 0};
  if (!d->count || d->view.handle <= 0) return;
  const uint8_t section = uint8_t(g_section == TST_MRVDRV_SECTION_NONE ? 1 : g_section - TST_MRVDRV_CMD_ALL + 1);
  cht_chrt_hdr h{};
  h.ref = d->view.handle;
  h.page = section;
  h.scale = d->view.zoom;
  h.value = int32_t(view_size());
  int32_t rect[4] = {};
  cht_intf_get_chrt_rect(reinterpret_cast<uint8_t*>(rect), &h);
  bool own = false;
  // Elements 1 and 3 of the rectangle serve the vertical bar, 0 and 2 the horizontal one. A false
  // answer leaves that bar undrawn, and own is passed from the calculation to the drawing.
  if (cdp_apt_chrt_scrl_val(rect[1], rect[3], VIEW_H, d->view.pan_y, false, &g_vbar, &own))
    cdp_apt_chrt_draw_bar(ctx, &g_vbar, true, own);
  if (cdp_apt_chrt_scrl_val(rect[0], rect[2], VIEW_W, d->view.pan_x, false, &g_hbar, &own))
    cdp_apt_chrt_draw_bar(ctx, &g_hbar, false, own);
}

void draw(cdp_ctx* ctx, cdp_page_inst* p) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  // The whole page is cleared, so the title, list, bars and chart must be drawn again after it.
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  if (font) {
    c->fg_color = CLR_TEXT;
    c->bg_color = CLR_GROUND;
    nav_test_text_line(c, font, TITLE, 0);
  }
  // The list field gets an update message made here, addressed to this page, rather than the one
  // that was dispatched.
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  auto* d = static_cast<tst_mrvdrv_page_data*>(p->data);
  // Without a file there is no chart to show: the view is not drawn (it would say it is loading).
  if (d && d == g_page && d->count) {
    draw_bars(ctx, d);
    draw_view(ctx, d, &m);
  }
  c->dirty = 1;
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  // The test pages replace each other; a page below this one opened it.
  g_popup = p->below != nullptr;
  // g_page is set even when the allocation fails, and is then null, so the accessor does not
  // return older data.
  auto* d = static_cast<tst_mrvdrv_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_mrvdrv_page_data), 1));
  g_page = d;
  if (!d) return;
  memset(d, 0, sizeof *d);
  snprintf(d->title, sizeof d->title, "%s", TITLE);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
  // The shared field descriptor is built afresh at each opening, and must be complete before it is
  // registered with the page.
  memset(&g_fld, 0, sizeof g_fld);
  g_fld.d.type = LIST_TYPE;
  g_fld.d.style = LIST_STYLE;
  g_fld.d.box_w = LIST_W;
  g_fld.d.items = g_lists.items;
  g_fld.pos = pos_word(LIST_X, LIST_Y);
  g_fld.end = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &g_fld);
  p->fld_state[0] = &g_sel_state;
  p->fld_sel = CDP_FLD_NONE;
  cdp_skey_init_page(ctx, SKEYS, ROWS, LVL_TOP, 0);
  if (g_section == TST_MRVDRV_SECTION_NONE) g_section = TST_MRVDRV_CMD_ALL;
  SYS_set_skey_blt(1);
  // Not yet checked against the directory; show_list does that once the files have been counted.
  d->sel = g_remembered;
  cdp_fld_cht_init(&d->view, cdp_main_page_ref(p));
  d->view.zoom = 1.0;
  g_view = {{VIEW_TYPE, int16_t(VIEW_W), int16_t(VIEW_H), 0}, pos_word(VIEW_X, VIEW_Y), CDP_FLD_LIST_END};
  draw_view(ctx, d, ctx->msg);   // the chart view's open
  // The order matters: the files are read only with charts on, show_list then settles the
  // selection, and show_selected uses it as an index. With charts off the list is simply empty.
  d->charts_enabled = charts_on() ? 1 : 0;
  if (d->charts_enabled) read_dir(d);
  show_list(d);
  show_selected(ctx, p, d);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- TEST2: the chart interface with the chart task stopped ----

const char CHART_IMAGE[] = "sys_chartsvc.exe";
const char T2_APT[] = "KJAC";
const char T2_ITEM[] = "I26L";
const char T2_NAME[] = "This is a test name";
enum : uint32_t { T2_RECS = 10, PROC_NEVER_LOADED = 0, PROC_CLEANED = 2 };
enum : uint8_t { T2_CATEGORY = 1, T2_STOP = 0, T2_DRAW_FLAG = 1 };
// The first value that cht_intf_get_db_pair must deliver while the chart task is stopped.
enum : int16_t { T2_NO_PAIR = 0x7FFF };

bool chart_proc_loaded() {
  const uint32_t st = tsk_usr_proc_status(TST_MRVDRV_CHART_PROC);
  return st != PROC_NEVER_LOADED && st != PROC_CLEANED;
}

cht_chrt_hdr t2_hdr(int32_t ref) {
  cht_chrt_hdr h{};
  h.ref = ref;
  h.page = T2_CATEGORY;
  h.scale = 1.0;
  return h;
}

bool rect_is_zero(int32_t ref) {
  // Starts as ones, so a call that leaves the rectangle untouched does not pass as a zero answer.
  int32_t rect[4] = {1, 1, 1, 1};
  const cht_chrt_hdr h = t2_hdr(ref);
  cht_intf_get_chrt_rect(reinterpret_cast<uint8_t*>(rect), &h);
  return rect[0] == 0 && rect[1] == 0 && rect[2] == 0 && rect[3] == 0;
}

// Every request of the stopped chart task must fail: the line of the first one that answered, or 0.
uint32_t t2_requests(cht_chrt_ent* recs) {
  // What counts as failure differs by request: -1 for the list, notes, idents and show calls, 0
  // for most others, a zeroed rectangle, and T2_NO_PAIR for the database pair.
  const cht_chrt_hdr h = t2_hdr(1);
  if (cht_intf_rqst_8005(1) != 0) return TST_MRVDRV_LINE_T2_8005;
  if (cht_intf_get_chrt_list(T2_APT, T2_CATEGORY, recs) != -1) return TST_MRVDRV_LINE_T2_LIST;
  char name[CHT_NAME_LEN] = {};
  cht_intf_get_txt(T2_APT, T2_CATEGORY, T2_ITEM, name);   // not compared
  static cht_note notes[CHT_NOTE_MAX];
  if (cht_intf_get_notes(T2_APT, notes) != -1) return TST_MRVDRV_LINE_T2_NOTES;
  if (!rect_is_zero(1)) return TST_MRVDRV_LINE_T2_RECT;
  if (cht_intf_get_idents(T2_APT, T2_CATEGORY, nullptr, nullptr) != -1) return TST_MRVDRV_LINE_T2_IDENTS;
  if (cht_intf_find_chrt(T2_APT, T2_CATEGORY, nullptr) != 0) return TST_MRVDRV_LINE_T2_FIND;
  if (cht_intf_rqst_8007(1) != 0) return TST_MRVDRV_LINE_T2_8007;
  cht_intf_clr_avbl();   // so that the ready request is sent
  if (cht_intf_chk_avbl() != 0) return TST_MRVDRV_LINE_T2_AVBL;
  int32_t abcd[4] = {};
  int16_t xy[2] = {};
  if (cht_intf_get_chrt_posn(&h, abcd, xy) != 0) return TST_MRVDRV_LINE_T2_POSN;
  if (cht_intf_show_chrt(&recs[0]) != -1) return TST_MRVDRV_LINE_T2_SHOW;
  int16_t first = 0;
  int32_t second = 0;
  cht_intf_get_db_pair(&first, &second);
  if (first != T2_NO_PAIR) return TST_MRVDRV_LINE_T2_PAIR;
  cht_intf_send_fail(T2_STOP);
  double conv[2] = {};
  if (cht_intf_get_chrt_conv(&h, conv, 0) != 0) return TST_MRVDRV_LINE_T2_CONV;
  return 0;
}

// Tells the chart task to stop, checks that every request then fails, and starts the chart
// process again. The process is started again before any fault is reported, and only when it ran
// before the test and is no longer loaded.
void chart_intf_test(cdp_ctx* ctx, cdp_page_inst* p, tst_mrvdrv_page_data* d) {
  // Noted before the stop is sent, since afterwards it could no longer be told whether the process
  // had been running.
  const bool ran = chart_proc_loaded();
  auto* recs = static_cast<cht_chrt_ent*>(mal_alloc(T2_RECS * sizeof(cht_chrt_ent), POOL_FIRST));
  // Leaves before anything is stopped, so a full pool changes nothing.
  if (!recs) return;
  memset(recs, 0, T2_RECS * sizeof(cht_chrt_ent));
  cht_intf_send_fail(T2_STOP);
  // Gives the chart task time to act on the stop before the requests begin.
  TSK_pvg_suspend(TST_MRVDRV_T2_WAIT_MS);
  const cht_chrt_hdr draw = t2_hdr(1);
  cht_intf_send_800a(&draw, T2_DRAW_FLAG);
  // The result is only kept for now; the restart and the release of the records come before it is
  // reported.
  uint32_t line = t2_requests(recs);
  if (ran && !chart_proc_loaded()) {
    uint32_t pair[2] = {};
    tsk_usr_create_process(CHART_IMAGE, 0, pair);
  }
  // Made after the restart, and skipped when a failure is already noted, so that the first one is
  // the one reported.
  if (line == 0 && !rect_is_zero(0)) line = TST_MRVDRV_LINE_T2_RESTART;
  if (line == 0) {
    // sizeof counts the terminator, so 20 bytes are copied for the 19 characters.
    memcpy(recs[0].name, T2_NAME, sizeof T2_NAME);
    cht_intf_is_shown_chrt(recs[0].ref, 1.0, 0, recs[0].kind);   // the answer is not used
  }
  mal_free(recs, POOL_FIRST);
  if (line != 0) {
    UTL_rpt_err(SRC, line, UTL_RPT_FATAL, nullptr);
    return;
  }
  // The selected file is handed to the view again, because the chart process may have been
  // restarted.
  show_selected(ctx, p, d);
  cdp_main_send_op(ctx, p, CDP_OP_UPDATE);
}

void section_cmd(cdp_ctx* ctx, cdp_page_inst* p, tst_mrvdrv_page_data* d, uint8_t cmd) {
  if (cmd == CMD_TEST1) {
    request_burst(ctx, p, d);
    return;
  }
  if (cmd == CMD_TEST2) {
    chart_intf_test(ctx, p, d);
    return;
  }
  // Commands outside the section rows, such as those of the keys that only change level, are
  // ignored.
  if (cmd < ROW_SECTION_FIRST || cmd > ROW_SECTION_LAST) return;
  // Kept even when no file is listed, so the section applies once a chart can be shown.
  g_section = cmd;
  if (d->count) {
    cdp_fld_cht_show(ctx, &d->view, uint32_t(VIEW_H) << 16 | VIEW_W, &g_lists.recs[d->sel],
                     uint8_t(cmd - TST_MRVDRV_CMD_ALL + 1), 0, 0);
  }
  cdp_main_send_op(ctx, p, CDP_OP_UPDATE);
}

void key(cdp_ctx* ctx, cdp_page_inst* p) {
  // The key code's offset counts from the start of the message, hence the 8 bytes taken off for
  // data.
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  // A code with one of the top four bits set is not acted on: 0x1020 is dropped although its low
  // part equals KEY_CLR.
  if (k & KEY_FLAG_BITS) return;
  if ((k == KEY_CLR || k == KEY_FMS_PRESS) && g_popup) {
    cdp_main_goto_page(ctx, MOVE_BACK, nullptr, 0);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (k == KEY_COVERAGE) {
    coverage_test(ctx);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  // A selected field gets the key first; the chart view sees it only if the dispatch state still
  // says deliver.
  if (p->fld_sel != CDP_FLD_NONE) cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  const bool chart_key = k == KEY_ENT || (k >= KEY_JOY_FIRST && k <= KEY_JOY_LAST) || k == KEY_RNG;
  auto* d = static_cast<tst_mrvdrv_page_data*>(p->data);
  if (ctx->dspch_state == CDP_DSPCH_DELIVER && chart_key && d && d->count) {
    ctx->dspch_state = uint8_t(cdp_fld_utl_call_fld(ctx, ctx->msg, &g_view, &d->view));
    // The key may have moved or zoomed the chart, so the bars are worked out again.
    draw_bars(ctx, d);
  }
}

void accepted(cdp_ctx* ctx, cdp_page_inst* p, tst_mrvdrv_page_data* d) {
  const uint16_t i = utl_get_le16(ctx->msg->data + (CDP_FLD_SEL_CHOICE_AT - 8));
  // Set before the check, so choosing the NONE line is used up without any effect.
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (!d->count || i >= d->count) return;
  // Page data, list field and remembered row are kept equal; show_selected reads the first of
  // them.
  d->sel = i;
  g_sel_state = i;
  g_remembered = i;
  show_selected(ctx, p, d);
}

}  // namespace

extern "C" {

const tst_mrvdrv_page_data* cdp_pg_test_mrvdrv_data(void) { return g_page; }
// Only rows filled by the last show_list are current; later ones are null or left from an earlier
// opening.
const char* cdp_pg_test_mrvdrv_text(uint32_t i) { return i < TST_MRVDRV_LIST_MAX ? g_lists.items[i] : nullptr; }
const cht_chrt_ent* cdp_pg_test_mrvdrv_rec(uint32_t i) { return i < TST_MRVDRV_LIST_MAX ? &g_lists.recs[i] : nullptr; }
uint16_t cdp_pg_test_mrvdrv_remembered(void) { return g_remembered; }
uint8_t cdp_pg_test_mrvdrv_section(void) { return g_section; }
// Writes six values, total, visible and first for the vertical bar and then the same for the
// horizontal one, so the caller must supply room for six.
void cdp_pg_test_mrvdrv_bars(uint16_t* out6) {
  if (!out6) return;
  const uint16_t v[6] = {g_vbar.total, g_vbar.vis, g_vbar.first, g_hbar.total, g_hbar.vis, g_hbar.first};
  memcpy(out6, v, sizeof v);
}

void cdp_pg_test_mrvdrv_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = p ? static_cast<tst_mrvdrv_page_data*>(p->data) : nullptr;
  switch (ctx->msg->op) {
    case CDP_OP_INIT_CALL:
      // The only place where the remembered section goes back to none; closing the page keeps it.
      g_remembered = 0;
      g_section = TST_MRVDRV_SECTION_NONE;
      break;
    case CDP_OP_OPEN:
      if (p) open(ctx, p);
      break;
    case CDP_OP_DRAW:
      if (p) cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_KEY:
      // A key that was already handled elsewhere is not acted on again.
      if (p && d && ctx->dspch_state != CDP_DSPCH_HANDLED) key(ctx, p);
      break;
    case CDP_FLD_EV_SEL_CHOICE:
      if (p && d) accepted(ctx, p, d);
      break;
    case TST_OP_SKEY_CMD:
      if (p && d) section_cmd(ctx, p, d, ctx->msg->data[0]);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE:
      if (!p || !d || !cdp_cnvs_utl_sel_page(ctx, p)) break;
      draw(ctx, p);
      SYS_set_skey_blt(1);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_CHT_EV_DRAWN:
    case CDP_CHT_EV_LOOKED_UP:
    case CDP_CHT_EV_RESTART:
      // Chart events are taken only for the page that owns the shared view and has a file listed;
      // the rest of the page is not repainted.
      if (!p || !d || d != g_page || !d->count || !cdp_cnvs_utl_sel_page(ctx, p)) break;
      draw_view(ctx, d, ctx->msg);
      // The bars follow only the drawn event, not the lookup or restart events.
      if (ctx->msg->op == CDP_CHT_EV_DRAWN) draw_bars(ctx, d);
      ctx->cnvs.dirty = 1;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_CLOSE:
      SYS_set_skey_blt(0);
      // Another instance may have set g_page since, and its pointer is then left alone.
      if (d == g_page) g_page = nullptr;
      break;
    default:
      break;
  }
}

}  // extern "C"
