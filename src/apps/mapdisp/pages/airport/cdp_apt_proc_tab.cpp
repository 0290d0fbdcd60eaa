// The airport page's procedure chart tabs (APPROACH, ARRIVAL and DEPARTURE INFORMATION), one
// handler pattern for three members that differ in their chart kind, route and database calls,
// procedure byte and texts. Each lists the airport's charts of its kind, shows the chosen chart
// in the chart window with scroll bars and a scale, fits a newly chosen chart, lets the
// procedure page's selection follow the chart, loads the chart's procedure by opening the
// procedure page with a load request, and shows the chart of the flight plan's procedure: for a
// new flight-plan procedure it opens the chart list once, and the pilot's CLR or choice confirms it.
#include "cdp_apt_proc_tab.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "adb_appr.h"
#include "adb_wpt.h"
#include "cdp_apt_chrt_tab_utl.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_cht.h"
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
#include "cdp_pg_appr.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_apt_chrt_apt.h"
#include "cdp_pg_popup.h"
#include "cdp_pg_proc.h"
#include "cdp_skey.h"
#include "cht_intf.h"
#include "iop_wyk12_intf.h"
#include "nav_intf.h"
#include "prx_intf.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "rte_intf.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "utl.h"
#include "utl_rpt.h"

namespace {

constexpr const char* SRC = "cdp_apt_proc_tab";
constexpr uint32_t END = CDP_FLD_LIST_END;
// data_of compares this mark before it treats a page's data block as tab_data.
constexpr uint32_t TAB_MAGIC = 0x42415450;   // "PTAB"
constexpr uint8_t SIZES = 3, KINDS = 2, MEMBERS = 3;
constexpr uint32_t NAME_LEN = 8;
// The menu accepts an item only with FLAG_SEL; FLAG_SHOWN and 0 are both refused.
constexpr uint8_t FLAG_SEL = 3, FLAG_SHOWN = 2;
// Number 1 is the name field in the normal layout and the list in full screen, so code that means
// the list must go through list_fld.
constexpr uint8_t FLD_IDENT = 0, FLD_NAME = 1, FLD_CITY = 2, FLD_LIST = 3, FLD_LIST_FULL = 1;
constexpr uint32_t TAG_FULL = 3171, TAG_THRSH = 3172;
constexpr uint32_t FTR_STRIP = 42;
constexpr uint16_t KEY_MENU = 29, KEY_INNER = 56, KEY_DRCT = 28;
constexpr uint16_t OP_MENU = 0x804D, OP_SKEY = 0x805D, OP_LIST_CANCEL = 0x8044, OP_LIST_CHOICE = 0x8047,
                   OP_SETTINGS = 0x8073, OP_NEW_APT = 0x802C;
// The order matters: option_keys loops from ROW_ALL to ROW_FIT and mark_option tests the range
// ROW_ALL to ROW_MIN. The row number of a section key is also stored as the current option.
constexpr uint8_t ROW_OPT = 50, ROW_CHRT = 51, ROW_INFO = 52, ROW_DP = 53, ROW_STAR = 54, ROW_APR = 55, ROW_WX = 56,
                  ROW_NOTAM = 57, ROW_BACK = 58, ROW_ALL = 59, ROW_HEADER = 60, ROW_PLAN = 61, ROW_PROFILE = 62,
                  ROW_MIN = 63, ROW_FIT = 64, ROW_FULL = 65;
constexpr int32_t MOVE_ON_TOP = 0, MOVE_CLOSE = 1, MOVE_PROC_PAGE = -2;
constexpr uint32_t MENU_ITEMS = CDP_APT_PROC_MENU_ITEMS;
constexpr uint16_t TITLE_WPT = 4426;
constexpr uint8_t NAV_STATE_ACTV = 3, NAV_MODE_1 = 1;
constexpr uint8_t TRANS_NONE = 255;
constexpr uint16_t TXT_APT = 325, TXT_SCALE = 3666;

constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

// What the members differ in.
struct member_t {
  uint8_t kind;         // the chart task's kind
  uint8_t tab;          // the chart tab code
  uint8_t view;         // the view when chart mode goes off
  uint8_t own_row;      // the member's own softkey
  const char* title;
  uint16_t box_lbl;
  uint16_t menu_txt[MENU_ITEMS];
  uint8_t other_tabs[2];   // menu items 5 and 6
  uint8_t trans;        // the load request's transition index
};
// Indexed by the member code that the entry functions pass to handle, so the rows must stay in the
// order of those codes, as must g_st.
const member_t MEMBER[MEMBERS] = {
    {0, CDP_APT_TAB_APR, CDP_APT_VIEW_APR, ROW_APR, "APPROACH INFORMATION", 482,
     {4285, 2623, 4289, 4291, 3780, 3779, 3775, 3782, 4292, 820, 822, 2026}, {CDP_APT_TAB_DP, CDP_APT_TAB_STAR},
     TRANS_NONE},
    {1, CDP_APT_TAB_STAR, CDP_APT_VIEW_STAR, ROW_STAR, "ARRIVAL INFORMATION", 503,
     {4287, 2624, 4289, 4291, 3780, 3779, 3774, 3782, 4292, 820, 822, 2026}, {CDP_APT_TAB_DP, CDP_APT_TAB_APR}, 0},
    {2, CDP_APT_TAB_DP, CDP_APT_VIEW_DP, ROW_DP, "DEPARTURE INFORMATION", 1132,
     {4290, 2625, 4289, 4291, 3780, 3775, 3774, 3782, 4292, 820, 822, 2026}, {CDP_APT_TAB_STAR, CDP_APT_TAB_APR}, 0},
};

// Each member's static state, set up by the start-up call.
struct member_state {
  // Zoom, pan and option are kept once per instance kind, so a stacked page does not overwrite the
  // view that the root page comes back to.
  double zoom[KINDS];
  int16_t pan_x[KINDS], pan_y[KINDS];
  uint8_t option[KINDS];
  // Shared by the root and the stacked page of a member, unlike option[]. take_mem and uncover
  // reload it from option[] for the instance in front.
  uint8_t cur_option;
  uint32_t last_apt;
  // Set when another chart is selected and cleared by fit, which can run only after the chart
  // window has a chart number.
  uint8_t fit_pending;
  // Goes from not done to opened when the page opens the list itself, then to confirmed by the
  // pilot's choice or cancel. A new flight-plan procedure sets it back to not done.
  uint8_t list_state;
  // The procedure name and airport last confirmed. confirm_fpl_chart compares both, so the same
  // procedure does not open the list again.
  char cnf_name[NAME_LEN];
  uint32_t cnf_apt;
  int16_t cnf_idx;
  uint32_t shown_apt;
  int16_t shown_idx;
  uint8_t day;
};
// Outlives the pages: a tab's data block is made anew at each open, while this keeps the view and
// the confirmation between opens.
member_state g_st[MEMBERS];

#pragma pack(push, 1)
// One list entry: the descriptor followed at once by its position. The packing leaves no padding
// between entries or before the end mark.
template <class D>
struct rec {
  D d;
  uint32_t pos;
};
// The entry order is tied to the state pointers in update: fill, three boxes, frame make five
// pointers.
struct norm_bg {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_tab_box_desc> box[3];   // AIRPORT, the member's label, SCALE
  rec<cdp_fld_box_desc> frame;
  uint32_t end;
};
// update passes six state pointers in this order, with texts only for the two labels.
struct full_bg {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_box_desc> bar;
  rec<cdp_fld_lbl_id_desc> lbl[2];
  rec<cdp_fld_box_desc> box;
  rec<cdp_fld_box_desc> frame;
  uint32_t end;
};
// The order here gives the field numbers FLD_IDENT, FLD_NAME, FLD_CITY and FLD_LIST, and must
// match the state pointers in reg_fields.
struct norm_flds {
  rec<cdp_fld_wpt_entry_desc> ident, name, city;
  rec<cdp_fld_pick_list_desc> list;
  uint32_t end;
};
struct full_flds {
  rec<cdp_fld_wpt_entry_desc> ident;
  rec<cdp_fld_pick_list_desc> list;
  uint32_t end;
};
// The chart hand-over (0x8071), and from the NEAREST AIRPORTS page with an approach (0x8072).
struct chrt_hand_over_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;
  uint32_t apt;
  uint32_t rtn;
  uint8_t appr;
  uint8_t pad[3];
};
#pragma pack(pop)
static_assert(sizeof(chrt_hand_over_msg) == 20);

// One page's working data. The menu definition and the list descriptors hold pointers into this
// same block, so it must not be copied or moved after open has filled it.
struct tab_data {
  uint32_t magic;
  cdp_apt_proc_tab_view v;
  uint8_t member;
  uint8_t kind;                 // instance kind: 0 root, 1 stacked
  uint8_t full_redraw;
  // A 16-bit copy of v.index that the list field reads through its state pointer. Code that
  // changes v.index has to refresh it, or the list shows another chart than the window.
  uint16_t chrt_idx;            // the list field's value
  // list_cancel restores this index, and chart_chosen compares with it to see whether the choice
  // changed anything.
  int16_t before_list;          // the index when the inner knob opened the list
  uint32_t prev_apt;
  uint8_t prev_fld;
  uint32_t rtn;
  uint16_t thrsh;
  cht_chrt_ent* recs;           // 64 records from the pool
  char (*titles)[CDP_APT_CHRT_TITLE_LEN];    // 64 item texts from the pool
  const char* items[CHT_LIST_MAX];
  cdp_fld_cht_state cht;
  cdp_apt_scrl_geom vbar, hbar;
  cdp_fld_scale_desc scale_d;
  cdp_fld_scale_state scale_st;
  uint16_t bg_txt[3], full_txt[2];
  uint8_t menu_flags[MENU_ITEMS];
  uint16_t menu_txt[MENU_ITEMS];
  cdp_pg_menu_def menu;
  alignas(8) norm_flds nflds;
  alignas(8) full_flds fflds;
  norm_bg nbg;
  full_bg fbg;
  cdp_apt_chrt_apt_list aptl;
  cdp_apt_chrt_wnd_list chl;
};

struct size_lay {
  int16_t x, y, w, h;
  uint32_t code, full_code, title_code;
  uint8_t inset;
  int16_t panel_x, panel_w;
  int16_t box_y[3], box_h[3];
  int16_t id_x, id_y[3], id_w, line_w;
  int16_t smbl_x, smbl_y, use_x, use_y;
  int16_t frame_w, frame_h, full_frame_h;
  int16_t lbl_y, lbl2_x, box_x, full_id_x;
};
constexpr size_lay LAY[SIZES] = {
    {151, 0, 873, 686, 0x1026, 0x1186, 0x098F, 0x12, 597, 270, {24, 152, 220}, {104, 44, 74}, 604, {54, 84, 114}, 40,
     250, 712, 35, 762, 54, 590, 688, 653, 22, 139, 481, 79},
    {279, 0, 745, 686, 0x0826, 0x0986, 0x058F, 0x10, 497, 243, {20, 127, 184}, {87, 37, 62}, 503, {45, 70, 95}, 36,
     225, 600, 26, 645, 45, 491, 688, 653, 19, 125, 433, 71},
    {279, 0, 745, 714, 0x0826, 0x0986, 0x058F, 0x10, 497, 243, {20, 127, 184}, {87, 37, 62}, 503, {45, 70, 95}, 36,
     225, 600, 26, 645, 45, 491, 716, 681, 19, 125, 433, 71},
};

// A display size outside the tables is treated as size 0, so LAY can be indexed without another
// check.
uint8_t size_of() {
  const uint8_t s = SYS_get_dspl_size();
  return s < SIZES ? s : 0;
}

// Returns the block only when the page has the airport handler, has data and carries the mark. The
// mark is needed because the handler alone does not tell which tab's data the page holds. The
// caller still has to compare the member.
tab_data* data_of(const cdp_page_inst* p) {
  if (!p || !cdp_pg_is(p, cdp_pg_apt_hndlr) || !p->data) return nullptr;
  auto* d = static_cast<tab_data*>(p->data);
  return d->magic == TAB_MAGIC ? d : nullptr;
}

member_state& st(const tab_data* d) { return g_st[d->member]; }
const member_t& mb(const tab_data* d) { return MEMBER[d->member]; }

void post_updt(cdp_ctx* ctx) { cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE); }

// ---- names ----

// Cuts trailing blanks and underscores (a database name of underscores is none).
void trim(char* s) {
  // Works from the end, so "ILS_A__ " becomes "ILS_A" with its inner underscore kept, and a name
  // made only of underscores becomes empty.
  size_t n = strlen(s);
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '_')) s[--n] = 0;
}

// Two names are equal when they compare equal over the longer one's length.
bool same_name(const char* a, const char* b) { return a[0] != 0 && strcmp(a, b) == 0; }

// False for no airport and for a record whose identifier is four underscores. id_out may be null;
// otherwise it needs CHT_APT_IDENT + 1 bytes, and it is written only on success.
bool valid_apt(uint32_t apt, char* id_out) {
  if (apt == CDP_APT_NONE) return false;
  adb_apt_info a;
  adb_apt_get_info(apt, &a);
  if (memcmp(a.ident, "____", 4) == 0) return false;
  if (id_out) {
    memcpy(id_out, a.ident, CHT_APT_IDENT);
    id_out[CHT_APT_IDENT] = 0;
  }
  return true;
}

uint32_t rte_apt(uint8_t member) {
  switch (member) {
    case CDP_APT_PROC_APPR: return udb_intf_get_rte_appr_apt(0);
    case CDP_APT_PROC_ARVL: return udb_intf_get_rte_arvl_apt(0);
    default: return udb_intf_get_rte_dprt_apt(0);
  }
}

// The flight plan's procedure name of the member's kind (empty when none).
void rte_name(uint8_t member, char* out) {
  // Zeroed so that the name reads as empty if the route call writes nothing.
  char name[16] = {};
  switch (member) {
    case CDP_APT_PROC_APPR: udb_intf_get_rte_appr_info(0, name, nullptr, nullptr, nullptr, nullptr); break;
    case CDP_APT_PROC_ARVL: udb_intf_get_rte_arvl_info(0, name, nullptr, nullptr, nullptr, nullptr); break;
    default: udb_intf_get_rte_dprt_info(0, name, nullptr, nullptr, nullptr, nullptr, nullptr); break;
  }
  // Cuts to 7 characters before trimming, so that blanks which only become trailing through the
  // cut are removed too.
  name[NAME_LEN - 1] = 0;
  trim(name);
  snprintf(out, NAME_LEN, "%s", name);
}

uint32_t db_cnt(uint8_t member, uint32_t apt) {
  switch (member) {
    case CDP_APT_PROC_APPR: return adb_apt_get_appr_cnt(apt);
    case CDP_APT_PROC_ARVL: return adb_apt_get_arvl_cnt(apt);
    default: return adb_apt_get_proc_cnt(apt);
  }
}

// The database name of procedure j of the member's kind (empty when none).
void db_name(uint8_t member, uint32_t apt, uint32_t j, char* out) {
  out[0] = 0;
  if (member == CDP_APT_PROC_APPR) {
    adb_appr_info a;
    memset(&a, 0, sizeof a);
    // Filled with underscores first: if the database call leaves the name alone, trim turns it
    // into an empty string, which callers read as no procedure.
    memset(a.name, '_', sizeof a.name - 1);
    adb_appr_get_info(apt, j, &a);
    // The precision bounds the read to the size of the field in case the name has no terminator,
    // and NAME_LEN cuts the copy to 7 characters.
    snprintf(out, NAME_LEN, "%.*s", static_cast<int>(sizeof a.name), a.name);
  } else {
    adb_proc_name p;
    memset(&p, 0, sizeof p);
    const bool ok = member == CDP_APT_PROC_ARVL ? adb_apt_get_proc_name(apt, j, &p) : adb_apt_get_dprt_name(apt, j, &p);
    if (ok) snprintf(out, NAME_LEN, "%.*s", static_cast<int>(sizeof p.name), p.name);
  }
  trim(out);
}

// Returns a reference into the page group's shared state, so an assignment through it changes the
// procedure selection directly.
uint8_t& proc_byte(uint8_t member) {
  cdp_apt_grp_state_t& g = cdp_apt_grp_state;
  return member == CDP_APT_PROC_APPR ? g.appr_sel[0] : member == CDP_APT_PROC_ARVL ? g.star_sel[0] : g.dp_sel[2];
}

// Set at start-up and cleared by open, which then takes the chart from the procedure selection and
// not from the remembered index.
uint8_t& chgd_flag(uint8_t member) {
  return member == CDP_APT_PROC_APPR ? appr_chgd : member == CDP_APT_PROC_ARVL ? star_chgd : dp_chgd;
}

// The chart index last shown on this tab. One byte is enough because the list holds at most 64
// charts.
uint8_t& tab_mem_byte(uint8_t member) { return cdp_apt_grp_state.tab_mem[member]; }

// The chart name that shows procedure `name` (empty when none or for an invalid airport).
void proc_chart(const tab_data* d, const char* name, char* out26) {
  // The caller's buffer must hold CHT_NAME_LEN bytes. It is emptied first, so the early return
  // below reports no chart.
  out26[0] = 0;
  char id[CHT_APT_IDENT + 1];
  if (!valid_apt(d->v.apt, id) || !name[0]) return;
  char q[CHT_QRY_TEXT + 1] = {};
  snprintf(q, sizeof q, "%s", name);
  cht_intf_get_txt(id, mb(d).kind, q, out26);
  out26[CHT_NAME_LEN - 1] = 0;
}

// The first chart named `name`, -1 when none.
int16_t chart_named(const tab_data* d, const char* name) {
  // An empty name matches nothing, because same_name rejects an empty first string. A procedure
  // without a chart therefore gives -1 and not the first unnamed record.
  for (int16_t i = 0; i < d->v.count; ++i)
    if (same_name(d->recs[i].name, name)) return i;
  return -1;
}

// The procedure names on chart i; their number (0 when none or on failure).
int32_t chart_procs(const tab_data* d, int16_t i, char (*out)[CHT_IDENT_LEN + 1]) {
  // out needs CHT_IDENT_MAX rows. The names are trimmed in the same way as db_name trims its own,
  // otherwise the comparison in chart_db_proc would miss names that differ only in padding.
  char id[CHT_APT_IDENT + 1];
  if (i < 0 || i >= d->v.count || !valid_apt(d->v.apt, id)) return 0;
  const int32_t n = cht_intf_get_idents(id, mb(d).kind, out, d->recs[i].name);
  for (int32_t k = 0; k < n; ++k) trim(out[k]);
  return n < 0 ? 0 : n;
}

// The first procedure of the airport, in database order, that chart i shows; -1 when none.
int32_t chart_db_proc(const tab_data* d, int16_t i) {
  char names[CHT_IDENT_MAX][CHT_IDENT_LEN + 1];
  const int32_t n = chart_procs(d, i, names);
  if (n <= 0) return -1;
  const uint32_t cnt = db_cnt(d->member, d->v.apt);
  // The outer loop runs over the database, so database order decides: for a chart naming B and A
  // with the database holding A first, the result is A's index. The limit of 255 keeps the result
  // within the byte that proc_follows_chart stores.
  for (uint32_t j = 0; j < cnt && j < 255; ++j) {
    char nm[NAME_LEN];
    db_name(d->member, d->v.apt, j, nm);
    for (int32_t k = 0; k < n; ++k)
      if (same_name(nm, names[k])) return static_cast<int32_t>(j);
  }
  return -1;
}

// The procedure page's selection follows the chart shown.
void proc_follows_chart(const tab_data* d) {
  // A chart without a known procedure leaves the selection as it was.
  const int32_t j = chart_db_proc(d, d->v.index);
  if (j >= 0) proc_byte(d->member) = static_cast<uint8_t>(j);
}

// The chart of the flight plan's procedure when it is at the page's airport, else 0.
int16_t fpl_chart_idx(const tab_data* d) {
  // Also 0 when the plan has no procedure or its chart is not listed, so a caller cannot tell a
  // match on the first chart from no match.
  if (rte_apt(d->member) != d->v.apt || d->v.apt == CDP_APT_NONE) return 0;
  char name[NAME_LEN], chart[CHT_NAME_LEN];
  rte_name(d->member, name);
  proc_chart(d, name, chart);
  const int16_t i = chart_named(d, chart);
  return i < 0 ? 0 : i;
}

bool has_notams(uint32_t apt) {
  char id[CHT_APT_IDENT + 1];
  if (!valid_apt(apt, id)) return false;
  // Zeroed and filled to one byte short of its size, so the identifier is terminated before trim
  // measures it.
  char note_id[CDP_APT_NOTAM_ID_SIZE] = {};
  memcpy(note_id, id, sizeof note_id - 1);   // at most 4 identifier characters
  trim(note_id);
  return cht_intf_get_notes(note_id, nullptr) >= 1;
}

// ---- the view ----

const cht_chrt_ent* sel_rec(const tab_data* d) {
  // Null means an empty list. An index outside the list falls back to the first record, so callers
  // that test for null can use the result without a range check.
  if (d->v.count <= 0 || !d->recs) return nullptr;
  const int16_t i = d->v.index < 1 || d->v.index >= d->v.count ? 0 : d->v.index;
  return &d->recs[i];
}

// The chart task knows the window's chart by the number its lookup gave (0 or -1: none).
int32_t chart_number(const tab_data* d) { return d->cht.handle; }

// The chart task scales a chart to the window's width and height, given as height << 16 | width.
int32_t wnd_size_word(const tab_data* d) {
  // For a window 574 wide and 672 high this is 0x02A0023E. The 16-bit casts keep the two halves
  // apart.
  return static_cast<int32_t>(uint32_t(uint16_t(d->v.lay.wnd_h)) << 16 | uint16_t(d->v.lay.wnd_w));
}

// Built afresh for each query, since the chart number, zoom and window size can each change
// between two events.
cht_chrt_hdr hdr_of(const tab_data* d, uint8_t section) {
  return {chart_number(d), section, d->v.zoom, wnd_size_word(d)};
}

uint32_t wnd_size(const tab_data* d) {
  return uint32_t(uint16_t(d->v.lay.wnd_h)) << 16 | uint16_t(d->v.lay.wnd_w);
}

// The selected chart in the chart window. Without a chart of the kind the window is told that
// there is nothing to show, view mode 0, and says so; left alone it kept the "LOADING..." of its
// open for ever.
void draw_chart(cdp_ctx* ctx, tab_data* d, uint8_t first) {
  // Raises a negative index to 0 before it is used.
  if (d->v.index < 1) d->v.index = d->v.index < 0 ? 0 : d->v.index;
  static const cht_chrt_ent NO_CHART = {};
  const cht_chrt_ent* r = sel_rec(d);
  // v holds the view that the tab works with. The chart window reads its own copy, so zoom and pan
  // are handed over before each show.
  d->cht.zoom = d->v.zoom;
  d->cht.pan_x = d->v.pan_x;
  d->cht.pan_y = d->v.pan_y;
  cdp_fld_cht_show(ctx, &d->cht, wnd_size(d), r ? r : &NO_CHART, r ? cdp_apt_chrt_section(st(d).cur_option) : 0,
                   st(d).day ? 0 : 1, first);
}

// Writes the working view to the memory of this instance's kind. The option goes the other way as
// well: the shared cur_option is copied into the view.
void store_mem(tab_data* d) {
  member_state& m = st(d);
  m.zoom[d->kind] = d->v.zoom;
  m.pan_x[d->kind] = d->v.pan_x;
  m.pan_y[d->kind] = d->v.pan_y;
  m.option[d->kind] = m.cur_option;
  d->v.option = m.cur_option;
}

// The counterpart of store_mem; a stored zoom that is not positive is read as 1.0.
void take_mem(tab_data* d) {
  member_state& m = st(d);
  d->v.zoom = m.zoom[d->kind] > 0.0 ? m.zoom[d->kind] : 1.0;
  d->v.pan_x = m.pan_x[d->kind];
  d->v.pan_y = m.pan_y[d->kind];
  m.cur_option = m.option[d->kind];
  d->v.option = m.cur_option;
}

// Another chart becomes the selected one.
void reset_view(tab_data* d) {
  d->v.zoom = 1.0;
  d->v.pan_x = d->v.pan_y = 0;
  st(d).cur_option = CDP_APT_OPT_ALL;
  // The fit is only noted here, because the page rectangle cannot be asked for until the chart
  // window has looked the chart up.
  st(d).fit_pending = 1;
  store_mem(d);
}

void mark_option(cdp_ctx* ctx, const tab_data* d) {
  // An option outside the section rows, such as the one meaning no charts, marks no key.
  const uint8_t o = st(d).cur_option;
  if (o >= ROW_ALL && o <= ROW_MIN) cdp_skey_set_sel(ctx, o, 1);
}

void scroll_bars(cdp_ctx* ctx, tab_data* d) {
  const cht_chrt_ent* r = sel_rec(d);
  // Without a chart number there is no page rectangle to measure, so the bars are left alone.
  if (!r || chart_number(d) < 1) return;
  const cht_chrt_hdr h = hdr_of(d, cdp_apt_chrt_section(st(d).cur_option));
  cdp_apt_chrt_tab_bars(ctx, &h, &d->v.lay, d->v.pan_x, d->v.pan_y, true, &d->vbar, &d->hbar);
}

void scale(cdp_ctx* ctx, tab_data* d) {
  const cht_chrt_ent* r = sel_rec(d);
  const uint8_t section = cdp_apt_chrt_section(st(d).cur_option);
  if (!r || !cdp_apt_chrt_has_scale(section)) return;
  const cht_chrt_hdr h = hdr_of(d, section);
  // Computed again on each draw because it depends on zoom and section. It becomes -1.0 when the
  // chart is not georeferenced.
  d->scale_st.extent = cdp_apt_chrt_scale_val(&h, d->v.apt, d->scale_st.pixels, d->cht.geo_ref != 0);
  cdp_apt_chrt_draw_scale(ctx, &d->scale_d, d->v.lay.scale_x, d->v.lay.scale_y, &d->scale_st);
}

// The fit of a newly selected chart, once the chart window has it.
void fit(cdp_ctx* ctx, tab_data* d) {
  const cht_chrt_ent* r = sel_rec(d);
  if (!r || d->cht.handle < 1) return;
  // Cleared before the chart is shown again below, so the events that follow that show do not
  // start a second fit.
  st(d).fit_pending = 0;
  st(d).cur_option = CDP_APT_OPT_ALL;
  // The fit is made for the whole chart, hence section 1 and the option set to all just above. The
  // rectangle is asked for at the zoom still in force, which is also passed to the fit.
  const cht_chrt_hdr h = hdr_of(d, 1);
  int32_t rect[4];
  cht_intf_get_chrt_rect(reinterpret_cast<uint8_t*>(rect), &h);
  const cdp_apt_chrt_fit f = cdp_apt_chrt_fit_new(rect, d->v.zoom, d->v.lay.wnd_w, d->v.lay.wnd_h);
  d->v.zoom = f.zoom;
  d->v.pan_x = f.pan_x;
  d->v.pan_y = f.pan_y;
  store_mem(d);
  // Zoom and pan have changed, so the scroll bars and the scale have to be drawn again together
  // with the background.
  d->full_redraw = 1;
  d->cht.zoom = d->v.zoom;
  d->cht.pan_x = d->v.pan_x;
  d->cht.pan_y = d->v.pan_y;
  cdp_fld_cht_show(ctx, &d->cht, wnd_size(d), r, 1, st(d).day ? 0 : 1, 0);
}

void fit_if_pending(cdp_ctx* ctx, tab_data* d) {
  // Called after draw_chart and again when the lookup is reported, so the fit happens whichever
  // comes first, and once per selected chart.
  if (st(d).fit_pending && d->cht.handle > 0) fit(ctx, d);
}

// Sets the section keys for three cases: a georeferenced chart gets the full set, another chart
// gets only all and fit width at state 0, and an empty list puts the whole row range at state 1.
void option_keys(cdp_ctx* ctx, tab_data* d) {
  member_state& m = st(d);
  const cht_chrt_ent* r = sel_rec(d);
  const bool appr = d->member == CDP_APT_PROC_APPR;
  // The arrival and departure tabs ask for the profile even without charts.
  const bool ask = r ? true : !appr;
  const bool prof = ask && cht_intf_rqst_8007(r ? chart_number(d) : 0) != 0;
  if (d->v.count > 0 && d->cht.geo_ref) {
    if (appr) mark_option(ctx, d);
    for (uint8_t k : {ROW_ALL, ROW_HEADER, ROW_PLAN, ROW_MIN, ROW_FIT}) cdp_skey_set_state(ctx, k, 0);
    cdp_skey_set_state(ctx, ROW_PROFILE, prof ? 0 : 1);
    // The profile section was selected on an earlier chart but this one has none, so the selection
    // falls back to the whole chart.
    if (!prof && m.cur_option == CDP_APT_OPT_PROFILE) {
      cdp_skey_set_sel(ctx, ROW_ALL, 1);
      m.cur_option = CDP_APT_OPT_ALL;
    }
  } else if (d->v.count > 0) {
    cdp_skey_set_sel(ctx, ROW_ALL, 1);
    // Without georeferencing the single sections are not offered, so an option kept from an
    // earlier chart is replaced.
    m.cur_option = CDP_APT_OPT_ALL;
    cdp_skey_set_state(ctx, ROW_ALL, 0);
    cdp_skey_set_state(ctx, ROW_FIT, 0);
    for (uint8_t k : {ROW_HEADER, ROW_PLAN, ROW_PROFILE, ROW_MIN}) cdp_skey_set_state(ctx, k, 1);
  } else {
    for (uint8_t k = ROW_ALL; k <= ROW_FIT; ++k) cdp_skey_set_state(ctx, k, 1);
  }
  d->v.option = m.cur_option;
  post_updt(ctx);
}

// ---- the chart list ----

uint8_t list_fld(const tab_data* d) { return d->v.full ? FLD_LIST_FULL : FLD_LIST; }

// Gives the list field its selectable flag only when there are charts. It must run after
// reg_fields, which marks each field as selectable.
void set_list_flag(cdp_ctx* ctx, const tab_data* d, bool switched) {
  cdp_page_inst* p = ctx->cur;
  if (!p->fld_flags) return;
  const uint8_t f = d->v.count > 0 ? FLAG_SEL : FLAG_SHOWN;
  const uint8_t l = list_fld(d);
  if (l < p->fld_cnt) p->fld_flags[l] = f;
  // The departure tab also keeps the airport name from the cursor without charts; after a
  // layout switch the arrival tab does too.
  const bool both = d->member == CDP_APT_PROC_DPRT || (switched && d->member == CDP_APT_PROC_ARVL);
  // The test against l keeps this from touching the list in full screen, where FLD_NAME and the
  // list share number 1.
  if (both && FLD_NAME < p->fld_cnt && FLD_NAME != l) p->fld_flags[FLD_NAME] = f;
  if (both && !d->v.full && d->v.count <= 0 && FLD_NAME < p->fld_cnt) p->fld_flags[FLD_NAME] = FLAG_SHOWN;
}

// The uncover message carries a reference to the closed page. Its handler is looked up in the
// handler table, and the title in the row of the same index decides, so both tables must stay in
// the same order.
bool wpt_sel_closed(const cdp_msg* msg) {
  if (!msg || msg->op != CDP_OP_UNCOVERED) return false;
  uint32_t closed = 0;
  memcpy(&closed, msg->data + 4, sizeof closed);
  const cdp_page_hndlr h = cdp_main_hndlr_of(closed);
  if (!h) return false;
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i)
    if (cdp_app_page_hndlrs[i] == h) return strcmp(cdp_page_list_rows[i].title, "WAYPOINT SELECTION") == 0;
  return false;
}

// Rebuilds the records, titles and everything derived from their count for the current airport.
// Callers that changed the airport must run this before they use v.index, v.count or the records.
void chart_list(cdp_ctx* ctx, tab_data* d) {
  const uint16_t op = ctx->msg ? ctx->msg->op : 0;
  if (op == CDP_WPT_EV_ENTERED || wpt_sel_closed(ctx->msg)) cdp_apt_set_sel_wpt(0, d->v.apt);
  int32_t n = 0;
  char id[CHT_APT_IDENT + 1];
  // With no valid airport n stays 0, and the steps below then treat the list as empty.
  if (d->recs && valid_apt(d->v.apt, id)) n = cht_intf_get_chrt_list(id, mb(d).kind, d->recs);
  member_state& m = st(d);
  d->v.count = cdp_apt_chrt_tab_titles(ctx, d->recs, d->titles, d->items, n);
  if (d->v.count == 0) {
    d->v.index = 0;
    m.cur_option = CDP_APT_OPT_NONE;
  } else {
    // Charts are back after an empty list, so the marker for no charts is replaced by the whole
    // chart.
    if (m.cur_option == CDP_APT_OPT_NONE) {
      m.cur_option = CDP_APT_OPT_ALL;
      cdp_skey_set_state(ctx, ROW_ALL, 1);
    }
  }
  // An empty list still gets one row, which shows titles[0].
  const int16_t cnt = d->v.count > 0 ? d->v.count : 1;
  d->nflds.list.d.cnt = d->fflds.list.d.cnt = cnt;
  set_list_flag(ctx, d, false);
  cdp_skey_set_state(ctx, ROW_NOTAM, has_notams(d->v.apt) ? 0 : 1);
  // An index past the end asks for the flight plan's chart. Callers rely on this by setting
  // 0x7FFF, which is larger than any count the list can reach.
  if (d->v.index >= d->v.count) d->v.index = fpl_chart_idx(d);
  d->chrt_idx = static_cast<uint16_t>(d->v.index);
  d->v.first_title = d->titles[0];
  d->v.option = m.cur_option;
  d->full_redraw = 1;
}

// The chart of the procedure page's selection.
void chart_of_selection(cdp_ctx* ctx, tab_data* d) {
  char name[NAME_LEN], chart[CHT_NAME_LEN];
  db_name(d->member, d->v.apt, proc_byte(d->member), name);
  proc_chart(d, name, chart);
  if (d->v.count <= 0) return;
  const uint8_t mem_idx = tab_mem_byte(d->member);
  // The remembered index is the fallback when the selected procedure has no chart in the list.
  // open checks it against the count afterwards.
  d->v.index = static_cast<int16_t>(mem_idx);
  const int16_t i = chart_named(d, chart);
  if (i < 0) return;
  // The view is reset only for another chart, so reopening the tab on the same one keeps its zoom
  // and pan.
  if (i != mem_idx) {
    cdp_skey_set_state(ctx, ROW_ALL, 1);
    reset_view(d);
  }
  tab_mem_byte(d->member) = static_cast<uint8_t>(i);
  d->v.index = i;
}

// ---- layout ----

void build(tab_data* d, uint8_t s) {
  // Fills both layouts' lists once for the display size. The pick lists get position 0 here,
  // because apply_layout supplies their place, width and style.
  const size_lay& l = LAY[s];
  const uint32_t c = l.code;
  d->nbg.fill = {{50, 0x0C, {}}, pos_of(0, 0)};
  for (uint32_t i = 0; i < 3; ++i)
    d->nbg.box[i] = {{88, uint16_t(l.panel_w), uint16_t(l.box_h[i]), 0x082F, {}, l.title_code, l.inset, {}},
                     pos_of(l.panel_x, l.box_y[i])};
  d->nbg.frame = {{76, l.frame_w, uint16_t(l.frame_h), 0x082F, {}}, pos_of(-1, -1)};
  d->nbg.end = END;
  d->fbg.fill = {{50, 0x0C, {}}, pos_of(0, 0)};
  // Starts at (-1, -1) and is one wider than the window, so its left and top edges fall just
  // outside the page.
  d->fbg.bar = {{76, int16_t(l.w + 1), 36, 0x098F, {}}, pos_of(-1, -1)};
  d->fbg.lbl[0] = {{86, l.title_code, 0, {}}, pos_of(7, l.lbl_y)};
  d->fbg.lbl[1] = {{86, l.title_code, 0, {}}, pos_of(l.lbl2_x, l.lbl_y)};
  d->fbg.box = {{76, 81, 36, 0x098F, {}}, pos_of(l.box_x, -1)};
  d->fbg.frame = {{76, int16_t(l.w + 1), uint16_t(l.full_frame_h), 0x082F, {}}, pos_of(-1, 35)};
  d->fbg.end = END;
  cdp_fld_pick_list_desc pl{};
  pl.type = 66;
  pl.style = c;
  pl.box_w = 250;
  // One row until chart_list knows the count.
  pl.cnt = 1;
  pl.items = d->items;
  d->nflds = {{{95, c, l.id_w, 4, 0x201, {}}, pos_of(l.id_x, l.id_y[0])},
              {{95, c, l.line_w, 25, 0x221, {}}, pos_of(l.id_x, l.id_y[1])},
              {{95, c, l.line_w, 25, 0x241, {}}, pos_of(l.id_x, l.id_y[2])},
              {pl, 0},
              END};
  d->fflds = {{{95, l.full_code, l.id_w, 4, 0x201, {}}, pos_of(l.full_id_x, l.lbl_y)}, {pl, 0}, END};
  d->aptl = {{{96, 1, {}}, pos_of(l.smbl_x, l.smbl_y)}, {{94, c, 0, {}}, pos_of(l.use_x, l.use_y)}, END};
}

void apply_layout(tab_data* d) {
  cdp_apt_chrt_lay& l = d->v.lay;
  // The approach tab has its own column in the shared layout tables; arrival and departure use the
  // same one.
  const uint8_t tab = d->member == CDP_APT_PROC_APPR ? CDP_APT_CHRT_APPR : CDP_APT_CHRT_PROC;
  cdp_apt_chrt_layout(tab, size_of(), d->v.full, d->v.strip, &l);
  cdp_apt_chrt_tab_place(&l, &d->chl, &d->vbar, &d->hbar, &d->scale_d);
  // Only the list of the layout in force is placed, so this must run again after v.full changes.
  auto& pl = d->v.full ? d->fflds.list : d->nflds.list;
  pl.d.style = l.list_code;
  pl.d.box_w = l.list_w;
  pl.pos = pos_of(l.list_x, l.list_y);
}

void reg_fields(cdp_ctx* ctx, tab_data* d) {
  cdp_page_inst* p = ctx->cur;
  p->fld_cnt = d->v.full ? 2 : 4;
  if (d->v.full) {
    cdp_fld_utl_reg_flds(p, &d->fflds);
    void* s[2] = {&d->v.apt, &d->chrt_idx};
    for (uint32_t i = 0; i < 2 && i < p->fld_cnt; ++i) p->fld_state[i] = s[i];
  } else {
    cdp_fld_utl_reg_flds(p, &d->nflds);
    // Identifier, name and city are three entry fields over the same airport value, so an entry in
    // one changes the others as well.
    void* s[4] = {&d->v.apt, &d->v.apt, &d->v.apt, &d->chrt_idx};
    for (uint32_t i = 0; i < 4 && i < p->fld_cnt; ++i) p->fld_state[i] = s[i];
  }
  if (p->fld_flags)
    for (uint32_t i = 0; i < p->fld_cnt; ++i) p->fld_flags[i] = FLAG_SEL;
}

// The layout and fields of the layout in force.
void relayout(cdp_ctx* ctx, void* tab) {
  // Takes a void pointer because it is passed as a callback to cdp_apt_chrt_tab_relayout. The
  // layout comes first so that the registered list already has its new place and style.
  auto* d = static_cast<tab_data*>(tab);
  apply_layout(d);
  reg_fields(ctx, d);
}

void layout_switch(cdp_ctx* ctx, tab_data* d) {
  // The caller changes v.full first; this brings the fields, the softkey and the chart in line
  // with it.
  const uint8_t full = d->v.full;
  cdp_apt_chrt_tab_relayout(ctx, full, &d->full_redraw, relayout, d);
  cdp_skey_set_sel(ctx, ROW_FULL, full);
  // The relayout has marked the fields as selectable again, so an empty list has to lose that flag
  // here.
  set_list_flag(ctx, d, true);
  const cht_chrt_ent* r = sel_rec(d);
  // The window has another size now, so the chart is shown again at the same zoom and pan, with
  // the new size and without the first-show flag.
  if (r) {
    d->cht.zoom = d->v.zoom;
    d->cht.pan_x = d->v.pan_x;
    d->cht.pan_y = d->v.pan_y;
    cdp_fld_cht_show(ctx, &d->cht, wnd_size(d), r, cdp_apt_chrt_section(st(d).cur_option), st(d).day ? 0 : 1, 0);
  }
}

// ---- drawing ----

void draw_header(cdp_ctx* ctx, tab_data* d) { cdp_apt_chrt_tab_draw_apt(ctx, d->v.full, &d->aptl, &d->v.apt); }

void draw_chrt_wnd(cdp_ctx* ctx, tab_data* d) { cdp_apt_chrt_tab_draw_wnd(ctx, &d->chl, &d->cht); }

void update(cdp_ctx* ctx, tab_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (d->full_redraw) {
    // Cleared before drawing, so a later request is not lost. Without the flag only the header,
    // chart window and fields are drawn.
    d->full_redraw = 0;
    if (d->v.full) {
      // One pointer per background entry in the order of full_bg; fill, bar, box and frame carry
      // no state.
      void* s[6] = {nullptr, nullptr, &d->full_txt[0], &d->full_txt[1], nullptr, nullptr};
      cdp_fld_draw_all(ctx, ctx->msg, &d->fbg, s, nullptr, CDP_FLD_NONE);
    } else {
      void* s[5] = {nullptr, &d->bg_txt[0], &d->bg_txt[1], &d->bg_txt[2], nullptr};
      cdp_fld_draw_all(ctx, ctx->msg, &d->nbg, s, nullptr, CDP_FLD_NONE);
    }
    // The background has just painted over the bars and the scale. At other times the chart's own
    // events redraw them.
    scroll_bars(ctx, d);
    scale(ctx, d);
  }
  draw_header(ctx, d);
  draw_chrt_wnd(ctx, d);
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Keys and the fit wait for the lookup, since both need the chart number. Scale and bars wait
// until the chart is drawn. A restart only redraws the header and the window.
void chart_event(cdp_ctx* ctx, tab_data* d, uint16_t op) {
  draw_header(ctx, d);
  draw_chrt_wnd(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (op == CDP_CHT_EV_LOOKED_UP) {
    option_keys(ctx, d);
    fit_if_pending(ctx, d);
  } else if (op == CDP_CHT_EV_DRAWN) {
    scale(ctx, d);
    scroll_bars(ctx, d);
  }
}

// ---- the flight-plan chart ----

void confirm_fpl_chart(cdp_ctx* ctx, tab_data* d) {
  member_state& m = st(d);
  NAV_state_type nav{};
  NAV_get_state(&nav);
  const uint8_t mode = NAV_get_mode();
  char name[NAME_LEN];
  rte_name(d->member, name);
  // This procedure at this airport has already been dealt with. The state is tested too, because
  // view_fpl_chart can ask for a new confirmation.
  if (strcmp(m.cnf_name, name) == 0 && m.cnf_apt == d->v.apt && m.list_state != CDP_APT_LIST_NOT_DONE) return;
  if (nav.rte_state == NAV_STATE_ACTV && mode != NAV_MODE_1) return;
  if (d->v.count <= 0) return;   // no list to open
  // Set before the key is sent: list_cancel and chart_chosen use this state to tell a list opened
  // by the page from one opened by the pilot.
  m.list_state = CDP_APT_LIST_OPENED;
  // The key below acts on the selected field, so the list must be selected before it is sent.
  ctx->cur->fld_sel = list_fld(d);
  // One step of the inner knob on the list opens it.
  cdp_msg k;
  memset(&k, 0, sizeof k);
  k.op = CDP_OP_KEY;
  // The key message holds the step count first and the key code after it, each 16 bits wide.
  const uint16_t one = 1, code = KEY_INNER;
  memcpy(k.data, &one, sizeof one);
  memcpy(k.data + 2, &code, sizeof code);
  cdp_main_send_msg(ctx, &k, 20);
}

// idx is the chart confirmed, while v.index is the one on screen. They can differ on a cancel,
// which confirms the flight plan's chart without changing the one shown. The name and airport are
// stored so that the list does not open again for them.
void record_confirmation(tab_data* d, int16_t idx) {
  member_state& m = st(d);
  m.list_state = CDP_APT_LIST_CONFIRMED;
  m.cnf_idx = idx;
  m.shown_idx = d->v.index;
  rte_name(d->member, m.cnf_name);
  m.cnf_apt = d->v.apt;
}

void view_fpl_chart(cdp_ctx* ctx, tab_data* d) {
  member_state& m = st(d);
  const uint32_t ra = rte_apt(d->member);
  if (ra != CDP_APT_NONE) {
    d->v.apt = ra;
    // A stacked page shows the plan's airport without changing the selection that the root pages
    // share.
    if (!d->v.stacked) {
      m.last_apt = ra;
      cdp_apt_set_sel_wpt(0, ra);
    }
    m.cur_option = CDP_APT_OPT_ALL;
    cdp_skey_set_sel(ctx, ROW_ALL, 1);
    chart_list(ctx, d);
    char name[NAME_LEN];
    rte_name(d->member, name);
    // Another name or airport asks for a new confirmation, except while the list is already open
    // for one.
    if ((strcmp(m.cnf_name, name) != 0 || m.cnf_apt != d->v.apt) && m.list_state != CDP_APT_LIST_OPENED)
      m.list_state = CDP_APT_LIST_NOT_DONE;
    d->v.index = m.cnf_idx;
    // The confirmed chart is kept only if it is also the one last shown on this tab. Otherwise the
    // chart is looked up again from the plan's procedure; at start-up cnf_idx is -1, so the lookup
    // is what happens first.
    if (!(m.list_state == CDP_APT_LIST_CONFIRMED && tab_mem_byte(d->member) == m.cnf_idx)) {
      m.fit_pending = 1;
      d->v.index = fpl_chart_idx(d);
    }
    // The confirmed index may come from a longer list, so it is checked against the present count.
    if (d->v.index < 0 || d->v.index >= d->v.count) d->v.index = 0;
    d->chrt_idx = static_cast<uint16_t>(d->v.index);
    tab_mem_byte(d->member) = static_cast<uint8_t>(d->v.index);
    proc_follows_chart(d);
    // Zoom and pan survive when the same chart at the same airport is viewed again; another one
    // starts from a reset view.
    if (d->v.apt != m.shown_apt || d->v.index != m.shown_idx) {
      m.shown_apt = d->v.apt;
      m.shown_idx = d->v.index;
      reset_view(d);
    }
    // Comes after the possible reset, which has already written its values to the memory read
    // here.
    take_mem(d);
    draw_chart(ctx, d, 1);
    fit_if_pending(ctx, d);
    d->full_redraw = 1;
    post_updt(ctx);
  }
  // Also reached when the plan has no airport of this kind; the checks inside decide whether the
  // list opens.
  confirm_fpl_chart(ctx, d);
}

// ---- actions ----


void to_tab(cdp_ctx* ctx, tab_data* d, uint8_t tab) {
  // The weather and information tabs take the plain airport hand-over, and the chart tabs take the
  // chart one.
  const uint16_t op =
      tab == CDP_APT_TAB_WX || tab == CDP_APT_TAB_INFO ? uint16_t{CDP_OP_APT_HAND_OVER} : uint16_t{CDP_OP_CHRT_HAND_OVER};
  cdp_apt_switch(ctx, CDP_APT_VIEW_CHRT, tab, op, d->v.apt, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void chart_mode_off(cdp_ctx* ctx, tab_data* d) {
  cdp_apt_switch(ctx, mb(d).view, 0, CDP_OP_CHRT_HAND_OVER, d->v.apt, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void notam_rqst(cdp_ctx* ctx, tab_data* d) { cdp_apt_chrt_tab_notam(ctx, d->v.apt); }

// row becomes the option as it stands, so it must be one of the section rows. Zoom and pan start
// over because they belonged to the section shown before.
void select_option(cdp_ctx* ctx, tab_data* d, uint8_t row) {
  d->full_redraw = 1;
  d->v.zoom = 1.0;
  d->v.pan_x = d->v.pan_y = 0;
  st(d).cur_option = row;
  store_mem(d);
  draw_chart(ctx, d, 0);
}

void fit_width(cdp_ctx* ctx, tab_data* d) {
  const cht_chrt_ent* r = sel_rec(d);
  // The width zoom is worked out from the looked-up chart, so nothing happens before the chart has
  // a number.
  if (!r || chart_number(d) < 1) return;
  const cht_chrt_hdr h = hdr_of(d, cdp_apt_chrt_section(st(d).cur_option));
  d->v.zoom = cdp_apt_chrt_tab_width_zoom(&h, d->v.zoom, d->v.lay.wnd_w);
  d->v.pan_x = d->v.pan_y = 0;
  store_mem(d);
  d->full_redraw = 1;
  draw_chart(ctx, d, 0);
}

void load_proc(cdp_ctx* ctx, tab_data* d) {
  // Set first so that the early returns below also leave the key or menu item handled.
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (!valid_apt(d->v.apt, nullptr)) return;
  char names[CHT_IDENT_MAX][CHT_IDENT_LEN + 1];
  const int32_t n = chart_procs(d, d->v.index, names);
  if (n <= 0) return;
  uint8_t idx = 0;
  if (d->member == CDP_APT_PROC_APPR) {
    for (int32_t k = 0; k < n; ++k) {
      // Starts as not found, so a lookup that writes nothing is passed over. The first name with a
      // usable index ends the loop.
      uint8_t a = ADB_APPR_IDX_NOT_FOUND, seg = 0, entry = 0;
      adb_appr_get_idx_pair(d->v.apt, names[k], "", "", &a, &seg, &entry);
      if (a != ADB_APPR_IDX_NOT_FOUND && a != ADB_APPR_IDX_NONE) {
        idx = a;
        break;
      }
    }
  } else {
    // Arrivals and departures are found by comparing the chart's names with the database, as for
    // the procedure selection.
    const int32_t j = chart_db_proc(d, d->v.index);
    if (j >= 0) idx = static_cast<uint8_t>(j);
  }
  const cdp_proc_load_msg m = {CDP_OP_PROC_LOAD, 0, 0, idx, mb(d).trans, 0, 0, d->v.apt, 0};
  cdp_main_send_msg(ctx, &m, sizeof m);
  const cdp_page_hndlr page = d->member == CDP_APT_PROC_APPR   ? cdp_pg_appr
                              : d->member == CDP_APT_PROC_ARVL ? cdp_pg_arvl
                                                               : cdp_pg_dprt;
  cdp_main_goto_page(ctx, MOVE_PROC_PAGE, page, 0);
}

void show_apt(cdp_ctx* ctx, tab_data* d, uint32_t apt) {
  // Stops here if the airport is not taken, leaving the present chart and view as they are.
  if (!cdp_apt_chrt_tab_take_apt(ctx, apt, &d->v.apt)) return;
  reset_view(d);
  mark_option(ctx, d);
  d->v.index = 0x7FFF;   // the list takes the flight-plan chart
  chart_list(ctx, d);
  d->v.index = fpl_chart_idx(d);
  d->chrt_idx = static_cast<uint16_t>(d->v.index);
  draw_chart(ctx, d, 1);
  // The list opens for confirmation only when the airport shown is the one that the plan's
  // procedure belongs to.
  if (rte_apt(d->member) == apt) confirm_fpl_chart(ctx, d);
  d->full_redraw = 1;
}

// Works out afresh which items can be chosen: 0 needs a route airport, 1 a chart found by the
// chart task, 3 a default airport, 7 a nonzero mask, 8 notes for the airport and 11 a stacked
// page. It runs at open and on the menu key, so the flags match the airport shown.
void menu_flags(tab_data* d) {
  uint8_t* f = d->menu_flags;
  for (uint32_t i = 0; i < MENU_ITEMS; ++i) f[i] = FLAG_SEL;
  if (!has_notams(d->v.apt)) f[8] = FLAG_SHOWN;
  if (!d->v.stacked) f[11] = 0;
  if (iop_get_wyk12_dest_mask() == 0) f[7] = 0;
  if (d->v.index >= d->v.count) d->v.index = fpl_chart_idx(d);
  char id[CHT_APT_IDENT + 1];
  const cht_chrt_ent* r = sel_rec(d);
  const bool loadable = d->v.count > 0 && r && valid_apt(d->v.apt, id) && cht_intf_find_chrt(id, mb(d).kind, r) != 0;
  f[1] = loadable ? FLAG_SEL : FLAG_SHOWN;
  if (rte_apt(d->member) == CDP_APT_NONE) f[0] = FLAG_SHOWN;
  if (adb_wpt_get_cls(cdp_apt_get_dflt_apt()) != ADB_CLS_APT) f[3] = FLAG_SHOWN;
}

void menu(cdp_ctx* ctx, tab_data* d) {
  uint16_t item = 0xFFFF;
  memcpy(&item, ctx->msg->data, sizeof item);
  // A refused item becomes 0xFFFF and falls into the default case, so it changes nothing but still
  // counts as handled.
  if (item < MENU_ITEMS && d->menu_flags[item] != FLAG_SEL) item = 0xFFFF;   // not offered
  d->cht.view_mode = cdp_apt_chrt_section(st(d).cur_option);
  bool follow = true;
  switch (item) {
    case 0: view_fpl_chart(ctx, d); follow = false; break;
    case 1: return load_proc(ctx, d);
    case 2: {
      // Shows the flight plan's origin, or the nearest airport when the plan has none.
      const uint32_t orig = udb_intf_get_rte_orig(0);
      show_apt(ctx, d, orig != CDP_APT_NONE ? orig : prx_intf_get_nrst_wpt(0));
      break;
    }
    case 3: show_apt(ctx, d, cdp_apt_get_dflt_apt()); break;
    case 4: return to_tab(ctx, d, CDP_APT_TAB_INFO);
    case 5: return to_tab(ctx, d, mb(d).other_tabs[0]);
    case 6: return to_tab(ctx, d, mb(d).other_tabs[1]);
    case 7: return to_tab(ctx, d, CDP_APT_TAB_WX);
    case 8: return notam_rqst(ctx, d);
    case 9: return chart_mode_off(ctx, d);
    case 10: cdp_main_goto_page(ctx, MOVE_ON_TOP, cdp_pg_chart_setup_hndlr, 0); break;
    case 11:
      if (d->v.stacked) return cdp_apt_chrt_tab_close(ctx);
      break;
    default: follow = false; break;
  }
  // Items 2 and 3 can bring up another chart, which the procedure selection then follows. Item 0
  // does this inside view_fpl_chart.
  if (follow && (item == 2 || item == 3)) proc_follows_chart(d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void skey(cdp_ctx* ctx, tab_data* d) {
  const uint8_t row = ctx->msg->data[0];
  const uint8_t own = mb(d).own_row;
  if (cdp_apt_chrt_tab_skey_inert(ctx, row, own)) return;
  switch (row) {
    case ROW_OPT: option_keys(ctx, d); break;
    case ROW_CHRT: return chart_mode_off(ctx, d);
    case ROW_INFO: return to_tab(ctx, d, CDP_APT_TAB_INFO);
    case ROW_WX: return to_tab(ctx, d, CDP_APT_TAB_WX);
    case ROW_DP:
    case ROW_STAR:
    case ROW_APR:
      // The member's own key is already in force, so it only counts as handled.
      if (row != own)
        return to_tab(ctx, d, row == ROW_DP ? CDP_APT_TAB_DP : row == ROW_STAR ? CDP_APT_TAB_STAR : CDP_APT_TAB_APR);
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
      // v.full must change before layout_switch, which reads the new value.
      d->v.full = cdp_apt_chrt_toggle_full(d->v.full);
      layout_switch(ctx, d);
      break;
    // An unknown key returns without being marked as handled.
    default: return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// A key is offered in turn to the closing rule, the chart window, the fields and the direct-to
// page. Each later step runs only while the key is still undelivered.
void keys(cdp_ctx* ctx, tab_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  // Refreshed before the key goes further, so that a menu opened by it starts with current flags.
  if (code == KEY_MENU) menu_flags(d);
  // The inner knob saves the index when the list is about to open, else it closes as the outer.
  const bool on_list = code == KEY_INNER && p->fld_sel == list_fld(d);
  if (cdp_apt_chrt_tab_key_closes(ctx, code, d->v.stacked, on_list)) return;
  if (on_list) d->before_list = d->v.index;
  if (cdp_apt_chrt_tab_chart_key(ctx, code, d->v.count, &d->chl, &d->cht, &d->v.zoom, &d->v.pan_x, &d->v.pan_y)) {
    // The chart key has changed zoom or pan, so the memory, the bars and the scale have to follow.
    store_mem(d);
    scroll_bars(ctx, d);
    scale(ctx, d);
  }
  if (ctx->dspch_state == CDP_DSPCH_DELIVER) ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (code == KEY_DRCT && ctx->dspch_state == CDP_DSPCH_DELIVER) {
    cdp_pg_direct_to_open(ctx, d->v.apt, 255, 255);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  }
}

void list_cancel(cdp_ctx* ctx, tab_data* d) {
  // The page opened this list itself, so a cancel accepts the flight plan's chart. Clearing the
  // selected field also keeps the branch below from running.
  if (st(d).list_state == CDP_APT_LIST_OPENED) {
    record_confirmation(d, fpl_chart_idx(d));
    ctx->cur->fld_sel = CDP_FLD_NONE;
  }
  if (ctx->cur->fld_sel == list_fld(d)) {
    // A list opened by the pilot goes back to the index saved when the knob opened it.
    d->v.index = d->before_list;
    d->chrt_idx = static_cast<uint16_t>(d->v.index);
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void chart_chosen(cdp_ctx* ctx, tab_data* d) {
  cdp_page_inst* p = ctx->cur;
  // The field handles the message first; the choice is taken only if the list is still the
  // selected field afterwards.
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (p->fld_sel != list_fld(d)) return;
  uint16_t chosen = d->chrt_idx;
  memcpy(&chosen, ctx->msg->data + 2, sizeof chosen);
  const int16_t before = d->before_list;
  // The unsigned comparison sends an index past the end to the first chart: 70 in a list of 12
  // becomes 0.
  const int16_t idx = static_cast<int16_t>(chosen < static_cast<uint16_t>(d->v.count) ? chosen : 0);
  d->v.index = idx;
  d->chrt_idx = static_cast<uint16_t>(idx);
  if (st(d).list_state == CDP_APT_LIST_OPENED) {
    record_confirmation(d, idx);
    p->fld_sel = CDP_FLD_NONE;
  }
  // The same chart was chosen, so its zoom, pan and section are kept. A confirmation has already
  // been recorded above.
  if (before == idx) return;
  reset_view(d);
  mark_option(ctx, d);
  d->full_redraw = 1;
  post_updt(ctx);
  tab_mem_byte(d->member) = static_cast<uint8_t>(idx);
  draw_chart(ctx, d, 1);
  proc_follows_chart(d);
}

void apt_changed(cdp_ctx* ctx, tab_data* d, uint16_t op) {
  cdp_page_inst* p = ctx->cur;
  cdp_apt_set_sel_wpt(0, d->v.apt);
  cdp_apt_clr_sel_wpt();
  mark_option(ctx, d);
  // Compared with the airport last shown, so an entry of the same one keeps the chart and its
  // view.
  if (d->v.apt != st(d).last_apt) {
    reset_view(d);
    d->v.index = 0x7FFF;   // the list takes the flight-plan chart
  }
  chart_list(ctx, d);
  draw_chart(ctx, d, 1);
  proc_follows_chart(d);
  d->full_redraw = 1;
  // An airport chosen by hand ends the following of the nearest one, which open_apt would
  // otherwise apply at the next open.
  cdp_apt_grp_state.follow_nrst = 0;
  // After an entry the cursor moves on to the chart list. Without charts it rests on the city in
  // the normal layout and stays where it was in full screen.
  if (op == CDP_WPT_EV_ENTERED || op == OP_NEW_APT) {
    if (d->v.full) {
      if (d->v.count > 0) p->fld_sel = FLD_LIST_FULL;
    } else {
      p->fld_sel = FLD_CITY;
      if (d->v.count > 0) p->fld_sel = FLD_LIST;
    }
  }
  // Stored only after the comparison above has used the old value.
  st(d).last_apt = d->v.apt;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void apt_hand_over(cdp_ctx* ctx, tab_data* d) {
  cdp_apt_hand_over_msg m;
  // Copied out of the message so that its fields are read from a properly aligned structure.
  memcpy(&m, ctx->msg, sizeof m);
  d->prev_apt = d->v.apt;
  d->prev_fld = ctx->cur->fld_sel;
  if (adb_wpt_get_cls(m.apt) == ADB_CLS_APT)
    d->v.apt = m.apt;
  else
    UTL_rpt_err(SRC, __LINE__, 0, "airport hand-over without an airport");   // the shown airport stays
  d->rtn = m.rtn;
  ctx->cur->fld_sel = CDP_FLD_NONE;
  ctx->cur->crsr = CDP_APT_CRSR_OFF;
  // The flight plan's airport, if there is one, replaces the airport handed over; otherwise the
  // present index and view remain.
  view_fpl_chart(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void chrt_hand_over(cdp_ctx* ctx, tab_data* d) {
  chrt_hand_over_msg m{};
  memcpy(&m, ctx->msg, sizeof m);
  d->prev_apt = d->v.apt;
  d->prev_fld = ctx->cur->fld_sel;
  const uint32_t old = d->v.apt;
  if (adb_wpt_get_cls(m.apt) == ADB_CLS_APT)
    d->v.apt = m.apt;
  else
    UTL_rpt_err(SRC, __LINE__, 0, "chart hand-over without an airport");
  member_state& s = st(d);
  if (d->member == CDP_APT_PROC_APPR && d->v.apt != old) {
    // The marker for no charts makes chart_list choose the whole chart again for the new airport.
    s.cur_option = CDP_APT_OPT_NONE;
    s.zoom[d->kind] = 1.0;
    s.pan_x[d->kind] = s.pan_y[d->kind] = 0;
  }
  ctx->cur->fld_sel = CDP_FLD_NONE;
  ctx->cur->crsr = CDP_APT_CRSR_OFF;
  chart_list(ctx, d);
  if (d->member == CDP_APT_PROC_APPR && m.op == CDP_OP_APPR_CHRT_HAND_OVER) {
    char name[NAME_LEN], chart[CHT_NAME_LEN];
    // m.appr is a database index, so it is turned into a name, then into a chart name, and that is
    // looked up in the list. With approach 4 shown on chart 2 the index becomes 2.
    db_name(d->member, d->v.apt, m.appr, name);
    proc_chart(d, name, chart);
    if (d->v.count > 0) {
      // The approach number serves as a provisional index when no chart matches by name; the check
      // below sets it to 0 if the list is shorter.
      d->v.index = m.appr;
      const int16_t i = chart_named(d, chart);
      if (i >= 0) {
        if (i != m.appr) {
          cdp_skey_set_state(ctx, ROW_ALL, 1);
          reset_view(d);
        }
        d->v.index = i;
      }
      if (d->v.index >= d->v.count) d->v.index = 0;
    }
  }
  if (d->v.index >= d->v.count) d->v.index = 0;
  d->chrt_idx = static_cast<uint16_t>(d->v.index);
  // Read from the memory and not from the view, because both the reset above and the change of
  // airport have written there.
  d->v.zoom = s.zoom[d->kind] > 0.0 ? s.zoom[d->kind] : 1.0;
  d->v.pan_x = s.pan_x[d->kind];
  d->v.pan_y = s.pan_y[d->kind];
  draw_chart(ctx, d, 1);
  proc_follows_chart(d);
  d->full_redraw = 1;
  post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void uncover(cdp_ctx* ctx, tab_data* d) {
  member_state& m = st(d);
  // A stacked page of the same member shares cur_option and may have changed it, so this
  // instance's own option is brought back.
  m.cur_option = m.option[d->kind];
  const uint32_t cur = cdp_apt_get_sel_wpt(0);
  // Takes over an airport selected on the page that was on top. A stacked page keeps its own, and
  // a closed waypoint selection is left out here.
  if (!d->v.stacked && cur != d->v.apt && cur != CDP_APT_NONE && !wpt_sel_closed(ctx->msg)) {
    cdp_fld_utl_set_crsr(ctx, 1);
    d->v.apt = cur;
    m.last_apt = cur;
    cdp_apt_clr_sel_wpt();
    d->v.index = 0;
    chart_list(ctx, d);
    ctx->cur->fld_sel = CDP_FLD_NONE;
    draw_chart(ctx, d, 1);
  }
  if (d->v.count > 0) draw_chart(ctx, d, 0);
  if (d->v.full) cdp_skey_set_sel(ctx, ROW_FULL, 1);
  d->full_redraw = 1;
  // Ends with the message marked for delivery, unlike most handlers of this tab.
  ctx->dspch_state = CDP_DSPCH_DELIVER;
}

void settings(cdp_ctx* ctx, tab_data* d) {
  // The old values are kept so that the chart is shown again only for a real change.
  const uint8_t was_day = st(d).day;
  const uint16_t was_thrsh = d->thrsh;
  uint8_t full = d->v.full;
  const uint8_t dflt = 0;
  REG_read_or_dflt(TAG_FULL, &full, sizeof full, &dflt);
  // Brought to 0 or 1 because it is compared with v.full: a stored 2 would otherwise count as a
  // change each time.
  full = full ? 1 : 0;
  const uint16_t dflt_thrsh = 0;
  REG_read_or_dflt(TAG_THRSH, &d->thrsh, sizeof d->thrsh, &dflt_thrsh);
  const uint8_t day = st(d).day = cdp_apt_chrt_day_flag();
  if (full != d->v.full) {
    d->v.full = full;
    // This also shows the chart with the new day setting, so the other branch need not run as
    // well.
    layout_switch(ctx, d);
  } else if (day != was_day || d->thrsh != was_thrsh) {
    draw_chart(ctx, d, 0);
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- open ----

// The frame's softkeys with the member's own key selected.
void skeys(cdp_ctx* ctx, tab_data* d) { cdp_apt_chrt_tab_skeys(ctx, mb(d).own_row, false, d->v.full, d->v.stacked); }

// The airport shown at open; *changed when it is not the last one shown.
uint32_t open_apt(tab_data* d, bool* changed) {
  cdp_apt_grp_state_t& g = cdp_apt_grp_state;
  member_state& m = st(d);
  *changed = false;
  if (cdp_apt_get_sel_wpt(0) != m.last_apt) {
    reset_view(d);
    *changed = true;
  }
  uint32_t apt = CDP_APT_NONE;
  bool shown = false;
  // The nearest airport is followed unless the tab was reopened by a switch between tabs, in which
  // case the selected airport stays.
  if (g.follow_nrst && !g.reopen_by_switch) {
    const uint32_t n = prx_intf_get_nrst_wpt(0);
    if (n != cdp_apt_get_sel_wpt(0)) {
      reset_view(d);
      *changed = true;
    }
    if (n != CDP_APT_NONE) {
      cdp_apt_set_sel_wpt(0, n);
      apt = n;
      shown = true;
    }
  }
  if (!shown) apt = cdp_apt_get_sel_wpt(0);
  // Holds for one open only.
  g.reopen_by_switch = 0;
  apt = cdp_apt_chrt_tab_apt_or_dflt(apt);
  // Stored after the comparison at the top, so that the next open compares with the airport really
  // shown.
  m.last_apt = apt;
  return apt;
}

void open(cdp_ctx* ctx, uint8_t member) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t s = size_of();
  auto* d = static_cast<tab_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tab_data), 4));
  if (!d) return;
  // Zeroing makes the pointers null and the counts 0, which sel_rec and chart_list test before the
  // pools are allocated.
  memset(d, 0, sizeof *d);
  d->magic = TAB_MAGIC;
  d->member = d->v.member = member;
  uint8_t strip = 0;
  sys_usr_ftr_get(FTR_STRIP, &strip);
  d->v.strip = strip ? 1 : 0;
  uint8_t full = 0;
  const uint8_t dflt_full = 0;
  REG_read_or_dflt(TAG_FULL, &full, sizeof full, &dflt_full);
  d->v.full = full ? 1 : 0;
  // A page with another one below it is stacked. This selects the memory slot and whether BACK and
  // the close item work.
  d->v.stacked = p->below ? 1 : 0;
  d->kind = d->v.stacked;
  cdp_page_list_set_title(p, TITLE_WPT, mb(d).title);
  memcpy(d->menu_txt, mb(d).menu_txt, sizeof d->menu_txt);
  d->menu = {d->menu_txt, 0, d->menu_flags, MENU_ITEMS, {0, 0}};
  p->menu_def = &d->menu;
  cdp_cnvs_utl_set_page_wnd(ctx, LAY[s].x, LAY[s].y, LAY[s].w, LAY[s].h, CDP_WND_SCREEN_BM);
  // The order is fixed: build makes the descriptors, apply_layout places them and reg_fields
  // registers the finished list.
  build(d, s);
  apply_layout(d);
  reg_fields(ctx, d);
  p->fld_sel = CDP_FLD_NONE;
  member_state& m = st(d);
  for (uint32_t k = 0; k < KINDS; ++k)
    if (!(m.zoom[k] > 0.0)) m.zoom[k] = 1.0;   // a zoom of 0 or less is 1.0
  bool changed = false;
  // Runs before take_mem below, since a changed airport resets the stored view that take_mem then
  // reads.
  d->v.apt = open_apt(d, &changed);
  // Both pools are needed before chart_list, which writes records into one and item texts into the
  // other.
  d->recs = static_cast<cht_chrt_ent*>(cdp_mem_alloc(ctx, sizeof(cht_chrt_ent) * CHT_LIST_MAX));
  d->titles = static_cast<char(*)[CDP_APT_CHRT_TITLE_LEN]>(cdp_mem_alloc(ctx, CDP_APT_CHRT_TITLE_LEN * CHT_LIST_MAX));
  if (!d->recs || !d->titles) {
    UTL_rpt_err(SRC, __LINE__, 0, "no memory for the chart list");
    return;
  }
  memset(d->recs, 0, sizeof(cht_chrt_ent) * CHT_LIST_MAX);
  memset(d->titles, 0, CDP_APT_CHRT_TITLE_LEN * CHT_LIST_MAX);
  d->items[0] = d->titles[0];
  // Must come before the first draw_chart, which writes to this state and shows through it.
  cdp_fld_cht_init(&d->cht, cdp_main_page_ref(p));
  d->bg_txt[0] = TXT_APT;
  d->bg_txt[1] = mb(d).box_lbl;
  d->bg_txt[2] = TXT_SCALE;
  d->full_txt[0] = TXT_APT;
  d->full_txt[1] = mb(d).box_lbl;
  d->scale_st.pixels = static_cast<int16_t>(cdp_apt_chrt_two_inch());
  d->scale_st.extent = -1.0;
  take_mem(d);
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  draw_header(ctx, d);
  draw_chrt_wnd(ctx, d);
  skeys(ctx, d);
  const uint16_t dflt_thrsh = 0;
  REG_read_or_dflt(TAG_THRSH, &d->thrsh, sizeof d->thrsh, &dflt_thrsh);
  m.day = cdp_apt_chrt_day_flag();
  d->v.index = 0;
  chart_list(ctx, d);
  uint8_t& chgd = chgd_flag(member);
  // After a changed procedure or airport the chart comes from the procedure selection. Otherwise
  // the tab returns to the chart it showed last.
  if (chgd || changed) {
    chgd = 0;
    chart_of_selection(ctx, d);
  } else {
    d->v.index = tab_mem_byte(member);
  }
  if (d->v.count <= 0 || d->v.index >= d->v.count) d->v.index = 0;
  d->chrt_idx = static_cast<uint16_t>(d->v.index);
  // A stacked page does not show its chart here; the hand-over handlers do so when their message
  // arrives.
  if (!d->v.stacked) {
    draw_chart(ctx, d, 1);
    fit_if_pending(ctx, d);
  }
  menu_flags(d);
  post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Resets the member's static state. The airports become none and the indexes -1, which match no
// real chart, so the first view of the flight plan's chart starts from a reset view. The changed
// flag makes the first open read the procedure selection.
void start_up(uint8_t member) {
  member_state& m = g_st[member];
  memset(&m, 0, sizeof m);
  for (uint32_t k = 0; k < KINDS; ++k) {
    m.zoom[k] = 1.0;
    m.option[k] = CDP_APT_OPT_ALL;
  }
  m.cur_option = CDP_APT_OPT_NONE;
  tab_mem_byte(member) = 0;
  m.last_apt = m.cnf_apt = m.shown_apt = CDP_APT_NONE;
  m.cnf_idx = m.shown_idx = -1;
  m.list_state = CDP_APT_LIST_NOT_DONE;
  chgd_flag(member) = 1;
}

void handle(cdp_ctx* ctx, uint8_t member) {
  if (!ctx || !ctx->msg) return;
  const uint16_t op = ctx->msg->op;
  // Comes before the page check because start-up needs no current page.
  if (op == CDP_OP_INIT_CALL) return start_up(member);
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) return open(ctx, member);
  tab_data* d = data_of(ctx->cur);
  // Rejects a page whose data belongs to another tab or to another member of this pattern.
  if (!d || d->member != member) return;
  switch (op) {
    case CDP_CHT_EV_DRAWN:
    case CDP_CHT_EV_LOOKED_UP:
    case CDP_CHT_EV_RESTART: chart_event(ctx, d, op); break;
    // A draw only asks for an update; the drawing itself is done by the update message.
    case CDP_OP_DRAW: cdp_pg_rqst_updt(ctx); break;
    case CDP_WPT_EV_CANCELLED:
    case CDP_WPT_EV_CHANGED:
    case CDP_WPT_EV_ENTERED:
    case OP_NEW_APT: apt_changed(ctx, d, op); break;
    case CDP_OP_KEY: keys(ctx, d); break;
    case OP_LIST_CANCEL: list_cancel(ctx, d); break;
    case OP_LIST_CHOICE: chart_chosen(ctx, d); break;
    case OP_MENU: menu(ctx, d); break;
    case CDP_OP_UNCOVERED: uncover(ctx, d); break;
    case OP_SKEY: skey(ctx, d); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_APT_HAND_OVER: apt_hand_over(ctx, d); break;
    case CDP_OP_CHRT_HAND_OVER:
      chrt_hand_over(ctx, d);
      break;
    case CDP_OP_APPR_CHRT_HAND_OVER:
      // The hand-over with an approach index means nothing to the other two members, so they leave
      // it undelivered.
      if (member == CDP_APT_PROC_APPR) chrt_hand_over(ctx, d);
      break;
    case OP_SETTINGS: settings(ctx, d); break;
    default: break;
  }
}

}  // namespace

extern "C" void cdp_apt_appr_tab(cdp_ctx* ctx) { handle(ctx, CDP_APT_PROC_APPR); }
extern "C" void cdp_apt_arvl_tab(cdp_ctx* ctx) { handle(ctx, CDP_APT_PROC_ARVL); }
extern "C" void cdp_apt_dprt_tab(cdp_ctx* ctx) { handle(ctx, CDP_APT_PROC_DPRT); }

// Copies the page's view and then overlays the values kept in the member's static state.
// menu_flags points into the page's own data, so it can be used only while that page exists. On
// false, *out is untouched.
extern "C" bool cdp_apt_proc_tab_view_of(const cdp_page_inst* p, cdp_apt_proc_tab_view* out) {
  const tab_data* d = data_of(p);
  if (!d || !out) return false;
  *out = d->v;
  const member_state& m = g_st[d->member];
  out->option = m.cur_option;
  out->list_state = m.list_state;
  out->confirmed_index = m.cnf_idx;
  out->fit_pending = m.fit_pending;
  out->menu_flags = d->menu_flags;
  out->cht_loading = d->cht.sts && d->cht.sts[CDP_CHT_ST_LOADING];
  out->cht_na = d->cht.sts && d->cht.sts[CDP_CHT_ST_NA];
  return true;
}
