// The airport page's WX view, WEATHER INFORMATION: the selected airport's identifier (edited to
// choose another airport), name and city, its symbol and use, a METAR box and a TAF box, each a
// scrolling list of text lines from the data-link weather products, and a map window centred on
// the airport. The texts are fetched at open, on every airport change and on a draw request.
#include <cstring>
#include <initializer_list>

#include "adb_wpt.h"
#include "cdp_apt_wx.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_list.h"
#include "cdp_fld_map.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_wpt.h"
#include "cdp_mfd_pages.h"
#include "cdp_page_list.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_proc_utl.h"
#include "cdp_pg_apt_wx.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cht_intf.h"
#include "iop_wyk12_intf.h"
#include "prx_intf.h"
#include "rte_intf.h"
#include "sys_usr.h"
#include "sys_usr_posn.h"
#include "utl.h"
#include "utl_rpt.h"

namespace {

constexpr const char* SRC = "cdp_pg_apt_wx";
constexpr uint32_t END = CDP_FLD_LIST_END;
constexpr uint32_t WX_MAGIC = 0x56575857;   // "WXWV"
constexpr uint8_t SIZES = 3;
constexpr uint32_t FLDS = 5;
constexpr uint8_t FLD_IDENT = 0;
constexpr uint8_t FLAG_SEL = 3, FLAG_SHOWN = 2, FLAG_HIDDEN = 0;
constexpr uint16_t KEY_DRCT = 28, KEY_MENU = 29, KEY_CLR = 32, KEY_ENT = 33, KEY_JOY_FIRST = 45, KEY_JOY_LAST = 53,
                   KEY_INNER = 56, KEY_OUTER = 57, KEY_RNG = 60;
constexpr uint16_t OP_MENU = 0x804D, OP_SKEY = 0x805D, OP_MAP_EV_A = 0x8005, OP_MAP_EV_B = 0x8006,
                   OP_MAP_EV_C = 0x8048, OP_MAP_EV_D = 0x8049, OP_MAP_EV_E = 0x804A;
constexpr uint16_t TXT_APT = 325, TXT_METAR = 2780, TXT_TAF = 4009, TITLE_ID = 4426;
constexpr uint8_t ROW_CHRT = 50, ROW_INFO = 51, ROW_DP = 52, ROW_STAR = 53, ROW_APR = 54, ROW_WX = 55,
                  ROW_NOTAM = 56, ROW_BACK = 57;
// open() puts each of these soft-key rows in state 2.
constexpr uint8_t STD_ROWS_OFF[] = {10, 12, 14, 16, 15};
constexpr uint8_t CHT_STS_BAD = 5, CHT_STS_ABSENT = 10, CHT_STS_NO_TASK = 13;
constexpr int32_t MOVE_CLOSE = 1;
constexpr uint32_t MENU_ITEMS = 9;
constexpr uint8_t MENU_DPRT = 0, MENU_DEST = 1, MENU_INFO = 2, MENU_DP = 3, MENU_STAR = 4, MENU_APR = 5,
                  MENU_NOTAM = 6, MENU_CHRT = 7, MENU_BACK = 8;
// Indexed by the MENU_ constants above, as the flags are, so a new item needs its place here, in
// those constants and in the switch in menu().
constexpr uint16_t MENU_TXT[MENU_ITEMS] = {4289, 4291, 3780, 3779, 3775, 3774, 4292, 821, 2026};

// Packs x into the low half and y into the high half. The step through uint16_t keeps a negative x
// from spreading its sign bits into y: (-1, 0) gives 0x0000FFFF, and (604, 166) gives 0x00A6025C.
constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

const uint8_t ROW_POS[1] = {0xFF};   // a text row takes no cursor
const uint8_t ROW_MEMBER[1] = {0xFF};

#pragma pack(push, 1)
// One entry of a field list: a descriptor with its packed position right behind it. The lists are
// handed over by address, so their layout in memory matters; padding between entries would shift
// whatever follows, hence the pack(1) around these types.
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
struct row_members {
  rec<line_desc> txt;
  uint32_t end;
};
// The list item is a group whose descriptor points at row_members, so both must live as long as
// the list does; that is why they sit in the page data and not on the stack.
struct row_item_desc {
  rec<cdp_fld_grp_desc> grp;
  uint32_t end;
};
struct bg_list {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_tab_box_desc> box[3];
  rec<cdp_fld_box_desc> frame;
  uint32_t end;
};
// The order of the entries is the field index. It must match the state pointers set in open(),
// FLD_IDENT and the count in FLDS.
struct page_flds {
  rec<cdp_fld_wpt_entry_desc> ident, name, city;
  rec<cdp_fld_list_desc> metar, taf;
  uint32_t end;
};
// Entry order must match the state array in draw_map_list(): airport, airport, map state.
struct map_list {
  rec<cdp_fld_wpt_smbl_desc> smbl;
  rec<cdp_fld_wpt_info_desc> use;
  rec<cdp_fld_map_desc> map;
  uint32_t end;
};
#pragma pack(pop)

// Everything the view keeps between messages, allocated per page in open(). It holds pointers into
// itself (the texts in v, the list rows, the item's members, the menu tables), so it must not be
// copied or moved as a whole.
struct wx_data {
  uint32_t magic;
  cdp_apt_wx_view v;
  // Set at open, on a draw request and when the page is uncovered. The next update paints the
  // background list and clears it, so ordinary updates leave the background alone.
  uint8_t full_redraw;
  cdp_fld_list_state metar_list, taf_list;
  cdp_apt_txt_row metar_row, taf_row;
  char metar[CDP_APT_WX_TEXT], taf[CDP_APT_WX_TEXT], scratch[CDP_APT_WX_TEXT];
  cdp_fld_map_state map;
  uint16_t bg_txt[3];
  // Written by menu_flags() and read again in menu(), where an item whose flag is not FLAG_SEL is
  // ignored.
  uint8_t menu_flags[MENU_ITEMS];
  uint16_t menu_txt[MENU_ITEMS];
  cdp_pg_menu_def menu;
  row_members members;
  alignas(8) row_item_desc item;
  alignas(8) page_flds flds;
  bg_list bg;
  map_list mapl;
};

// Per build: page window, main field code, wrap code, the two lists and the panel.
struct size_lay {
  int16_t x, y, w, h;
  uint32_t code, row_code;
  int16_t row_w;
  int16_t metar_x, metar_y, taf_y;
  uint16_t rows, row_h, list_w;
  int16_t panel_x, panel_w, map_w, map_h;
  int16_t box_y[3], box_h[3];
  int16_t id_y[3];
  int16_t id_w, line_w;
  int16_t smbl_x, smbl_y, use_x, use_y;
};
// Each list has to fit its box: for the first size the METAR rows take 10 * 19 = 190 lines from y
// 166 to 356, inside the box from 152 to 376. Changing rows, row_h or a box means redoing this sum
// for both lists. The text column starts 7 right of the panel edge, 597 + 7 = 604, the same offset
// build() uses for the airport fields.
constexpr size_lay LAY[SIZES] = {
    {151, 0, 873, 686, 0x1026, 0x101026, 250, 604, 166, 414, 10, 19, 257, 597, 270, 588, 686,
     {24, 152, 400}, {104, 224, 224}, {54, 84, 114}, 40, 250, 712, 35, 762, 54},
    {279, 0, 745, 686, 0x0826, 0x100826, 226, 503, 138, 420, 14, 16, 232, 497, 243, 489, 686,
     {20, 120, 402}, {87, 268, 268}, {45, 70, 95}, 36, 225, 600, 26, 645, 45},
    {279, 0, 745, 714, 0x0826, 0x100826, 226, 503, 138, 420, 14, 16, 232, 497, 243, 489, 714,
     {20, 120, 402}, {87, 268, 268}, {45, 70, 95}, 36, 225, 600, 26, 645, 45},
};

// An unknown display size falls back to the first layout, which keeps the index into LAY in range.
uint8_t size_of() {
  const uint8_t s = SYS_get_dspl_size();
  return s < SIZES ? s : 0;
}

// The handler is compared before the data is touched, since another page's data has a different
// layout. The magic word then singles out this view's data from anything else kept under the same
// handler. Messages that arrive without valid data end here with null.
wx_data* data_of(const cdp_page_inst* p) {
  if (!p || !cdp_pg_is(p, cdp_pg_apt_hndlr) || !p->data) return nullptr;
  auto* d = static_cast<wx_data*>(p->data);
  return d->magic == WX_MAGIC ? d : nullptr;
}

void init_row(cdp_apt_txt_row* row) {
  cdp_apt_txt_row_init(row);
  row->pos = ROW_POS;
  row->member = ROW_MEMBER;
  row->grp.pos = reinterpret_cast<const int8_t*>(ROW_POS);
  row->grp.member = ROW_MEMBER;
}

// Row n of the METAR or TAF text; rows outside the text are empty.
uint8_t text_row(cdp_ctx* ctx, void* item, int32_t n, bool taf) {
  auto* row = static_cast<cdp_apt_txt_row*>(item);
  if (!row) return 0;
  // The row is reset and blanked before any check, so each later return of 0 leaves an
  // initialised, empty row rather than the text of the line drawn before it. The text comes from
  // the page in ctx->cur, so this works while the weather page is the current one.
  init_row(row);
  row->text[0] = 0;
  const wx_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!d) return 0;
  const int32_t count = taf ? d->v.taf_lines : d->v.metar_lines;
  // With three lines of text, n from 0 to 2 is served; -1 and 3 give an empty row.
  if (n < 0 || n >= count) return 0;
  return cdp_apt_wx_line(taf ? d->taf : d->metar, n, row) ? 1 : 0;
}
uint8_t metar_row(cdp_ctx* ctx, void* item, int32_t n) { return text_row(ctx, item, n, false); }
uint8_t taf_row(cdp_ctx* ctx, void* item, int32_t n) { return text_row(ctx, item, n, true); }

// Fills in the descriptors for one display size. It must run before the fields are registered and
// before anything is drawn, because both use these structures in place.
void build(wx_data* d, uint8_t s) {
  const size_lay& l = LAY[s];
  const uint32_t c = l.code;
  d->bg.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  for (uint32_t i = 0; i < 3; ++i)
    d->bg.box[i] = {{88, uint16_t(l.panel_w), uint16_t(l.box_h[i]), 0x082F, {}, 0x080F, 18, {}},
                    pos_of(l.panel_x, l.box_y[i])};
  // The frame starts one pixel up and left of the map and is two larger each way, so it surrounds
  // the map: a width of 588 gives a frame of 590 starting at -1.
  d->bg.frame = {{76, int16_t(l.map_w + 2), uint16_t(l.map_h + 2), 0x4000 | 14, {}}, pos_of(-1, -1)};
  d->bg.end = END;
  const int16_t fx = static_cast<int16_t>(l.panel_x + 7);
  d->flds.ident = {{95, c, l.id_w, 4, 0x201, {}}, pos_of(fx, l.id_y[0])};
  d->flds.name = {{95, c, l.line_w, 25, 0x221, {}}, pos_of(fx, l.id_y[1])};
  d->flds.city = {{95, c, l.line_w, 25, 0x241, {}}, pos_of(fx, l.id_y[2])};
  d->members.txt = {{84, l.row_code, l.row_w, 24}, pos_of(0, l.row_h)};
  d->members.end = END;
  d->item = {{{87, &d->members}, pos_of(0, 0)}, END};
  // One descriptor serves both lists; they differ in their fill callback and their y position.
  cdp_fld_list_desc ld{};
  ld.type = 100;
  ld.opts = CDP_LIST_BAR_NEEDED | 1;   // an unneeded bar's area takes the box's fill (palette 1)
  ld.item_size = sizeof(cdp_apt_txt_row);
  ld.item = &d->item;
  ld.rows = l.rows;
  ld.row_h = l.row_h;
  ld.fill = metar_row;
  d->flds.metar = {ld, pos_of(l.metar_x, l.metar_y)};
  ld.fill = taf_row;
  d->flds.taf = {ld, pos_of(l.metar_x, l.taf_y)};
  d->flds.end = END;
  d->mapl.smbl = {{96, 1, {}}, pos_of(l.smbl_x, l.smbl_y)};
  d->mapl.use = {{94, c, 0, {}}, pos_of(l.use_x, l.use_y)};
  d->mapl.map = {{67, l.map_w, l.map_h, 0, 0, {}}, pos_of(0, 0)};
  d->mapl.end = END;
}

// Asks for a redraw through the update op instead of drawing on the spot, so the painting order
// stays in update().
void post_updt(cdp_ctx* ctx) { cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE); }

void draw_map_list(cdp_ctx* ctx, wx_data* d) {
  void* st[3] = {&d->v.apt, &d->v.apt, &d->map};
  cdp_fld_draw_all(ctx, ctx->msg, &d->mapl, st, nullptr, CDP_FLD_NONE);
}

void draw_flds(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

// Passes the current message to the map field and returns the field's answer as the new dispatch
// state.
uint8_t run_map(cdp_ctx* ctx, wx_data* d) {
  return static_cast<uint8_t>(cdp_fld_utl_call_fld(ctx, ctx->msg, &d->mapl.map, &d->map));
}

void fetch(wx_data* d) {
  cdp_apt_wx_fetch(d->v.apt, d->metar, &d->v.metar_lines, d->taf, &d->v.taf_lines, d->scratch);
  d->metar_list.count = static_cast<uint16_t>(d->v.metar_lines);
  d->taf_list.count = static_cast<uint16_t>(d->v.taf_lines);
  // A list whose cursor row the new text no longer has starts again at its top.
  for (cdp_fld_list_state* l : {&d->metar_list, &d->taf_list})
    if (l->crsr >= static_cast<int16_t>(l->count)) l->crsr = l->first = 0;
}

// The common tail of an airport change: v.apt must already hold the new airport, as the texts and
// the map centre are both taken from it.
void refresh(cdp_ctx* ctx, wx_data* d) {
  // For an entered airport, apt_changed() has called cdp_apt_clr_sel_wpt() just before, so the
  // selection is stored once more after that call.
  if (ctx->msg && ctx->msg->op == CDP_WPT_EV_ENTERED) cdp_apt_set_sel_wpt(0, d->v.apt);
  fetch(d);
  cdp_fld_map_set_apt(ctx, &d->map, d->v.apt, 0xFF);
  post_updt(ctx);
}

bool has_notams(uint32_t apt) {
  if (apt == CDP_APT_NONE) return false;
  adb_apt_info a;
  adb_apt_get_info(apt, &a);
  char id[CDP_APT_NOTAM_ID_SIZE] = {};
  // The identifier may fill its array with no terminator, so it is first copied into a zeroed
  // buffer one byte longer and then cut to the size the notes lookup takes.
  char src[sizeof a.ident + 1] = {};
  memcpy(src, a.ident, sizeof a.ident);
  UTL_strncpy(id, src, sizeof id);
  id[sizeof id - 1] = 0;
  return cht_intf_get_notes(id, nullptr) >= 1;
}

// Rebuilds the flags from scratch, starting with each item selectable and then taking items away,
// so nothing is left over from an earlier airport or database status.
void menu_flags(wx_data* d) {
  uint8_t* f = d->menu_flags;
  for (uint32_t i = 0; i < MENU_ITEMS; ++i) f[i] = FLAG_SEL;
  const uint32_t dest = cdp_apt_get_dflt_apt();
  if (adb_wpt_get_cls(dest) != ADB_CLS_APT) f[MENU_DEST] = FLAG_SHOWN;
  if (!d->v.charts) {
    f[MENU_NOTAM] = f[MENU_CHRT] = FLAG_HIDDEN;
  } else {
    const uint8_t s = cht_intf_get_db_sts();
    // This test has to come first, because 13 is also above CHT_STS_BAD: status 13 hides both
    // items, while 6, for example, shows them without letting them be chosen. Status 0 to 5 goes
    // on to the checks for the airport itself.
    if (s == CHT_STS_NO_TASK) {
      f[MENU_NOTAM] = f[MENU_CHRT] = FLAG_HIDDEN;
    } else if (s > CHT_STS_BAD) {
      f[MENU_NOTAM] = f[MENU_CHRT] = FLAG_SHOWN;
    } else {
      if (!has_notams(d->v.apt)) f[MENU_NOTAM] = FLAG_SHOWN;
      if (d->v.apt == CDP_APT_NONE || !cht_intf_chk_avbl()) f[MENU_CHRT] = FLAG_SHOWN;
    }
  }
  f[MENU_BACK] = d->v.stacked ? FLAG_SEL : FLAG_HIDDEN;
}

constexpr uint8_t N = 0xFF;
const cdp_skey_row OWN_ROWS[] = {
    {859, 0, 1, 2, 4, 1, 0, N, 0},   {2387, 0, 1, 0, 5, 0, 0, N, 0}, {1211, 0, 1, 0, 6, 0, 0, N, 0},
    {3889, 0, 1, 0, 7, 0, 0, N, 0},  {486, 0, 1, 0, 8, 0, 0, N, 0},  {4432, 1, 1, 0, 9, 0, 0, N, 0},
    {2960, 0, 0, 2, 10, N, 0, N, 0}, {2023, 0, 0, 2, 11, N, 0, N, 0},
};

// Called on each update, so the chart and NOTAM keys follow the database status and the airport
// shown. Without charts it returns early and leaves the state 2 set in open().
void chart_skeys(cdp_ctx* ctx, wx_data* d) {
  if (!d->v.charts) return;
  const uint8_t s = cht_intf_get_db_sts();
  if (s > CHT_STS_BAD) {
    // Status 6 to 10 gives state 1, and 11 or more gives state 2.
    const uint8_t st = s <= CHT_STS_ABSENT ? 1 : 2;
    cdp_skey_set_state(ctx, ROW_CHRT, st);
    cdp_skey_set_state(ctx, ROW_NOTAM, st);
  } else if (d->v.apt != CDP_APT_NONE && cht_intf_chk_avbl()) {
    cdp_skey_set_state(ctx, ROW_CHRT, 0);
    cdp_skey_set_state(ctx, ROW_NOTAM, has_notams(d->v.apt) ? 0 : 1);
  } else {
    cdp_skey_set_state(ctx, ROW_CHRT, 1);
    cdp_skey_set_state(ctx, ROW_NOTAM, 1);
  }
}

uint32_t nearest() { return prx_intf_get_nrst_wpt(0); }

// The airport the view opens on, as the INFO view's: the nearest while following it, else the
// stored selection, else the database's default airport.
uint32_t open_apt() {
  cdp_apt_grp_state_t& g = cdp_apt_grp_state;
  // Reopening through a view switch keeps the stored airport even while the nearest is being
  // followed. The flag is cleared below, so it holds for one opening.
  const bool follow = g.follow_nrst && !g.reopen_by_switch;
  uint32_t apt = CDP_APT_NONE;
  if (follow) {
    apt = nearest();
    if (apt != CDP_APT_NONE) cdp_apt_set_sel_wpt(0, apt);
  }
  // Also reached when following finds no nearest airport; the stored selection then stands in.
  if (!(follow && apt != CDP_APT_NONE)) apt = cdp_apt_get_sel_wpt(0);
  g.reopen_by_switch = 0;
  // The selection can be empty or a waypoint of another class. The default replaces it and is
  // stored as well, so the view and the stored selection agree; if the lookup leaves dflt alone,
  // CDP_APT_NONE is stored and returned.
  if (apt == CDP_APT_NONE || adb_wpt_get_cls(apt) != ADB_CLS_APT) {
    uint32_t cnt = 0, dflt = CDP_APT_NONE;
    adb_wpt_get_dflt(ADB_CLS_APT, &cnt, &dflt);
    apt = dflt;
    cdp_apt_set_sel_wpt(0, apt);
  }
  return apt;
}

// The order matters: the data is zeroed and marked, the descriptors are built, the fields
// registered, and their state pointers attached, all before the first draw. If the allocation
// fails, the function returns without marking the message handled.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<wx_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(wx_data), FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->magic = WX_MAGIC;
  cdp_page_list_set_title(p, TITLE_ID, "WEATHER INFORMATION");
  p->fld_sel = CDP_FLD_NONE;
  const uint8_t s = size_of();
  cdp_cnvs_utl_set_page_wnd(ctx, LAY[s].x, LAY[s].y, LAY[s].w, LAY[s].h, CDP_WND_SCREEN_BM);
  d->v.charts = sys_usr_ftr61_in_mode();
  // A page below means this view was opened on top of another one; that enables the back item and
  // key and lets CLR, ENT and the knobs close it.
  d->v.stacked = p->below ? 1 : 0;
  build(d, s);
  cdp_fld_utl_reg_flds(p, &d->flds);
  void* st[FLDS] = {&d->v.apt, &d->v.apt, &d->v.apt, &d->metar_list, &d->taf_list};
  // The first three fields share v.apt, so an edit of the identifier changes the name and city
  // with it. The loop is also bounded by fld_cnt, the number of fields the page really has.
  for (uint32_t i = 0; i < FLDS && i < p->fld_cnt; ++i) p->fld_state[i] = st[i];
  d->v.metar = d->metar;
  d->v.taf = d->taf;
  init_row(&d->metar_row);
  init_row(&d->taf_row);
  d->metar_list = {nullptr, 0, &d->metar_row, 0, 0};
  d->taf_list = {nullptr, 0, &d->taf_row, 0, 0};
  memcpy(d->menu_txt, MENU_TXT, sizeof d->menu_txt);
  d->menu = {d->menu_txt, 0, d->menu_flags, MENU_ITEMS, {0, 0}};
  p->menu_def = &d->menu;
  // The map starts from the stored selection, which open_apt() may still replace; refresh() at the
  // end sets it to the airport finally chosen.
  cdp_fld_map_init_apt(&d->map, cdp_apt_get_sel_wpt(0), 0xFF);
  d->v.prev_apt = CDP_APT_NONE;
  d->v.prev_sel = CDP_FLD_NONE;
  d->v.apt = open_apt();
  menu_flags(d);
  d->bg_txt[0] = TXT_APT;
  d->bg_txt[1] = TXT_METAR;
  d->bg_txt[2] = TXT_TAF;
  d->full_redraw = 1;
  draw_flds(ctx);
  draw_map_list(ctx, d);
  // The rows are installed first and their states adjusted afterwards, since the states refer to
  // rows of this page.
  cdp_skey_init_page(ctx, OWN_ROWS, sizeof OWN_ROWS / sizeof OWN_ROWS[0], 0, 1);
  for (uint8_t r : STD_ROWS_OFF) cdp_skey_set_state(ctx, r, 2);
  if (!d->v.charts) {
    cdp_skey_set_state(ctx, ROW_CHRT, 2);
    cdp_skey_set_state(ctx, ROW_NOTAM, 2);
  }
  if (d->v.stacked) cdp_skey_set_state(ctx, ROW_BACK, 0);
  refresh(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Paints from back to front: the background fill and boxes when asked for, then the symbol, use
// and map, then the fields. Drawing the background later would cover the rest.
void update(cdp_ctx* ctx, wx_data* d) {
  if (d->full_redraw) {
    d->full_redraw = 0;
    // One state per entry of bg_list; the fill and the frame have none, the three boxes take their
    // title ids.
    void* st[5] = {nullptr, &d->bg_txt[0], &d->bg_txt[1], &d->bg_txt[2], nullptr};
    cdp_fld_draw_all(ctx, ctx->msg, &d->bg, st, nullptr, CDP_FLD_NONE);
  }
  draw_map_list(ctx, d);
  draw_flds(ctx);
  chart_skeys(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void close_page(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, MOVE_CLOSE, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Keys offered to the map once the page's fields have left them unused.
bool map_key(uint16_t code) {
  return code == KEY_ENT || (code >= KEY_JOY_FIRST && code <= KEY_JOY_LAST) || code == KEY_RNG;
}

// Closing is checked first, then the fields get the key, and what they leave in the deliver state
// goes to direct-to or the map. A field being edited therefore keeps ENT from reaching the map.
void keys(cdp_ctx* ctx, wx_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  const bool crsr_off = p->crsr == CDP_APT_CRSR_OFF;
  // The airport or the database status may have changed since the flags were last worked out.
  if (code == KEY_MENU) menu_flags(d);
  if (code == KEY_CLR && d->v.stacked && crsr_off) return close_page(ctx);
  // CLR closes a stacked page whenever the cursor is off; these keys also need no field to be
  // selected, as they otherwise belong to that field.
  if ((code == KEY_ENT || code == KEY_INNER || code == KEY_OUTER) && d->v.stacked && crsr_off &&
      p->fld_sel == CDP_FLD_NONE)
    return close_page(ctx);
  if (ctx->dspch_state != CDP_DSPCH_HANDLED) ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  // Turning the inner knob on the identifier asks for a redraw of the page.
  if (code == KEY_INNER && p->fld_sel == FLD_IDENT) post_updt(ctx);
  if (code == KEY_DRCT && ctx->dspch_state == CDP_DSPCH_DELIVER) {
    cdp_pg_direct_to_open(ctx, d->v.apt, 255, 255);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  } else if (ctx->dspch_state == CDP_DSPCH_DELIVER && map_key(code)) {
    ctx->dspch_state = run_map(ctx, d);
  }
}

void switch_to(cdp_ctx* ctx, wx_data* d, uint8_t view, uint8_t tab) {
  cdp_apt_switch(ctx, view, tab, CDP_OP_APT_HAND_OVER, d->v.apt, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Following the nearest ends even if the airport turns out to be unusable, because the user has
// asked for a particular one. A valid airport is stored as the selection before the refresh.
void show_apt(cdp_ctx* ctx, wx_data* d, uint32_t apt) {
  cdp_apt_grp_state.follow_nrst = 0;
  if (apt == CDP_APT_NONE || adb_wpt_get_cls(apt) != ADB_CLS_APT) return;   // nothing to show
  d->v.apt = apt;
  cdp_apt_set_sel_wpt(0, apt);
  cdp_fld_utl_set_crsr(ctx, 1);
  refresh(ctx, d);
}

void menu(cdp_ctx* ctx, wx_data* d) {
  uint16_t item = 0xFFFF;
  memcpy(&item, ctx->msg->data, sizeof item);
  // The range test comes first and protects the index into the flags. A refused item becomes
  // 0xFFFF, takes the default branch and still counts as handled.
  if (item < MENU_ITEMS && d->menu_flags[item] != FLAG_SEL) item = 0xFFFF;   // not offered
  switch (item) {
    case MENU_DPRT: {
      const uint32_t orig = udb_intf_get_rte_orig(0);
      // Without a route origin, the nearest airport is shown.
      show_apt(ctx, d, orig != CDP_APT_NONE ? orig : nearest());
      break;
    }
    case MENU_DEST: show_apt(ctx, d, cdp_apt_get_dflt_apt()); break;
    case MENU_INFO: return switch_to(ctx, d, CDP_APT_VIEW_INFO, 0);
    case MENU_DP: return switch_to(ctx, d, CDP_APT_VIEW_DP, 0);
    case MENU_STAR: return switch_to(ctx, d, CDP_APT_VIEW_STAR, 0);
    case MENU_APR: return switch_to(ctx, d, CDP_APT_VIEW_APR, 0);
    case MENU_NOTAM: cdp_apt_notam_rqst(ctx, d->v.apt); break;
    case MENU_CHRT: return switch_to(ctx, d, CDP_APT_VIEW_CHRT, CDP_APT_TAB_WX);
    case MENU_BACK:
      if (d->v.stacked) return close_page(ctx);
      break;
    default: break;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void skey(cdp_ctx* ctx, wx_data* d) {
  cdp_apt_view_skey(ctx, ctx->msg->data[0], ROW_WX, d->v.apt, d->v.stacked, CDP_APT_TAB_WX);
}

// Compares page handlers, and a reference without a handler matches no title, even if the title
// lookup also finds nothing.
bool is_page(uint32_t ref, const char* title) {
  const cdp_page_hndlr h = cdp_main_hndlr_of(ref);
  return h && h == cdp_page_hndlr_by_title(title);
}

void uncover(cdp_ctx* ctx, wx_data* d) {
  const uint32_t cur = cdp_apt_get_sel_wpt(0);
  uint32_t closed = 0;
  memcpy(&closed, ctx->msg->data + 4, sizeof closed);
  const bool sel_page = is_page(closed, "WAYPOINT SELECTION");
  // A stacked view keeps its own airport, while an unstacked one takes over a selection changed by
  // the page that covered it. After the waypoint selection page nothing is taken over here; a
  // differing selection just ends following the nearest.
  if (!d->v.stacked && cur != d->v.apt && cur != CDP_APT_NONE && !sel_page) {
    cdp_fld_utl_set_crsr(ctx, 1);
    d->v.apt = cur;
    fetch(d);
  }
  if (sel_page && cur != d->v.apt) cdp_apt_grp_state.follow_nrst = 0;
  d->full_redraw = 1;
}

void hand_over(cdp_ctx* ctx, wx_data* d) {
  cdp_apt_hand_over_msg m;
  memcpy(&m, ctx->msg, sizeof m);
  // The airport and field selection are saved before being overwritten below; they can be read
  // through cdp_pg_apt_wx_view_of().
  d->v.prev_apt = d->v.apt;
  d->v.prev_sel = ctx->cur->fld_sel;
  if (adb_wpt_get_cls(m.apt) == ADB_CLS_APT)
    d->v.apt = m.apt;
  else
    UTL_rpt_err(SRC, __LINE__, 0, "airport hand-over without an airport");   // the shown airport stays
  d->v.rtn = m.rtn;
  ctx->cur->fld_sel = CDP_FLD_NONE;
  ctx->cur->crsr = CDP_APT_CRSR_OFF;
  refresh(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The identifier field edits v.apt in place, so the new airport is already there and is recorded
// here as the selection. A cancelled edit takes the same path and stores whatever v.apt then
// holds.
void apt_changed(cdp_ctx* ctx, wx_data* d) {
  cdp_apt_grp_state.follow_nrst = 0;
  cdp_apt_set_sel_wpt(0, d->v.apt);
  cdp_apt_clr_sel_wpt();
  refresh(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

// Returns false and leaves out untouched if the page is not this view. The copy's metar and taf
// pointers still lead into the page's own buffers, so they are good only while that page data
// exists.
extern "C" bool cdp_pg_apt_wx_view_of(const cdp_page_inst* p, cdp_apt_wx_view* out) {
  const wx_data* d = data_of(p);
  if (!d || !out) return false;
  *out = d->v;
  return true;
}

extern "C" void cdp_pg_apt_wx(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  // Opening is handled ahead of the data check because it is what creates the data; any other
  // message is dropped when the page has none. Ops without a case leave the dispatch state as it
  // was.
  if (op == CDP_OP_OPEN) return open(ctx);
  wx_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      d->full_redraw = 1;
      refresh(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_WPT_EV_CANCELLED:
    case CDP_WPT_EV_CHANGED:
    case CDP_WPT_EV_ENTERED:
    case 0x802C: apt_changed(ctx, d); break;
    case CDP_OP_KEY: keys(ctx, d); break;
    case OP_MENU: menu(ctx, d); break;
    case OP_SKEY: skey(ctx, d); break;
    case CDP_OP_APT_HAND_OVER: hand_over(ctx, d); break;
    case CDP_OP_UNCOVERED:
      uncover(ctx, d);
      [[fallthrough]];
    case OP_MAP_EV_A:
    case OP_MAP_EV_B:
    case CDP_OP_CLOSE:
    case CDP_OP_COVERED:
    case OP_MAP_EV_C:
    case OP_MAP_EV_D:
    case OP_MAP_EV_E:
      draw_map_list(ctx, d);
      // Uncovering is passed on in the deliver state, unlike the close, cover and map events that
      // share this drawing step.
      ctx->dspch_state = op == CDP_OP_UNCOVERED ? CDP_DSPCH_DELIVER : CDP_DSPCH_HANDLED;
      break;
    default: break;
  }
}
