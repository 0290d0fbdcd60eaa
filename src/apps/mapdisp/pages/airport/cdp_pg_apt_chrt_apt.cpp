// The airport page's own chart tabs in chart mode. INFO shows the airport's charts (the chart
// task's kind 3) in a chart window with scroll bars and a scale, a chart selection listing them
// by title and the airport's identifier, name, city, symbol and use; a full-screen layout keeps
// only a top bar with the identifier and the chart selection. In the normal layout INFO also shows
// the runway selector with the runway's length, width, surface and lighting, and the airport's
// frequency list, whose rows with detail items open FREQUENCY INFORMATION. WX shows the same charts and the
// airport's METAR and TAF lists, and has no full-screen layout. Both keep the chosen chart across
// tabs (the fourth byte of the group's tab memory), zoom, pan and option per instance kind, and
// offer PLAN by default for the airports of the active route.
#include "cdp_pg_apt_chrt_apt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "adb_wpt.h"
#include "cdp_apt_chrt_tab_utl.h"
#include "cdp_apt_wx.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_cht.h"
#include "cdp_fld_freq.h"
#include "cdp_fld_num.h"
#include "cdp_fld_list.h"
#include "cdp_fld_scale.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_wpt.h"
#include "cdp_mem.h"
#include "cdp_mfd_pages.h"
#include "cdp_page_list.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_apt_info.h"
#include "cdp_pg_popup.h"
#include "cdp_pg_proc_utl.h"
#include "cdp_skey.h"
#include "iop_wyk12_intf.h"
#include "nav_intf.h"
#include "prx_intf.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "rte_intf.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "utl.h"
#include "utl_posn.h"
#include "utl_rpt.h"

namespace {

// Passed to UTL_rpt_err as the name under which this code reports errors.
constexpr const char* SRC = "cdp_pg_apt_chrt_apt";
constexpr uint32_t END = CDP_FLD_LIST_END;
// Written by open once the page data is cleared and tested by data_of. The views and chart tabs
// share one page handler, so this word is what tells this code's data from that of another view or
// tab.
constexpr uint32_t TAB_MAGIC = 0x42415443;   // "CTAB"
// SIZES counts the rows of LAY. KINDS indexes the per-instance arrays of tab_mem_t (0 root, 1
// stacked), and TABS indexes g_mem.
constexpr uint8_t SIZES = 3, KINDS = 2, TABS = 2, TAB_INFO = 0, TAB_WX = 1;
// FLAG_SEL marks a field or menu item that can be chosen, FLAG_SHOWN one that is displayed but
// can't be. menu turns down an item whose flag is not FLAG_SEL.
constexpr uint8_t FLAG_SEL = 3, FLAG_SHOWN = 2;
// Field numbers are places in the field structs and in the state arrays of reg_fields, so the
// three must change together. Numbers 4 and 5 mean METAR and TAF on WX but the runway selector and
// lighting frequency on INFO, and 1 is the chart list in the full-screen layout but the name in
// the normal one. Test v.wx and v.full before comparing fld_sel with them.
constexpr uint8_t FLD_IDENT = 0, FLD_LIST = 3, FLD_LIST_FULL = 1, FLD_METAR = 4, FLD_TAF = 5, FLD_RNWY = 4, FLD_PCL = 5,
                  FLD_FREQS = 6;
constexpr uint8_t FLAG_HIDDEN = 0, LGHT_PCL = 1;
constexpr uint16_t TXT_X = 4438, TXT_PCL = 3158;
constexpr uint8_t FREQ_ROWS = 4;
constexpr int16_t FREQ_ROW_H = 30;
constexpr uint32_t TAG_FULL = 3171, TAG_MODE = 3170, TAG_THRSH = 3172;
constexpr uint32_t FTR_STRIP = 42;
constexpr uint16_t KEY_MENU = 29, KEY_ENT = 33, KEY_INNER = 56, KEY_DRCT = 28;
constexpr uint16_t OP_MENU = 0x804D, OP_SKEY = 0x805D, OP_LIST_CANCEL = 0x8044, OP_LIST_CHOICE = 0x8047,
                   OP_SETTINGS = 0x8073, OP_CHRT_HAND_OVER = 0x8071;
// Softkey rows as they arrive in the first data byte of OP_SKEY. ROW_ALL to ROW_MIN also serve as
// chart option values: select_option stores the row itself in cur_option, and option_keys selects
// the key by that same number.
constexpr uint8_t ROW_OPT = 50, ROW_CHRT = 51, ROW_INFO = 52, ROW_DP = 53, ROW_STAR = 54, ROW_APR = 55, ROW_WX = 56,
                  ROW_NOTAM = 57, ROW_BACK = 58, ROW_ALL = 59, ROW_HEADER = 60, ROW_PLAN = 61, ROW_PROFILE = 62,
                  ROW_MIN = 63, ROW_FIT = 64, ROW_FULL = 65;
constexpr int32_t MOVE_ON_TOP = 0, MOVE_CLOSE = 1;
constexpr uint32_t MENU_ITEMS = 10;
constexpr uint16_t TITLE_WX = 4426;
constexpr uint8_t NAV_STATE_ACTV = 3, NAV_MODE_1 = 1;

// Packs x into the low and y into the high 16 bits. The cast through uint16_t keeps a negative x
// from spreading its sign bits into y: pos_of(-1, 35) gives 0x0023FFFF.
constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

// This tab's memory, kept in the application's data: per instance kind (root, stacked).
struct tab_mem_t {
  // Zoom, pan and option are kept per instance kind, so a stacked copy of the tab does not disturb
  // the chart view of the root page beneath it.
  double zoom[KINDS];
  int16_t pan_x[KINDS], pan_y[KINDS];
  uint8_t option[KINDS];
  // The option in force for the tab, shared by both kinds. store_mem copies it to the kind's own
  // entry, and uncover and hand_over take it back from there.
  uint8_t cur_option;
  // last_apt lets open notice that the selected airport changed while the tab was away;
  // last_hand_over lets hand_over keep the zoom when the same airport is handed over again.
  uint32_t last_apt, last_hand_over;
  // Day or night flag last read by day_flag; settings compares it with the new one to decide
  // whether the chart must be drawn again.
  uint8_t day;
};
// Lives outside the page data, which open allocates anew, so a tab switch or reopening finds the
// former zoom, pan and option here.
tab_mem_t g_mem[TABS];

// Run on the start-up call. A zoom of 1.0 with no pan is the plain view, and CDP_APT_OPT_NONE
// makes chart_list choose the default option at the first airport with charts.
void reset_mem(tab_mem_t& m) {
  for (uint32_t k = 0; k < KINDS; ++k) {
    m.zoom[k] = 1.0;
    m.pan_x[k] = m.pan_y[k] = 0;
    m.option[k] = CDP_APT_OPT_NONE;
  }
  m.cur_option = CDP_APT_OPT_NONE;
  m.last_apt = m.last_hand_over = CDP_APT_NONE;
}

#pragma pack(push, 1)
// Pairs a descriptor with its packed position. Under the one-byte packing the structs below become
// an unbroken run of descriptor and position closed by the END word, the form in which they go to
// the field calls. Member order is therefore drawing and numbering order, and end must be set
// before use.
template <class D>
struct rec {
  D d;
  uint32_t pos;
};
struct bare_desc {
  uint32_t type;
};
struct line_desc {
  uint32_t type;
  uint32_t style;
  int16_t box_w;
  int16_t max_len;
};
// The single text line inside a METAR or TAF row; row_item_desc wraps it in a group through a
// pointer to this struct.
struct row_members {
  rec<line_desc> txt;
  uint32_t end;
};
struct row_item_desc {
  rec<cdp_fld_grp_desc> grp;
  uint32_t end;
};
// The seven records match the seven state entries update passes: none for the fill, five box
// titles from bg_txt, none for the frame.
struct norm_bg {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_tab_box_desc> box[5];   // AIRPORT, INFO, SCALE, then RUNWAYS and FREQUENCIES or METAR and TAF
  rec<cdp_fld_box_desc> frame;
  uint32_t end;
};
// Goes with the six state entries in update, where the third and fourth are the two label texts.
struct full_bg {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_box_desc> bar;
  rec<cdp_fld_lbl_id_desc> lbl[2];
  rec<cdp_fld_box_desc> box;
  rec<cdp_fld_box_desc> frame;
  uint32_t end;
};
// Order gives the field numbers: identifier 0, name 1, city 2, chart list 3, runway selector 4,
// lighting frequency 5, frequency list 6.
struct norm_flds {
  rec<cdp_fld_wpt_entry_desc> ident, name, city;
  rec<cdp_fld_pick_list_desc> list;
  rec<cdp_fld_spinner_desc> rnwy;
  rec<cdp_fld_freq_desc> pcl;
  rec<cdp_fld_list_desc> freqs;
  uint32_t end;
};
// The INFO tab's runway and frequency panel: the "x" between length and width, the runway's
// data, and its lighting as a text in a frame or the PCL label beside the lighting frequency.
struct x_list {
  rec<cdp_fld_lbl_id_desc> x;
  uint32_t end;
};
struct rnwy_list {
  rec<cdp_fld_num_desc> len, wid;
  rec<line_desc> surf;
  uint32_t end;
};
struct lght_line {
  rec<line_desc> txt;
  rec<cdp_fld_box_desc> frame;
  uint32_t end;
};
struct pcl_line {
  rec<cdp_fld_lbl_id_desc> lbl;
  uint32_t end;
};
struct freq_members {
  rec<line_desc> name;
  rec<bare_desc> smbl;
  rec<line_desc> ind;
  rec<cdp_fld_freq_desc> freq;
  uint32_t end;
};
struct freq_item_desc {
  rec<cdp_fld_grp_desc> grp;
  uint32_t end;
};
// The first four fields stand as in norm_flds, so FLD_IDENT and FLD_LIST hold for both tabs; METAR
// and TAF follow as 4 and 5.
struct wx_flds {
  rec<cdp_fld_wpt_entry_desc> ident, name, city;
  rec<cdp_fld_pick_list_desc> list;
  rec<cdp_fld_list_desc> metar, taf;
  uint32_t end;
};
struct full_flds {
  rec<cdp_fld_wpt_entry_desc> ident;
  rec<cdp_fld_pick_list_desc> list;
  uint32_t end;
};
#pragma pack(pop)

// One page instance's data. It holds pointers into itself (the list items, the row groups, the
// menu's texts and flags, and the field states registered with the page), so it must stay where it
// was allocated and must not be copied as a whole.
struct tab_data {
  uint32_t magic;
  cdp_apt_chrt_tab_view v;
  // Asks the next update to draw the background again; anything that changes the layout, the
  // airport or the chart's extent on screen sets it.
  uint8_t full_redraw;
  uint8_t kind;                 // instance kind: 0 root, 1 stacked
  // The 16-bit copy of v.index that the chart list field works on. Code that changes v.index has
  // to set this too, directly or through chart_list, or the list shows another title than the
  // chart.
  uint16_t chrt_idx;            // the chart selection's value
  // The chart index when the list was opened by the inner knob, put back on OP_LIST_CANCEL.
  int16_t remembered;
  uint16_t thrsh;
  cht_chrt_ent* recs;           // 64 records from the pool
  char (*titles)[CDP_APT_CHRT_TITLE_LEN];    // 64 titles from the pool
  // Title pointers handed to the chart lists of the layouts, filled from titles by
  // cdp_apt_chrt_tab_titles.
  const char* items[CHT_LIST_MAX];
  cdp_fld_cht_state cht;
  cdp_apt_scrl_geom vbar, hbar;
  cdp_fld_scale_desc scale_d;
  cdp_fld_scale_state scale_st;
  uint8_t scale_nts;            // the scale on screen says "NOT TO SCALE"
  uint16_t bg_txt[5], full_txt[2];
  uint8_t menu_flags[MENU_ITEMS];
  uint16_t menu_txt[MENU_ITEMS];
  cdp_pg_menu_def menu;
  // The WX tab's texts.
  cdp_fld_list_state metar_list, taf_list;
  cdp_apt_txt_row metar_row, taf_row;
  char metar[CDP_APT_WX_TEXT], taf[CDP_APT_WX_TEXT], scratch[CDP_APT_WX_TEXT];
  int32_t metar_lines, taf_lines;
  // The INFO tab's runway and frequency panel.
  cdp_fld_spinner_state rnwy_val;
  adb_rnwy_info rnwy;
  // Copies of the runway's length and width as floats, since the number fields are given pointers
  // to their values.
  float len, wid;
  char surf[16], lght[11];
  uint16_t x_txt, pcl_txt;
  cdp_fld_list_state freq_list;
  cdp_apt_freq_row freq_row;   // the placeholder row
  x_list xl;
  rnwy_list rl;
  lght_line ll;
  pcl_line pll;
  freq_members fmembers;
  alignas(8) freq_item_desc fitem;
  row_members members;
  alignas(8) row_item_desc item;
  alignas(8) norm_flds nflds;
  alignas(8) wx_flds wflds;
  alignas(8) full_flds fflds;
  norm_bg nbg;
  full_bg fbg;
  cdp_apt_chrt_apt_list aptl;
  cdp_apt_chrt_wnd_list chl;
};

// Places and sizes for one display size: the window on screen, then the panel's boxes, fields and
// lists inside the window.
struct size_lay {
  int16_t x, y, w, h;
  uint32_t code;
  int16_t panel_x, panel_w;
  // AIRPORT, INFO, SCALE, then the two lower boxes: RUNWAYS and FREQUENCIES on the INFO tab,
  // METAR and TAF (taller, the scale below them) on the WX tab.
  int16_t box_y[2][5], box_h[2][5];
  int16_t id_y[3], id_w, line_w;
  int16_t smbl_x, smbl_y, use_x, use_y;
  int16_t frame_w, frame_h;
  int16_t list_y[2], rows, row_h;  // the WX tab's METAR and TAF lists
};
// In each row a box ends above the next. On the first row the runway box runs from 220 to 220 +
// 134 = 354 and the lower one from 378 to 512, with the scale at 536. Keep that when changing a
// height, as the boxes are drawn separately.
constexpr size_lay LAY[SIZES] = {
    {151, 0, 873, 686, 0x1026, 597, 270,
     {{24, 152, 536, 220, 378}, {24, 152, 536, 220, 378}}, {{104, 44, 74, 134, 134}, {104, 44, 74, 134, 134}},
     {54, 84, 114}, 40, 250, 712, 35, 762, 54, 590, 688, {234, 392}, 5, 19},
    {279, 0, 745, 686, 0x0826, 497, 243,
     {{20, 127, 573, 184, 316}, {20, 127, 598, 184, 391}}, {{87, 37, 62, 112, 237}, {87, 37, 62, 187, 187}},
     {45, 70, 95}, 36, 225, 600, 26, 645, 45, 491, 688, {195, 402}, 10, 16},
    {279, 0, 745, 714, 0x0826, 497, 243,
     {{20, 127, 598, 184, 316}, {20, 127, 598, 184, 391}}, {{87, 37, 62, 112, 262}, {87, 37, 62, 187, 187}},
     {45, 70, 95}, 36, 225, 600, 26, 645, 45, 491, 716, {195, 402}, 10, 16},
};
constexpr uint16_t TXT_APT = 325, TXT_INFO = 2387, TXT_SCALE = 3666, TXT_RNWYS = 3627, TXT_FREQS = 1701,
                   TXT_METAR = 2780, TXT_TAF = 4009;

const uint8_t ROW_POS[1] = {0xFF};
const uint8_t ROW_MEMBER[1] = {0xFF};

// A size number beyond the table falls back to 0, so the result can index LAY without another
// check.
uint8_t size_of() {
  const uint8_t s = SYS_get_dspl_size();
  return s < SIZES ? s : 0;
}

// Returns null unless the page belongs to the airport handler, has data and carries this code's
// mark. Callbacks and message handling go through here, since the current page may be showing
// another view or have no data yet.
tab_data* data_of(const cdp_page_inst* p) {
  if (!p || !cdp_pg_is(p, cdp_pg_apt_hndlr) || !p->data) return nullptr;
  auto* d = static_cast<tab_data*>(p->data);
  return d->magic == TAB_MAGIC ? d : nullptr;
}

tab_mem_t& mem(const tab_data* d) { return g_mem[d->v.wx ? TAB_WX : TAB_INFO]; }

// Queues an update for the current page instead of drawing at once, so the drawing happens when
// handle receives CDP_OP_UPDATE.
void post_updt(cdp_ctx* ctx) { cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE); }

// Points the row at the shared one-entry tables. They are static, so the pointers stay good for as
// long as a row is in use.
void init_row(cdp_apt_txt_row* row) {
  cdp_apt_txt_row_init(row);
  row->pos = ROW_POS;
  row->member = ROW_MEMBER;
  row->grp.pos = reinterpret_cast<const int8_t*>(ROW_POS);
  row->grp.member = ROW_MEMBER;
}

// Fills one METAR or TAF line for the list. The row is reset and its text emptied before the
// checks, so a line number outside the text leaves a blank row rather than the former one.
uint8_t text_row(cdp_ctx* ctx, void* item, int32_t n, bool taf) {
  auto* row = static_cast<cdp_apt_txt_row*>(item);
  if (!row) return 0;
  init_row(row);
  row->text[0] = 0;
  const tab_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!d) return 0;
  if (n < 0 || n >= (taf ? d->taf_lines : d->metar_lines)) return 0;
  return cdp_apt_wx_line(taf ? d->taf : d->metar, n, row) ? 1 : 0;
}
uint8_t metar_row(cdp_ctx* ctx, void* item, int32_t n) { return text_row(ctx, item, n, false); }
uint8_t taf_row(cdp_ctx* ctx, void* item, int32_t n) { return text_row(ctx, item, n, true); }

// ---- the INFO tab's runway and frequency panel ----

uint8_t freq_row(cdp_ctx* ctx, void* item, int32_t r) {
  const tab_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!d) return cdp_apt_freq_row_fill(item, r, CDP_APT_NONE, 0, 0);
  return cdp_apt_freq_row_fill(item, r, d->v.apt, d->v.comm_cnt, d->v.freq_total);
}

// The runway's data for the runway index.
void rnwy_refresh(tab_data* d) {
  // Also run from the selector's text callback, so it may be called while fields are being drawn;
  // it loads data but draws nothing.
  const uint32_t apt = d->v.apt;
  if (d->v.rnwy_idx < 0) d->v.rnwy_idx = 0;
  // Cleared before the query, so that nothing of the runway shown before remains if the database
  // fills in nothing.
  memset(&d->rnwy, 0, sizeof d->rnwy);
  adb_apt_get_rnwy_info(apt, static_cast<uint32_t>(d->v.rnwy_idx), &d->rnwy);
  const uint32_t n = apt == CDP_APT_NONE ? 0 : adb_apt_get_rnwy_cnt(apt);
  // Limited to 0x7FFF because the count is kept as a signed 16-bit number; a larger one would turn
  // negative and read as no runways.
  d->v.rnwy_cnt = static_cast<int16_t>(n > 0x7FFF ? 0x7FFF : n);
  if (d->v.rnwy_cnt > 0)
    adb_apt_rnwy_dsgn_txt(apt, static_cast<uint32_t>(d->v.rnwy_idx), d->v.rnwy_txt);
  else
    strcpy(d->v.rnwy_txt, "__-__");
  d->v.rnwy_txt[sizeof d->v.rnwy_txt - 1] = 0;
  // Copies a fixed length and then sets the last byte to zero, so a name that fills its space
  // still ends. That leaves 15 characters for the surface and 10 for the lighting, the lengths
  // given in the line descriptors of build_panel.
  memcpy(d->surf, d->rnwy.surf_name, sizeof d->surf - 1);
  d->surf[sizeof d->surf - 1] = 0;
  memcpy(d->lght, d->rnwy.lght_name, sizeof d->lght - 1);
  d->lght[sizeof d->lght - 1] = 0;
  d->len = d->rnwy.len;
  d->wid = d->rnwy.wid;
  // The selector gets a count of 1 for an airport without runways, where the text is the "__-__"
  // placeholder.
  d->rnwy_val.cnt = static_cast<uint16_t>(d->v.rnwy_cnt > 0 ? d->v.rnwy_cnt : 1);
  d->rnwy_val.index = static_cast<uint16_t>(d->v.rnwy_idx);
  // Publishes the runway index in the group state shared by the airport page's views.
  cdp_apt_grp_state.rnwy_idx = static_cast<uint8_t>(d->v.rnwy_idx);
}

// The runway selector's text of a runway index (the panel's runway data follow it).
const char* rnwy_txt(uint32_t index) {
  // The selector's callback gets just an index, so the page is found through the current context.
  // It has a side effect: the index asked for becomes the panel's runway. The text returned lies
  // in the page data and changes with the next call.
  cdp_ctx* ctx = cdp_main_ctx();
  tab_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!d) return "";
  d->v.rnwy_idx = static_cast<int16_t>(index > 0x7FFF ? 0 : index);
  rnwy_refresh(d);
  return d->v.rnwy_txt;
}

// The panel's airport data: the first runway, the frequency count and the list at its start.
void info_load(cdp_ctx* ctx, tab_data* d) {
  // WX has no such panel; callers may therefore call this for either tab.
  if (d->v.wx) return;
  d->v.rnwy_idx = 0;
  rnwy_refresh(d);
  const uint32_t apt = d->v.apt;
  uint32_t comm = apt == CDP_APT_NONE ? 0 : adb_apt_get_freq_cnt(apt);
  uint32_t aids = apt == CDP_APT_NONE ? 0 : adb_apt_get_navaid_cnt(apt);
  // Communication rows are limited first and navaids get what is left. In the other order the
  // unsigned subtraction in the next line could wrap and let the total pass the maximum.
  if (comm > CDP_APT_INFO_ROW_MAX) comm = CDP_APT_INFO_ROW_MAX;
  if (aids > CDP_APT_INFO_ROW_MAX - comm) aids = CDP_APT_INFO_ROW_MAX - comm;
  d->v.comm_cnt = static_cast<uint8_t>(comm);
  d->v.freq_total = static_cast<int16_t>(comm + aids);
  d->freq_list.count = static_cast<uint16_t>(d->v.freq_total);
  d->freq_list.crsr = 0;
  d->freq_list.first = 0;
  cdp_page_inst* p = ctx->cur;
  // The frequency list exists as a field in the normal layout alone. An empty list stays visible
  // but can't take the cursor.
  if (!d->v.full && p->fld_flags && FLD_FREQS < p->fld_cnt)
    p->fld_flags[FLD_FREQS] = d->v.freq_total ? FLAG_SEL : FLAG_SHOWN;
}

// The lighting line: with pilot-controlled lighting the PCL label and the selectable lighting
// frequency, else the lighting text in its frame and the frequency hidden.
void draw_lght(cdp_ctx* ctx, tab_data* d) {
  cdp_page_inst* p = ctx->cur;
  // The count is tested too, so that lighting data without a runway does not bring up a selectable
  // frequency.
  if (d->rnwy.lght == LGHT_PCL && d->v.rnwy_cnt > 0) {
    void* st[1] = {&d->pcl_txt};
    cdp_fld_draw_all(ctx, ctx->msg, &d->pll, st, nullptr, CDP_FLD_NONE);
    if (p->fld_flags && FLD_PCL < p->fld_cnt) p->fld_flags[FLD_PCL] = FLAG_SEL;
  } else {
    void* st[2] = {d->lght, nullptr};
    cdp_fld_draw_all(ctx, ctx->msg, &d->ll, st, nullptr, CDP_FLD_NONE);
    if (p->fld_flags && FLD_PCL < p->fld_cnt) p->fld_flags[FLD_PCL] = FLAG_HIDDEN;
    // Takes the cursor off the frequency as it is hidden, so the keys do not go on acting on a
    // field that can't be seen.
    if (p->fld_sel == FLD_PCL) p->fld_sel = CDP_FLD_NONE;
  }
}

// The state pointers follow the order of rnwy_list: length, width, surface.
void draw_rnwy(cdp_ctx* ctx, tab_data* d) {
  void* st[3] = {&d->len, &d->wid, d->surf};
  cdp_fld_draw_all(ctx, ctx->msg, &d->rl, st, nullptr, CDP_FLD_NONE);
}

// Opens FREQUENCY INFORMATION for the list row when it has detail items; true when it did.
bool freq_info(cdp_ctx* ctx, tab_data* d) {
  // Works on the list's cursor row, which can lie outside the list when it is empty.
  const int16_t r = d->freq_list.crsr;
  if (r < 0 || r >= d->v.freq_total) return false;
  cdp_apt_freq_row row;
  memset(&row, 0, sizeof row);
  // Fills a scratch row just as the list does and looks at its marks; a row with either mark set
  // has nothing to open, and the key is left to the other handling in keys.
  if (!freq_row(ctx, &row, r) || row.list_byte != 0 || row.pos[0] != 0) return false;
  cdp_apt_freq_rqst q = {CDP_OP_APT_FREQ_INFO, 0, 0, static_cast<uint8_t>(r), {}, d->v.apt};
  cdp_main_send_msg_first(ctx, &q, sizeof q);
  cdp_main_goto_page(ctx, MOVE_ON_TOP, cdp_pg_freq_info_hndlr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  return true;
}

// The airport's identifier as the chart task takes it (7 characters).
void ident_of(uint32_t apt, char* out) {
  // out must have room for CHT_APT_IDENT + 1 characters, the last being the terminator set here.
  adb_apt_info a;
  adb_apt_get_info(apt, &a);
  memcpy(out, a.ident, CHT_APT_IDENT);
  out[CHT_APT_IDENT] = 0;
}

bool has_notams(uint32_t apt) {
  if (apt == CDP_APT_NONE) return false;
  adb_apt_info a;
  adb_apt_get_info(apt, &a);
  char id[CDP_APT_NOTAM_ID_SIZE] = {};
  // One byte longer than the identifier and zeroed, so the copy ends in a zero even when the
  // identifier fills its field.
  char src[sizeof a.ident + 1] = {};
  memcpy(src, a.ident, sizeof a.ident);
  UTL_strncpy(id, src, sizeof id);
  id[sizeof id - 1] = 0;
  // Passing no buffer asks for the number of notes only.
  return cht_intf_get_notes(id, nullptr) >= 1;
}

// A point of the mapdisp panel in the runway box of build s. The larger builds' box is narrower
// and lower: its rows follow the runway selector's and the lighting frequency's places (y 251 and
// 344 in mapdisp, 209 and 282 in the larger builds).
constexpr int32_t RNWY_ROW_Y[2][2] = {{251, 344}, {209, 282}};
// Scales x by the panel widths and y by the two rows known in both layouts, in whole numbers that
// drop the fraction. For build 1 the point (700, 282) becomes x = 497 + 103 * 243 / 270 = 589 and
// y = 209 + 31 * 73 / 93 = 233. For build 0 both ratios are 1 and the point is unchanged.
uint32_t in_rnwy_box(uint8_t s, int32_t x, int32_t y) {
  const size_lay& f = LAY[0];
  const size_lay& t = LAY[s];
  const int32_t nx = t.panel_x + (x - f.panel_x) * t.panel_w / f.panel_w;
  const int32_t* from = RNWY_ROW_Y[0];
  const int32_t* to = RNWY_ROW_Y[s != 0];
  const int32_t ny = to[0] + (y - from[0]) * (to[1] - to[0]) / (from[1] - from[0]);
  return pos_of(nx, ny);
}

// Fills the INFO tab's descriptors, and is called for WX as well, where they are not registered.
// Positions are given outright for the selector, the lighting frequency and the list, and through
// in_rnwy_box for the rest.
void build_panel(tab_data* d, uint8_t s) {
  const size_lay& l = LAY[s];
  const uint32_t c = l.code;
  const bool big = s != 0;
  d->nflds.rnwy = {{54, big ? 0x8826u : 0x9026u, 70, 7, rnwy_txt}, big ? pos_of(548, 209) : pos_of(654, 251)};
  d->nflds.pcl = {{61, c, 0x424, 7, 3, 0, 0}, big ? pos_of(618, 282) : pos_of(732, 344)};
  cdp_fld_list_desc ld{};
  ld.type = 100;
  ld.opts = CDP_LIST_BAR_NEEDED | 1;   // an unneeded bar's area takes the box's fill (palette 1)
  ld.item_size = sizeof(cdp_apt_freq_row);
  ld.item = &d->fitem;
  ld.fill = freq_row;
  // Rows times row height has to fit the FREQUENCIES box of LAY. For size 0 that is 4 * 30 = 120
  // from y 392, ending at 512, where the box ends (378 + 134); for size 1 it is 9 * 25 = 225 from
  // 327, ending at 552 in a box ending at 553.
  ld.rows = static_cast<uint16_t>(s == 0 ? FREQ_ROWS : s == 1 ? 9 : 10);
  ld.row_h = static_cast<uint16_t>(big ? 25 : FREQ_ROW_H);
  d->nflds.freqs = {ld, big ? pos_of(503, 327) : pos_of(604, 392)};
  // The row's columns are placed for the 254-pixel list; in the larger builds' 227-pixel list
  // they move left, so that the frequency and its cleared box end inside the FREQUENCIES box.
  const int16_t smbl_x = big ? 92 : 103, ind_x = big ? 138 : 155, freq_x = big ? 160 : 185;
  d->fmembers.name = {{84, c, 100, 10}, pos_of(0, 16)};
  d->fmembers.smbl = {{47}, pos_of(smbl_x, 2)};
  d->fmembers.ind = {{84, c, 19, 1}, pos_of(ind_x, 16)};
  d->fmembers.freq = {{61, c, 0x424, 7, 3, 0, 0}, pos_of(freq_x, 16)};
  d->fmembers.end = END;
  // Holds a pointer to fmembers, as the list descriptor above holds one to this item, so both are
  // filled in place in the page data.
  d->fitem = {{{87, &d->fmembers}, pos_of(0, 0)}, END};
  d->xl = {{{86, c, 0, {}}, in_rnwy_box(s, 700, 282)}, END};
  d->rl = {{{70, c, 3 | CDP_NUM_READ_ONLY, 5, 0, 0, {}}, in_rnwy_box(s, 620, 282)},
           {{70, c, 3 | CDP_NUM_READ_ONLY, 5, 0, 0, {}}, in_rnwy_box(s, 730, 282)},
           {{84, c, int16_t(big ? 135 : 150), 15}, in_rnwy_box(s, 620, 313)},
           END};
  d->ll = {{{84, c, int16_t(big ? 90 : 100), 10}, in_rnwy_box(s, 620, 344)},
           {{76, int16_t(big ? 81 : 90), 31, 0x4000 | 14, {}}, in_rnwy_box(s, 732, 323)},
           END};
  d->pll = {{{86, c, 0, {}}, in_rnwy_box(s, 620, 344)}, END};
  d->x_txt = TXT_X;
  d->pcl_txt = TXT_PCL;
}

// Sets up the descriptors of both layouts and both tabs once per opening, so a later switch
// between normal and full screen has only to place and register them. v.wx must be set before,
// because it chooses the box heights.
void build(tab_data* d, uint8_t s) {
  const size_lay& l = LAY[s];
  const uint32_t c = l.code;
  const uint8_t t = d->v.wx ? 1 : 0;
  d->nbg.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  for (uint32_t i = 0; i < 5; ++i)
    d->nbg.box[i] = {{88, uint16_t(l.panel_w), uint16_t(l.box_h[t][i]), 0x082F, {}, 0x080F, 18, {}},
                     pos_of(l.panel_x, l.box_y[t][i])};
  d->nbg.frame = {{76, l.frame_w, uint16_t(l.frame_h), 0x4000 | 14, {}}, pos_of(-1, -1)};
  d->nbg.end = END;
  const bool big = s != 0;
  d->fbg.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  // Starts at x -1 and is one wider than the window, so its side edges fall outside: for a width
  // of 873 it is 874 wide and ends at 873.
  d->fbg.bar = {{76, int16_t(l.w + 1), 36, 0x4000 | 14, {}}, pos_of(-1, -1)};
  d->fbg.lbl[0] = {{86, big ? 0x058Fu : 0x098Fu, 0, {}}, big ? pos_of(7, 19) : pos_of(7, 22)};
  d->fbg.lbl[1] = {{86, big ? 0x058Fu : 0x098Fu, 0, {}}, big ? pos_of(125, 19) : pos_of(139, 22)};
  d->fbg.box = {{76, 81, 36, 0x4000 | 14, {}}, big ? pos_of(433, -1) : pos_of(481, -1)};
  d->fbg.frame = {{76, int16_t(l.w + 1), uint16_t(l.h - 33), 0x4000 | 14, {}}, pos_of(-1, 35)};
  d->fbg.end = END;
  const int16_t fx = static_cast<int16_t>(l.panel_x + 7);
  const cdp_fld_wpt_entry_desc ident = {95, c, l.id_w, 4, 0x201, {}};
  const cdp_fld_wpt_entry_desc name = {95, c, l.line_w, 25, 0x221, {}};
  const cdp_fld_wpt_entry_desc city = {95, c, l.line_w, 25, 0x241, {}};
  cdp_fld_pick_list_desc pl{};
  pl.type = 66;
  pl.style = c;
  pl.box_w = l.line_w;
  pl.cnt = 1;
  pl.items = d->items;
  d->nflds.ident = {ident, pos_of(fx, l.id_y[0])};
  d->nflds.name = {name, pos_of(fx, l.id_y[1])};
  d->nflds.city = {city, pos_of(fx, l.id_y[2])};
  // Position 0 is provisional; apply_layout places the chart list.
  d->nflds.list = {pl, 0};
  d->nflds.end = END;
  // WX takes over the INFO tab's first four fields unchanged, which keeps their field numbers the
  // same on both tabs.
  d->wflds.ident = d->nflds.ident;
  d->wflds.name = d->nflds.name;
  d->wflds.city = d->nflds.city;
  d->wflds.list = d->nflds.list;
  d->members.txt = {{84, big ? 0x100826u : 0x101026u, int16_t(big ? 226 : 250), 24}, pos_of(0, l.row_h)};
  d->members.end = END;
  // The item refers to members by address; both lists of the WX tab use this one item and differ
  // in their fill callback and place.
  d->item = {{{87, &d->members}, pos_of(0, 0)}, END};
  cdp_fld_list_desc ld{};
  ld.type = 100;
  ld.opts = CDP_LIST_BAR_NEEDED;
  ld.item_size = sizeof(cdp_apt_txt_row);
  ld.item = &d->item;
  ld.rows = static_cast<uint16_t>(l.rows);
  ld.row_h = static_cast<uint16_t>(l.row_h);
  ld.fill = metar_row;
  d->wflds.metar = {ld, pos_of(fx, l.list_y[0])};
  ld.fill = taf_row;
  d->wflds.taf = {ld, pos_of(fx, l.list_y[1])};
  d->wflds.end = END;
  d->fflds = {{{95, big ? 0x0986u : 0x1186u, l.id_w, 4, 0x201, {}}, big ? pos_of(71, 19) : pos_of(79, 22)}, {pl, 0}, END};
  d->aptl = {{{96, 1, {}}, pos_of(l.smbl_x, l.smbl_y)}, {{94, c, 0, {}}, pos_of(l.use_x, l.use_y)}, END};
  build_panel(d, s);
}

// The places of the layout in force: chart window, bars, chart selection and scale.
void apply_layout(tab_data* d) {
  // Has to run after build and whenever v.full changes, and before reg_fields, which hands the
  // placed fields to the page.
  cdp_apt_chrt_lay& l = d->v.lay;
  cdp_apt_chrt_layout(d->v.wx ? CDP_APT_CHRT_WX : CDP_APT_CHRT_APT, size_of(), d->v.full, d->v.strip, &l);
  cdp_apt_chrt_tab_place(&l, &d->chl, &d->vbar, &d->hbar, &d->scale_d);
  auto& pl = d->v.full ? d->fflds.list : d->nflds.list;
  pl.d.style = l.list_code;
  pl.pos = pos_of(l.list_x, l.list_y);
  // WX registers its own copy of the chart list, so the place and style just set are copied there.
  // WX stays out of full screen, so the list changed above is then the one in nflds.
  d->wflds.list = d->nflds.list;
}

// Binds the descriptors and states of the layout in force to the page. fld_cnt comes first because
// it bounds the loops below; open allocated enough slots for the larger, normal layout, so a
// switch needs no new allocation.
void reg_fields(cdp_ctx* ctx, tab_data* d) {
  cdp_page_inst* p = ctx->cur;
  p->fld_cnt = d->v.full ? 2 : (d->v.wx ? 6 : 7);
  if (d->v.full) {
    cdp_fld_utl_reg_flds(p, &d->fflds);
    // The state order must match the field struct. Identifier, name and city in the other layouts
    // likewise share v.apt, so an airport entered in one of them shows in the rest.
    void* st[2] = {&d->v.apt, &d->chrt_idx};
    for (uint32_t i = 0; i < 2 && i < p->fld_cnt; ++i) p->fld_state[i] = st[i];
  } else if (d->v.wx) {
    cdp_fld_utl_reg_flds(p, &d->wflds);
    void* st[6] = {&d->v.apt, &d->v.apt, &d->v.apt, &d->chrt_idx, &d->metar_list, &d->taf_list};
    for (uint32_t i = 0; i < 6 && i < p->fld_cnt; ++i) p->fld_state[i] = st[i];
  } else {
    cdp_fld_utl_reg_flds(p, &d->nflds);
    void* st[7] = {&d->v.apt, &d->v.apt, &d->v.apt, &d->chrt_idx, &d->rnwy_val, &d->rnwy.pcl_freq, &d->freq_list};
    for (uint32_t i = 0; i < 7 && i < p->fld_cnt; ++i) p->fld_state[i] = st[i];
    // Registering is repeated on a layout switch, so the flags that depend on the airport and its
    // runway are set again here.
    if (p->fld_flags && FLD_FREQS < p->fld_cnt) {
      p->fld_flags[FLD_RNWY] = FLAG_SEL;
      p->fld_flags[FLD_PCL] = d->rnwy.lght == LGHT_PCL && d->v.rnwy_cnt > 0 ? FLAG_SEL : FLAG_HIDDEN;
      p->fld_flags[FLD_FREQS] = d->v.freq_total ? FLAG_SEL : FLAG_SHOWN;
    }
  }
}

uint8_t list_fld(const tab_data* d) { return d->v.full ? FLD_LIST_FULL : FLD_LIST; }

void set_list_flag(cdp_ctx* ctx, tab_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t f = list_fld(d);
  // A list without charts is still drawn but can't be selected.
  if (p->fld_flags && f < p->fld_cnt) p->fld_flags[f] = d->v.count > 0 ? FLAG_SEL : FLAG_SHOWN;
}

// Reads the threshold and the day flag afresh and overwrites the stored ones; a caller that wants
// to know whether they changed must save the old values first, as settings does.
uint8_t day_flag(tab_data* d) {
  d->thrsh = 0;
  const uint16_t dflt = 0;
  REG_read_or_dflt(TAG_THRSH, &d->thrsh, sizeof d->thrsh, &dflt);
  return mem(d).day = cdp_apt_chrt_day_flag();
}

// The selected chart's record, or null without charts. An index outside the list yields the first
// record, so callers needn't check it.
const cht_chrt_ent* sel_rec(const tab_data* d) {
  if (d->v.count <= 0 || !d->recs) return nullptr;
  const int16_t i = d->v.index < 0 || d->v.index >= d->v.count ? 0 : d->v.index;
  return &d->recs[i];
}

// The selected chart in the chart window. Without a chart (an airport without charts, or none)
// the window is told that there is nothing to show, view mode 0, and says so; left alone it kept
// the "LOADING..." of its open for ever.
void draw_chart(cdp_ctx* ctx, tab_data* d, uint8_t first) {
  if (d->v.index < 0) d->v.index = 0;
  static const cht_chrt_ent NO_CHART = {};
  const cht_chrt_ent* r = sel_rec(d);
  const cdp_apt_chrt_lay& l = d->v.lay;
  // The chart window draws from its own state, so zoom and pan are copied there before each
  // showing. A change to v.zoom alone has no effect on the chart until this runs.
  d->cht.zoom = d->v.zoom;
  d->cht.pan_x = d->v.pan_x;
  d->cht.pan_y = d->v.pan_y;
  cdp_fld_cht_show(ctx, &d->cht, uint32_t(uint16_t(l.wnd_h)) << 16 | uint16_t(l.wnd_w), r ? r : &NO_CHART,
                   r ? cdp_apt_chrt_section(mem(d).cur_option) : 0, mem(d).day ? 0 : 1, first);
}

// Saves the view under this instance's kind. Call it after a change of zoom, pan or option, or the
// next opening brings back the old view.
void store_mem(tab_data* d) {
  tab_mem_t& m = mem(d);
  m.zoom[d->kind] = d->v.zoom;
  m.pan_x[d->kind] = d->v.pan_x;
  m.pan_y[d->kind] = d->v.pan_y;
  m.option[d->kind] = m.cur_option;
  d->v.option = m.cur_option;
}

void reset_view(tab_data* d) {
  d->v.zoom = 1.0;
  d->v.pan_x = d->v.pan_y = 0;
  mem(d).cur_option = CDP_APT_OPT_NONE;
  store_mem(d);
}

// Decides whether PLAN is the default: true for the route's origin or destination, for the nearest
// airport when no origin is set, and for the active waypoint while the navigation state is active
// in a mode other than NAV_MODE_1.
bool route_apt(uint32_t apt) {
  const uint32_t orig = udb_intf_get_rte_orig(0);
  if (apt == orig && orig != CDP_APT_NONE) return true;
  if (apt == udb_intf_get_rte_dest(0) && apt != CDP_APT_NONE) return true;
  if (orig == CDP_APT_NONE && apt == prx_intf_get_nrst_wpt(0)) return true;
  NAV_state_type nav{};
  NAV_get_state(&nav);
  return nav.rte_state == NAV_STATE_ACTV && NAV_get_mode() != NAV_MODE_1 && apt == NAV_get_actv_wpt_idx();
}

// The airport's charts and the default chart view option.
void chart_list(cdp_ctx* ctx, tab_data* d) {
  // Cleared first and set again below only when the airport has charts, so an index from the
  // former airport is not left behind.
  cdp_apt_grp_state.tab_mem[3] = 0;
  if (ctx->msg && ctx->msg->op == CDP_WPT_EV_ENTERED) cdp_apt_set_sel_wpt(0, d->v.apt);
  int32_t n = 0;
  if (d->v.apt != CDP_APT_NONE && d->recs) {
    char id[CHT_APT_IDENT + 1];
    ident_of(d->v.apt, id);
    n = cht_intf_get_chrt_list(id, CDP_APT_CHRT_KIND_APT, d->recs);
  }
  tab_mem_t& m = mem(d);
  d->v.count = cdp_apt_chrt_tab_titles(ctx, d->recs, d->titles, d->items, n);
  if (d->v.count == 0) {
    d->v.index = 0;
    m.cur_option = CDP_APT_OPT_NONE;
  } else {
    cdp_apt_grp_state.tab_mem[3] = static_cast<uint8_t>(d->v.index);
    // A default is chosen just when no option is in force. Callers that want one for a new airport
    // run reset_view first; otherwise the option chosen before is kept.
    if (m.cur_option == CDP_APT_OPT_NONE) {
      cdp_skey_set_sel(ctx, ROW_ALL, 1);
      m.cur_option = CDP_APT_OPT_ALL;
      if (route_apt(d->v.apt)) {
        cdp_skey_set_sel(ctx, ROW_PLAN, 1);
        m.cur_option = CDP_APT_OPT_PLAN;
      }
      store_mem(d);
    }
  }
  // The lists are given at least one item even with no charts; set_list_flag then keeps that item
  // from being selected.
  const int16_t cnt = d->v.count > 0 ? d->v.count : 1;
  d->nflds.list.d.cnt = d->fflds.list.d.cnt = d->wflds.list.d.cnt = cnt;
  set_list_flag(ctx, d);
  d->v.first_title = d->titles[0];
  d->v.option = m.cur_option;
  // State 0 makes the key usable and 1 inert, so NOTAM can be pressed just for an airport that has
  // notes.
  cdp_skey_set_state(ctx, ROW_NOTAM, has_notams(d->v.apt) ? 0 : 1);
  // An index past the new list falls back to the first chart: index 5 at an airport with 3 charts
  // becomes 0. An empty list comes through here too, since 0 >= 0.
  if (cdp_apt_grp_state.tab_mem[3] >= d->v.count) {
    cdp_apt_grp_state.tab_mem[3] = 0;
    d->v.index = 0;
  }
  d->chrt_idx = static_cast<uint16_t>(d->v.index);
  d->full_redraw = 1;
}

void fetch_texts(tab_data* d) {
  if (!d->v.wx) return;
  // Both lists go back to their first line, as the old cursor could lie beyond the new text.
  d->metar_list.crsr = d->metar_list.first = 0;
  d->taf_list.crsr = d->taf_list.first = 0;
  cdp_apt_wx_fetch(d->v.apt, d->metar, &d->metar_lines, d->taf, &d->taf_lines, d->scratch);
  d->metar_list.count = static_cast<uint16_t>(d->metar_lines);
  d->taf_list.count = static_cast<uint16_t>(d->taf_lines);
}

// The chart task knows the window's chart by the number its lookup gave (0 or -1: none).
int32_t chart_number(const tab_data* d) { return d->cht.handle; }

// The chart task scales a chart to the window's width and height, given as height << 16 | width.
int32_t wnd_size_word(const tab_data* d) {
  return static_cast<int32_t>(uint32_t(uint16_t(d->v.lay.wnd_h)) << 16 | uint16_t(d->v.lay.wnd_w));
}

// Built anew for each question to the chart task, as zoom, option and window size may all have
// changed since the last.
cht_chrt_hdr hdr_of(const tab_data* d) {
  return {chart_number(d), cdp_apt_chrt_section(mem(d).cur_option), d->v.zoom, wnd_size_word(d)};
}

void scroll_bars(cdp_ctx* ctx, tab_data* d) {
  const cht_chrt_ent* r = sel_rec(d);
  // Before the lookup has given a chart number there is no size to work out the bars from; the
  // drawn event calls this again later.
  if (!r || chart_number(d) < 1) return;
  const cht_chrt_hdr h = hdr_of(d);
  cdp_apt_chrt_tab_bars(ctx, &h, &d->v.lay, d->v.pan_x, d->v.pan_y, false, &d->vbar, &d->hbar);
}

// The scale of the chart: a ruler once the chart is geo-referenced, "NOT TO SCALE" before. The
// background of "NOT TO SCALE" is the larger: a ruler drawn over it would leave its edges around the
// ruler, so the page is drawn again from its background, with the ruler, instead.
void scale(cdp_ctx* ctx, tab_data* d) {
  const cht_chrt_ent* r = sel_rec(d);
  if (!r || !cdp_apt_chrt_has_scale(cdp_apt_chrt_section(mem(d).cur_option))) return;
  // WX has its own scale style and keeps only the width that apply_layout set.
  if (d->v.wx) d->scale_d = {80, 0, d->scale_d.w, 14, 4, 0, 1, 0, 15, 0};
  const cht_chrt_hdr h = hdr_of(d);
  const double extent = cdp_apt_chrt_scale_val(&h, d->v.apt, d->scale_st.pixels, d->cht.geo_ref != 0);
  // Leaves without drawing and asks for a full redraw. update clears scale_nts before it calls
  // back here, so the second pass draws the ruler and does not ask again.
  if (d->scale_nts && extent >= 0.0) {
    d->full_redraw = 1;
    post_updt(ctx);
    return;
  }
  d->scale_st.extent = extent;
  // A negative extent stands for a chart without a usable scale, and is remembered for the test
  // above.
  d->scale_nts = extent < 0.0 ? 1 : 0;
  cdp_apt_chrt_draw_scale(ctx, &d->scale_d, d->v.lay.scale_x, d->v.lay.scale_y, &d->scale_st);
}

void option_keys(cdp_ctx* ctx, tab_data* d) {
  for (uint8_t r : {ROW_HEADER, ROW_PROFILE, ROW_MIN}) cdp_skey_set_sel(ctx, r, 1);
  tab_mem_t& m = mem(d);
  // A geo-referenced chart gets ALL, PLAN and FIT usable and the current option's key selected.
  if (d->v.count > 0 && d->cht.geo_ref) {
    if (m.cur_option >= ROW_ALL && m.cur_option <= ROW_MIN) cdp_skey_set_sel(ctx, m.cur_option, 1);
    for (uint8_t r : {ROW_ALL, ROW_PLAN, ROW_FIT}) cdp_skey_set_state(ctx, r, 0);
  } else if (d->v.count > 0) {
    // Without geo-reference the option is forced to ALL and PLAN is made inert; with no charts the
    // three keys are all inert.
    cdp_skey_set_sel(ctx, ROW_ALL, 1);
    m.cur_option = CDP_APT_OPT_ALL;
    cdp_skey_set_state(ctx, ROW_ALL, 0);
    cdp_skey_set_state(ctx, ROW_FIT, 0);
    cdp_skey_set_state(ctx, ROW_PLAN, 1);
  } else {
    for (uint8_t r : {ROW_ALL, ROW_FIT, ROW_PLAN}) cdp_skey_set_state(ctx, r, 1);
  }
  d->v.option = m.cur_option;
  post_updt(ctx);
}

// Item numbers match the menu text tables in open and the cases in menu. Item 9, which closes the
// page, is hidden on a root page, and item 5 of the INFO tab, which leads to WX, is hidden while
// the destination mask is 0.
void menu_flags(tab_data* d) {
  uint8_t* f = d->menu_flags;
  for (uint32_t i = 0; i < MENU_ITEMS; ++i) f[i] = FLAG_SEL;
  if (d->v.apt == CDP_APT_NONE || !has_notams(d->v.apt)) f[6] = FLAG_SHOWN;
  if (!d->v.stacked) f[9] = 0;
  if (!d->v.wx && iop_get_wyk12_dest_mask() == 0) f[5] = 0;
  if (adb_wpt_get_cls(cdp_apt_get_dflt_apt()) != ADB_CLS_APT) f[1] = FLAG_SHOWN;
}

// The frame's softkeys with the own tab's key selected.
void skeys(cdp_ctx* ctx, tab_data* d) {
  cdp_apt_chrt_tab_skeys(ctx, d->v.wx ? ROW_WX : ROW_INFO, d->v.wx, d->v.full, d->v.stacked);
}

uint32_t nearest() { return prx_intf_get_nrst_wpt(0); }

uint32_t open_apt(tab_data* d) {
  cdp_apt_grp_state_t& g = cdp_apt_grp_state;
  // The page follows the nearest airport until follow_nrst is cleared by a user's choice. A
  // reopening by a view or tab switch does not follow, so the airport shown stays the same across
  // tabs.
  const bool follow = g.follow_nrst && !g.reopen_by_switch;
  uint32_t apt = CDP_APT_NONE;
  if (follow) {
    apt = nearest();
    // The nearest airport has changed: the root view's zoom and pan and the chosen chart belong to
    // the old one and are dropped.
    if (apt != CDP_APT_NONE && apt != cdp_apt_get_sel_wpt(0)) {
      d->v.index = 0;
      g.tab_mem[3] = 0;
      mem(d).zoom[0] = 1.0;
      mem(d).pan_x[0] = mem(d).pan_y[0] = 0;
      mem(d).cur_option = CDP_APT_OPT_NONE;
    }
    if (apt != CDP_APT_NONE) cdp_apt_set_sel_wpt(0, apt);
  }
  // Falls back to the selected airport when not following or when there is no nearest one.
  if (!(follow && apt != CDP_APT_NONE)) apt = cdp_apt_get_sel_wpt(0);
  // The mark holds for one opening; left set, it would stop later ordinary openings from following
  // the nearest airport.
  g.reopen_by_switch = 0;
  apt = cdp_apt_chrt_tab_apt_or_dflt(apt);
  return apt;
}

// Order matters here: the tab, layout and kind are set before build, the fields are registered
// before they are drawn, and the airport is settled before its charts, panel and texts are loaded.
void open(cdp_ctx* ctx, bool wx) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t s = size_of();
  uint8_t full = 0;
  const uint8_t dflt_full = 0;
  if (!wx) REG_read_or_dflt(TAG_FULL, &full, sizeof full, &dflt_full);
  full = full ? 1 : 0;
  // Field slots for the normal layout; the full-screen layout uses the first two.
  auto* d = static_cast<tab_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tab_data), wx ? 6 : 7));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->magic = TAB_MAGIC;
  d->v.wx = wx ? 1 : 0;
  d->v.full = full;
  uint8_t strip = 0;
  sys_usr_ftr_get(FTR_STRIP, &strip);
  d->v.strip = strip ? 1 : 0;
  d->v.stacked = p->below ? 1 : 0;
  // Root is 0 and stacked 1, so the flag serves directly as the index into the per-kind memory.
  d->kind = d->v.stacked;
  if (wx) cdp_page_list_set_title(p, TITLE_WX, "WEATHER INFORMATION");
  static const uint16_t TXT_INFO_TAB[MENU_ITEMS] = {4289, 4291, 3779, 3775, 3774, 3782, 4292, 820, 822, 2026};
  static const uint16_t TXT_WX_TAB[MENU_ITEMS] = {4289, 4291, 3780, 3779, 3775, 3774, 4292, 820, 822, 2026};
  memcpy(d->menu_txt, wx ? TXT_WX_TAB : TXT_INFO_TAB, sizeof d->menu_txt);
  d->menu = {d->menu_txt, 0, d->menu_flags, MENU_ITEMS, {0, 0}};
  p->menu_def = &d->menu;
  cdp_cnvs_utl_set_page_wnd(ctx, LAY[s].x, LAY[s].y, LAY[s].w, LAY[s].h, CDP_WND_SCREEN_BM);
  p->fld_sel = CDP_FLD_NONE;
  build(d, s);
  apply_layout(d);
  reg_fields(ctx, d);
  tab_mem_t& m = mem(d);
  for (uint32_t k = 0; k < KINDS; ++k)
    if (!(m.zoom[k] > 0.0)) m.zoom[k] = 1.0;   // a zoom of 0 or less is 1.0
  // The selection changed while the tab was away, so the view kept for the former airport is
  // dropped. This is tested before open_apt, which may itself change the selection.
  if (cdp_apt_get_sel_wpt(0) != m.last_apt) {
    m.cur_option = CDP_APT_OPT_NONE;
    m.zoom[d->kind] = 1.0;
    m.pan_x[d->kind] = m.pan_y[d->kind] = 0;
    m.option[d->kind] = CDP_APT_OPT_NONE;
    cdp_apt_grp_state.tab_mem[3] = 0;
  }
  d->v.apt = open_apt(d);
  d->v.prev_apt = CDP_APT_NONE;
  m.last_apt = d->v.apt;
  // Read after open_apt, which may have set it to 0. INFO and WX share this byte, which is how the
  // chosen chart carries over between them.
  d->v.index = cdp_apt_grp_state.tab_mem[3];
  d->recs = static_cast<cht_chrt_ent*>(cdp_mem_alloc(ctx, sizeof(cht_chrt_ent) * CHT_LIST_MAX));
  d->titles = static_cast<char(*)[CDP_APT_CHRT_TITLE_LEN]>(cdp_mem_alloc(ctx, CDP_APT_CHRT_TITLE_LEN * CHT_LIST_MAX));
  if (!d->recs || !d->titles) return;
  memset(d->titles, 0, CDP_APT_CHRT_TITLE_LEN * CHT_LIST_MAX);
  d->items[0] = d->titles[0];
  cdp_fld_cht_init(&d->cht, cdp_main_page_ref(p));
  d->v.zoom = m.zoom[d->kind];
  d->v.pan_x = m.pan_x[d->kind];
  d->v.pan_y = m.pan_y[d->kind];
  // Without a saved option for this kind the tab's current one stays, and chart_list picks the
  // default if that is none as well.
  if (m.option[d->kind] != CDP_APT_OPT_NONE) m.cur_option = m.option[d->kind];
  init_row(&d->metar_row);
  init_row(&d->taf_row);
  d->metar_list = {nullptr, 0, &d->metar_row, 0, 0};
  d->taf_list = {nullptr, 0, &d->taf_row, 0, 0};
  d->v.metar = d->metar;
  d->v.taf = d->taf;
  d->bg_txt[0] = TXT_APT;
  d->bg_txt[1] = TXT_INFO;
  d->bg_txt[2] = TXT_SCALE;
  d->bg_txt[3] = wx ? TXT_METAR : TXT_RNWYS;
  d->bg_txt[4] = wx ? TXT_TAF : TXT_FREQS;
  d->full_txt[0] = TXT_APT;
  d->full_txt[1] = TXT_INFO;
  skeys(ctx, d);
  day_flag(d);
  d->scale_st.pixels = static_cast<int16_t>(cdp_apt_chrt_two_inch());
  // Negative until a chart gives a real extent, so the scale starts as not to scale.
  d->scale_st.extent = -1.0;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  void* cst[1] = {&d->cht};
  cdp_fld_draw_all(ctx, ctx->msg, &d->chl, cst, nullptr, CDP_FLD_NONE);
  chart_list(ctx, d);
  if (d->v.count <= 0) d->v.index = 0;
  info_load(ctx, d);
  fetch_texts(d);
  // A stacked page does not draw its chart yet: the hand-over message sent by cdp_apt_switch
  // brings its airport, and hand_over draws the chart then.
  if (!d->v.stacked) draw_chart(ctx, d, 1);
  menu_flags(d);
  post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void draw_apt_list(cdp_ctx* ctx, tab_data* d) { cdp_apt_chrt_tab_draw_apt(ctx, d->v.full, &d->aptl, &d->v.apt); }

void draw_chrt_wnd(cdp_ctx* ctx, tab_data* d) { cdp_apt_chrt_tab_draw_wnd(ctx, &d->chl, &d->cht); }

// The boxes' rows (the airport's name and type, the frequency list and its scroll bar) clear out
// over their boxes' right edges: the edges are drawn again over them.
void draw_box_edges(cdp_ctx* ctx, tab_data* d) {
  if (d->v.full) return;
  for (int i = 0; i < 5; ++i) cdp_proc_draw_box_edge(ctx, &d->nbg.box[i].d, d->nbg.box[i].pos, &d->bg_txt[i]);
}

// Draws from back to front: background, bars and scale, runway data, chart window, fields, and
// last the box edges that the rows have painted over.
void update(cdp_ctx* ctx, tab_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (d->full_redraw) {
    // Cleared before drawing, so that a request made by scale during this pass is kept for the
    // next one.
    d->full_redraw = 0;
    if (d->v.full) {
      void* st[6] = {nullptr, nullptr, &d->full_txt[0], &d->full_txt[1], nullptr, nullptr};
      cdp_fld_draw_all(ctx, ctx->msg, &d->fbg, st, nullptr, CDP_FLD_NONE);
    } else {
      void* st[7] = {nullptr, &d->bg_txt[0], &d->bg_txt[1], &d->bg_txt[2], &d->bg_txt[3], &d->bg_txt[4], nullptr};
      cdp_fld_draw_all(ctx, ctx->msg, &d->nbg, st, nullptr, CDP_FLD_NONE);
      if (!d->v.wx) {
        void* xs[1] = {&d->x_txt};
        cdp_fld_draw_all(ctx, ctx->msg, &d->xl, xs, nullptr, CDP_FLD_NONE);
      }
    }
    d->scale_nts = 0;   // the background covers the scale drawn before
    scroll_bars(ctx, d);
    scale(ctx, d);
  }
  // Comes before the fields are drawn, because draw_lght shows or hides the lighting frequency
  // through its flag.
  if (!d->v.full && !d->v.wx) {
    draw_lght(ctx, d);
    draw_rnwy(ctx, d);
  }
  draw_apt_list(ctx, d);
  draw_chrt_wnd(ctx, d);
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  draw_box_edges(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}


void switch_to(cdp_ctx* ctx, tab_data* d, uint8_t view, uint8_t tab, uint16_t op) {
  cdp_apt_switch(ctx, view, tab, op, d->v.apt, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void to_tab(cdp_ctx* ctx, tab_data* d, uint8_t tab) {
  // INFO and WX receive the airport hand-over, the procedure tabs the chart one. hand_over here
  // accepts both but resets the zoom for a new airport on the first alone.
  const uint16_t op = tab == CDP_APT_TAB_WX || tab == CDP_APT_TAB_INFO ? uint16_t{CDP_OP_APT_HAND_OVER} : OP_CHRT_HAND_OVER;
  switch_to(ctx, d, CDP_APT_VIEW_CHRT, tab, op);
}

void chart_mode_off(cdp_ctx* ctx, tab_data* d) {
  // Leaves chart mode for the plain view of the same subject: WX to the WX view, INFO to the INFO
  // view.
  switch_to(ctx, d, d->v.wx ? CDP_APT_VIEW_WX : CDP_APT_VIEW_INFO, 0, CDP_OP_APT_HAND_OVER);
}

// row is one of the option rows and becomes the option as it stands. The zoom and pan go back to
// the start because they belonged to another section of the chart.
void select_option(cdp_ctx* ctx, tab_data* d, uint8_t row) {
  d->full_redraw = 1;
  d->v.zoom = 1.0;
  d->v.pan_x = d->v.pan_y = 0;
  mem(d).cur_option = row;
  store_mem(d);
  draw_chart(ctx, d, 0);
}

void fit_width(cdp_ctx* ctx, tab_data* d) {
  const cht_chrt_ent* r = sel_rec(d);
  if (!r || chart_number(d) < 1) return;
  // Taken before v.zoom changes, since the fitting zoom is worked out from the current one.
  const cht_chrt_hdr h = hdr_of(d);
  d->v.zoom = cdp_apt_chrt_tab_width_zoom(&h, d->v.zoom, d->v.lay.wnd_w);
  d->v.pan_x = d->v.pan_y = 0;
  store_mem(d);
  d->full_redraw = 1;
  draw_chart(ctx, d, 0);
}

// The layout and fields of the layout in force.
void relayout(cdp_ctx* ctx, void* tab) {
  auto* d = static_cast<tab_data*>(tab);
  apply_layout(d);
  reg_fields(ctx, d);
}

// Expects v.full to hold the new layout already. Returning to normal loads the panel again, which
// puts the runway selector and the frequency list back to their starts.
void layout_switch(cdp_ctx* ctx, tab_data* d) {
  const uint8_t full = d->v.full;
  cdp_apt_chrt_tab_relayout(ctx, full, &d->full_redraw, relayout, d);
  set_list_flag(ctx, d);
  cdp_skey_set_sel(ctx, ROW_FULL, full);
  if (!full) {
    info_load(ctx, d);
    cdp_page_inst* p = ctx->cur;
    cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  }
  draw_chart(ctx, d, 0);
}

void notam_rqst(cdp_ctx* ctx, tab_data* d) { cdp_apt_chrt_tab_notam(ctx, d->v.apt); }

void skey(cdp_ctx* ctx, tab_data* d) {
  const uint8_t row = ctx->msg->data[0];
  const uint8_t own = d->v.wx ? ROW_WX : ROW_INFO;
  // Inert keys are sorted out before the switch, so the cases need not look at key states.
  if (cdp_apt_chrt_tab_skey_inert(ctx, row, own)) return;
  switch (row) {
    case ROW_OPT: option_keys(ctx, d); break;
    case ROW_CHRT: return chart_mode_off(ctx, d);
    case ROW_INFO:
      if (own != ROW_INFO) return to_tab(ctx, d, CDP_APT_TAB_INFO);
      break;
    case ROW_DP: return to_tab(ctx, d, CDP_APT_TAB_DP);
    case ROW_STAR: return to_tab(ctx, d, CDP_APT_TAB_STAR);
    case ROW_APR: return to_tab(ctx, d, CDP_APT_TAB_APR);
    case ROW_WX:
      if (own != ROW_WX) return to_tab(ctx, d, CDP_APT_TAB_WX);
      break;
    case ROW_NOTAM: return notam_rqst(ctx, d);
    case ROW_BACK:
      if (d->v.stacked) return cdp_apt_chrt_tab_close(ctx);
      break;
    case ROW_ALL:
    case ROW_HEADER:
    case ROW_PLAN:
    case ROW_PROFILE:
    case ROW_MIN: select_option(ctx, d, row); break;
    case ROW_FIT: fit_width(ctx, d); break;
    case ROW_FULL:
      // WX is never shown in full screen, so the key does nothing there but is still taken as
      // handled.
      if (d->v.wx) break;
      d->v.full = cdp_apt_chrt_toggle_full(d->v.full);
      layout_switch(ctx, d);
      break;
    // An unknown row returns without marking the message handled.
    default: return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void show_apt(cdp_ctx* ctx, tab_data* d, uint32_t apt) {
  // A refused airport leaves the page as it was.
  if (!cdp_apt_chrt_tab_take_apt(ctx, apt, &d->v.apt)) return;
  // Must precede chart_list, which chooses the default option only after the old one is cleared.
  reset_view(d);
  d->v.index = 0;
  chart_list(ctx, d);
  info_load(ctx, d);
  fetch_texts(d);
  draw_chart(ctx, d, 1);
  d->full_redraw = 1;
}

void menu(cdp_ctx* ctx, tab_data* d) {
  uint16_t item = 0xFFFF;
  // Copied bytewise, as the item number need not be aligned in the message data.
  memcpy(&item, ctx->msg->data, sizeof item);
  if (item < MENU_ITEMS && d->menu_flags[item] != FLAG_SEL) item = 0xFFFF;   // not offered
  // Items 2 to 5: the other tabs in the order INFO, DP, STAR, APR, WX.
  static const uint8_t INFO_TABS[4] = {CDP_APT_TAB_DP, CDP_APT_TAB_STAR, CDP_APT_TAB_APR, CDP_APT_TAB_WX};
  static const uint8_t WX_TABS[4] = {CDP_APT_TAB_INFO, CDP_APT_TAB_DP, CDP_APT_TAB_STAR, CDP_APT_TAB_APR};
  switch (item) {
    case 0: {
      // Item 0 shows the route's origin, or the nearest airport when the route has none.
      const uint32_t orig = udb_intf_get_rte_orig(0);
      show_apt(ctx, d, orig != CDP_APT_NONE ? orig : nearest());
      break;
    }
    case 1: show_apt(ctx, d, cdp_apt_get_dflt_apt()); break;
    case 2:
    case 3:
    case 4:
    // Item 2 is the first entry: DP from the INFO tab, INFO from the WX tab.
    case 5: return to_tab(ctx, d, (d->v.wx ? WX_TABS : INFO_TABS)[item - 2]);
    case 6: return notam_rqst(ctx, d);
    case 7: return chart_mode_off(ctx, d);
    case 8: cdp_main_goto_page(ctx, MOVE_ON_TOP, cdp_pg_chart_setup_hndlr, 0); break;
    case 9:
      if (d->v.stacked) return cdp_apt_chrt_tab_close(ctx);
      break;
    default: break;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void keys(cdp_ctx* ctx, tab_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  // Availability is worked out again as the menu key arrives, since the airport may have changed
  // since opening.
  if (code == KEY_MENU) menu_flags(d);
  // Enter on a frequency row opens its details; if the row has none, the key goes on to the
  // handling below.
  if (code == KEY_ENT && !d->v.wx && !d->v.full && p->fld_sel == FLD_FREQS && freq_info(ctx, d)) return;
  // The inner knob remembers the chart when the selection is about to open, else it closes as
  // the outer.
  const bool on_list = code == KEY_INNER && p->fld_sel == list_fld(d);
  if (cdp_apt_chrt_tab_key_closes(ctx, code, d->v.stacked, on_list)) return;
  if (on_list) d->remembered = d->v.index;
  // Zoom and pan keys act on the chart first. What they leave undelivered goes to the fields.
  if (cdp_apt_chrt_tab_chart_key(ctx, code, d->v.count, &d->chl, &d->cht, &d->v.zoom, &d->v.pan_x, &d->v.pan_y)) {
    store_mem(d);
    scroll_bars(ctx, d);
    scale(ctx, d);
  } else if (ctx->dspch_state == CDP_DSPCH_DELIVER) {
    ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
    // A step along the frequency list draws its rows again over the box's edge: the update that
    // follows draws the edge again.
    if (!d->v.wx && !d->v.full && p->fld_sel == FLD_FREQS) post_updt(ctx);
    // The selector has changed its own index by now; it is copied back and the runway's data are
    // loaded for it.
    if (code == KEY_INNER && !d->v.wx && !d->v.full && p->fld_sel == FLD_RNWY) {
      d->v.rnwy_idx = static_cast<int16_t>(d->rnwy_val.index);
      rnwy_refresh(d);
      post_updt(ctx);
    }
  }
  // Opens direct-to for the shown airport only if no field has used the key.
  if (code == KEY_DRCT && ctx->dspch_state == CDP_DSPCH_DELIVER) {
    cdp_pg_direct_to_open(ctx, d->v.apt, 255, 255);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  }
}

void chart_chosen(cdp_ctx* ctx, tab_data* d) {
  cdp_page_inst* p = ctx->cur;
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  uint16_t row = 0;
  memcpy(&row, ctx->msg->data, sizeof row);
  // Choosing the chart already shown changes nothing, so its zoom and pan are kept.
  if (p->fld_sel != list_fld(d) || row == static_cast<uint16_t>(d->v.index)) return;
  // A row beyond the list shows the first chart.
  d->v.index = static_cast<int16_t>(row < d->v.count ? row : 0);
  d->chrt_idx = static_cast<uint16_t>(d->v.index);
  d->v.zoom = 1.0;
  d->v.pan_x = d->v.pan_y = 0;
  // A newly chosen chart starts with the ALL option: until it has been looked up it isn't known
  // whether it is geo-referenced.
  mem(d).cur_option = CDP_APT_OPT_ALL;
  store_mem(d);
  cdp_skey_set_sel(ctx, ROW_ALL, 1);
  d->full_redraw = 1;
  post_updt(ctx);
  cdp_apt_grp_state.tab_mem[3] = static_cast<uint8_t>(d->v.index);
  draw_chart(ctx, d, 1);
}

void hand_over(cdp_ctx* ctx, tab_data* d) {
  cdp_apt_hand_over_msg m;
  memcpy(&m, ctx->msg, sizeof m);
  d->v.prev_apt = d->v.apt;
  tab_mem_t& tm = mem(d);
  // The saved view is dropped just for an airport other than the last one handed over, so going to
  // another tab and back with the same airport keeps zoom, pan and option.
  if (m.op == CDP_OP_APT_HAND_OVER && m.apt != tm.last_hand_over) {
    tm.last_hand_over = m.apt;
    tm.zoom[d->kind] = 1.0;
    tm.pan_x[d->kind] = tm.pan_y[d->kind] = 0;
    tm.option[d->kind] = CDP_APT_OPT_NONE;
  }
  d->v.zoom = tm.zoom[d->kind];
  d->v.pan_x = tm.pan_x[d->kind];
  d->v.pan_y = tm.pan_y[d->kind];
  tm.cur_option = tm.option[d->kind];
  if (adb_wpt_get_cls(m.apt) == ADB_CLS_APT)
    d->v.apt = m.apt;
  else
    UTL_rpt_err(SRC, __LINE__, 0, "airport hand-over without an airport");   // the shown airport stays
  if (d->v.wx) cdp_apt_set_sel_wpt(0, d->v.apt);
  ctx->cur->fld_sel = CDP_FLD_NONE;
  ctx->cur->crsr = CDP_APT_CRSR_OFF;
  // A hand-over starts at the first chart; the index is set before chart_list, which stores it in
  // the group memory.
  d->v.index = 0;
  chart_list(ctx, d);
  info_load(ctx, d);
  fetch_texts(d);
  draw_chart(ctx, d, 1);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void apt_changed(cdp_ctx* ctx, tab_data* d, uint16_t op) {
  cdp_page_inst* p = ctx->cur;
  cdp_apt_set_sel_wpt(0, d->v.apt);
  cdp_apt_clr_sel_wpt();
  reset_view(d);
  if (d->v.apt != mem(d).last_apt) d->v.index = 0;
  chart_list(ctx, d);
  info_load(ctx, d);
  fetch_texts(d);
  draw_chart(ctx, d, 1);
  d->full_redraw = 1;
  // The user has named an airport, so later openings no longer follow the nearest one.
  cdp_apt_grp_state.follow_nrst = 0;
  // Moves the cursor on after an entry: to the chart list if there are charts, otherwise to the
  // city field. For 0x802C on the INFO tab's normal layout it goes to the city field even with
  // charts.
  if (op == CDP_WPT_EV_ENTERED || op == 0x802C) {
    if (d->v.full) {
      if (d->v.count > 0) p->fld_sel = FLD_LIST_FULL;
    } else {
      p->fld_sel = 2;
      if (d->v.count > 0 && (op != 0x802C || d->v.wx)) p->fld_sel = FLD_LIST;
    }
  }
  mem(d).last_apt = d->v.apt;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void uncover(cdp_ctx* ctx, tab_data* d) {
  const uint32_t cur = cdp_apt_get_sel_wpt(0);
  // A stacked copy of the tab may have changed the shared option while this page was covered; this
  // kind's own is put back.
  mem(d).cur_option = mem(d).option[d->kind];
  // A root page takes up an airport selected meanwhile. A stacked page keeps the one handed to it.
  if (!d->v.stacked && cur != d->v.apt && cur != CDP_APT_NONE) {
    cdp_fld_utl_set_crsr(ctx, 1);
    d->v.apt = cur;
    mem(d).last_apt = cur;
    d->v.index = 0;
    chart_list(ctx, d);
    ctx->cur->fld_sel = CDP_FLD_NONE;
  }
  if (d->v.count > 0) draw_chart(ctx, d, 0);
  if (!d->v.wx && !d->v.full) info_load(ctx, d);
  if (d->v.wx) {
    fetch_texts(d);
    cdp_page_inst* p = ctx->cur;
    cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  }
  cdp_skey_set_sel(ctx, ROW_FULL, d->v.full);
  d->full_redraw = 1;
  // Left as undelivered, unlike in the other handlers here, so the message can be processed
  // further.
  ctx->dspch_state = CDP_DSPCH_DELIVER;
}

void settings(cdp_ctx* ctx, tab_data* d) {
  // Saved before day_flag overwrites both.
  const uint8_t was_day = mem(d).day;
  const uint16_t was_thrsh = d->thrsh;
  uint8_t full = d->v.full;
  if (!d->v.wx) {
    const uint8_t dflt = 0;
    REG_read_or_dflt(TAG_FULL, &full, sizeof full, &dflt);
    full = full ? 1 : 0;
  }
  const uint8_t day = day_flag(d);
  // layout_switch draws the chart with the new day flag too, so the colour change needs no second
  // drawing.
  if (full != d->v.full) {
    d->v.full = full;
    layout_switch(ctx, d);
  } else if (day != was_day || d->thrsh != was_thrsh) {
    draw_chart(ctx, d, 0);
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void chart_event(cdp_ctx* ctx, tab_data* d, uint16_t op) {
  draw_apt_list(ctx, d);
  draw_chrt_wnd(ctx, d);
  if (op == CDP_CHT_EV_LOOKED_UP) {
    // A chart without geo-reference is shown whole: the option becomes ALL and the chart is drawn
    // again. option_keys then sets the keys to suit.
    if (!d->cht.geo_ref) {
      cdp_skey_set_state(ctx, ROW_ALL, 1);
      mem(d).cur_option = CDP_APT_OPT_ALL;
      draw_chart(ctx, d, 0);
    }
    option_keys(ctx, d);
  } else if (op == CDP_CHT_EV_DRAWN) {
    // Scale and bars depend on the chart's number and geo-reference, so they are brought up to
    // date once it has been drawn.
    scale(ctx, d);
    scroll_bars(ctx, d);
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Common entry of both tabs; wx picks the memory at start-up and the layout at opening, after
// which the page data tells which tab it is.
void handle(cdp_ctx* ctx, bool wx) {
  if (!ctx || !ctx->msg) return;
  const uint16_t op = ctx->msg->op;
  // The start-up call comes before there is a page, so it touches nothing but the kept memory.
  if (op == CDP_OP_INIT_CALL) {
    reset_mem(g_mem[wx ? TAB_WX : TAB_INFO]);
    cdp_apt_grp_state.tab_mem[3] = 0;
    return;
  }
  if (!ctx->cur) return;
  // Handled ahead of data_of, because opening is what creates the data looked for there.
  if (op == CDP_OP_OPEN) return open(ctx, wx);
  tab_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_CHT_EV_DRAWN:
    case CDP_CHT_EV_LOOKED_UP:
    case CDP_CHT_EV_RESTART: chart_event(ctx, d, op); break;
    case CDP_OP_DRAW: cdp_pg_rqst_updt(ctx); break;
    case CDP_WPT_EV_CANCELLED:
    case CDP_WPT_EV_CHANGED:
    case CDP_WPT_EV_ENTERED:
    case 0x802C: apt_changed(ctx, d, op); break;
    case CDP_OP_KEY: keys(ctx, d); break;
    case OP_LIST_CANCEL:
      if (ctx->cur->fld_sel == list_fld(d)) {
        // Cancelling the list restores the chart remembered when it was opened.
        d->v.index = d->remembered;
        d->chrt_idx = static_cast<uint16_t>(d->v.index);
      }
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case OP_LIST_CHOICE: chart_chosen(ctx, d); break;
    case OP_MENU: menu(ctx, d); break;
    case CDP_OP_UNCOVERED: uncover(ctx, d); break;
    case OP_SKEY: skey(ctx, d); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_APT_HAND_OVER:
    case OP_CHRT_HAND_OVER: hand_over(ctx, d); break;
    case OP_SETTINGS: settings(ctx, d); break;
    default: break;
  }
}

}  // namespace

extern "C" uint8_t cdp_apt_chrt_section(uint8_t option) {
  // Turns an option into the chart section number, 0 for none or an unknown value. With ROW_PLAN,
  // 61, the result is 61 - 58 = 3.
  return option >= CDP_APT_OPT_ALL && option <= CDP_APT_OPT_MINIMUMS ? static_cast<uint8_t>(option - 58) : 0;
}

// Gives out a snapshot of the tab's view; returns false and leaves out alone when the page shows
// another view or tab.
extern "C" bool cdp_pg_apt_chrt_tab_view_of(const cdp_page_inst* p, cdp_apt_chrt_tab_view* out) {
  const tab_data* d = data_of(p);
  if (!d || !out) return false;
  *out = d->v;
  // Taken from the tab's memory, where the option can change before v.option follows, as in
  // chart_event.
  out->option = g_mem[d->v.wx ? TAB_WX : TAB_INFO].cur_option;
  out->cht_loading = d->cht.sts && d->cht.sts[CDP_CHT_ST_LOADING];
  out->cht_na = d->cht.sts && d->cht.sts[CDP_CHT_ST_NA];
  return true;
}

extern "C" void cdp_pg_apt_chrt_info(cdp_ctx* ctx) { handle(ctx, false); }
extern "C" void cdp_pg_apt_chrt_wx(cdp_ctx* ctx) { handle(ctx, true); }
