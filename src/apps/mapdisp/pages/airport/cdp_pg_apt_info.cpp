// The airport page's INFO view: the selected airport's identifier, name and city (the identifier
// is edited to choose another airport), its symbol and data, a runway selector with the runway's
// length, width, surface and lighting, one list of the airport's communication frequencies and
// landing aids, and a map window on the airport. In the small window only the identifier block
// and the airport data are shown.
#include <cstdio>
#include <cstring>

#include "adb_apt.h"
#include "adb_wpt.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_freq.h"
#include "cdp_fld_list.h"
#include "cdp_fld_map.h"
#include "cdp_fld_num.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_wpt.h"
#include "cdp_mfd_pages.h"
#include "cdp_page_list.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_apt_info.h"
#include "cdp_pg_popup.h"
#include "cdp_pg_proc_utl.h"
#include "cdp_skey.h"
#include "cdp_skey_std.h"
#include "cht_intf.h"
#include "iop_wyk12_intf.h"
#include "prx_intf.h"
#include "rte_intf.h"
#include "sys_usr.h"
#include "sys_usr_posn.h"
#include "utl.h"
#include "utl_rpt.h"
#include "utl_str_num.h"

namespace {

// Closes each descriptor list below. The drawing calls receive a bare pointer to the list, so this
// word is what marks its end.
constexpr uint32_t END = CDP_FLD_LIST_END;
constexpr const char* SRC = "cdp_pg_apt_info";
constexpr uint8_t SIZES = 3;
constexpr uint32_t INFO_MAGIC = 0x4F464E49;   // "INFO"
// Indices into the field list, shared by both layouts: full_flds and small_flds each hold seven
// records, so FLD_CLOSE is 6 in either. Moving a record means changing these, the state arrays in
// open and the flags set there.
constexpr uint8_t FLD_IDENT = 0, FLD_RNWY = 3, FLD_PCL = 4, FLD_LIST = 5, FLD_CLOSE = 6;
// One set of values serves both the page's field flags and the menu's item flags: 3 can be
// selected, 2 is shown but cannot be chosen, 0 is not shown.
constexpr uint8_t FLAG_SEL = 3, FLAG_SHOWN = 2, FLAG_HIDDEN = 0;
constexpr uint8_t LGHT_PCL = 1;
constexpr uint16_t KEY_DRCT = 28, KEY_MENU = 29, KEY_CLR = 32, KEY_ENT = 33, KEY_FMS = 40, KEY_JOY_FIRST = 45,
                   KEY_JOY_LAST = 53, KEY_INNER = 56, KEY_OUTER = 57, KEY_RNG = 60;
constexpr uint16_t OP_MENU = 0x804D, OP_SKEY = 0x805D, OP_LIST_CANCEL = 0x8044, OP_LIST_CHOICE = 0x8047;
constexpr uint16_t OP_MAP_EV_A = 0x8005, OP_MAP_EV_B = 0x8006, OP_MAP_EV_C = 0x8048, OP_MAP_EV_D = 0x8049,
                   OP_MAP_EV_E = 0x804A;
constexpr uint32_t MAP_FLD_TYPE = 67;
constexpr uint16_t TXT_WPT = 4426;
constexpr const char* PAGE_TITLE = "AIRPORT INFORMATION";
constexpr uint16_t TXT_APT = 325, TXT_RNWYS = 3627, TXT_FREQS = 1701, TXT_X = 4438, TXT_PCL = 3158, TXT_TITLE = 324;
constexpr uint8_t ROW_CHRT = 50, ROW_INFO = 51, ROW_DP = 52, ROW_STAR = 53, ROW_APR = 54, ROW_WX = 55,
                  ROW_NOTAM = 56, ROW_BACK = 57;
constexpr uint8_t STD_ROWS_OFF[] = {10, 12, 14, 16, 15};
// Chart status falls into ranges: up to 5 the chart and note data are consulted, 6 to 10 give soft
// key state 1, and above 10 state 2. The menu splits differently and hides its two items at 13
// alone.
constexpr uint8_t CHT_STS_BAD = 5, CHT_STS_ABSENT = 10, CHT_STS_NO_TASK = 13;
constexpr int32_t MOVE_ON_TOP = 0, MOVE_CLOSE = 1;
// Menu item numbers index MENU_TXT and menu_flags alike, and menu switches on the same numbers. An
// item added in one place has to be added at the same index in the others.
constexpr uint8_t MENU_DPRT = 0, MENU_DEST = 1, MENU_DP = 2, MENU_STAR = 3, MENU_APR = 4, MENU_WX = 5, MENU_NOTAM = 6,
                  MENU_CHRT = 7, MENU_BACK = 8;
constexpr uint16_t MENU_TXT[CDP_APT_INFO_MENU] = {4289, 4291, 3779, 3775, 3774, 3782, 4292, 821, 2026};
constexpr uint16_t LIST_ROWS[SIZES] = {7, 11, 12};
constexpr uint16_t LIST_ROW_H[SIZES] = {30, 25, 25};
// The frequency list's scroll bar, from the list's left edge: in mapdisp right of the frequency
// column's widest text, against the FREQUENCIES box's right edge (placed from the rows' measured
// extent it would stand past the box and the page's edge); the larger builds place it by the
// rows' extent.
constexpr int16_t LIST_BAR_X[SIZES] = {259, 0, 0};

// Packs x into the low half and y into the high half. The cast through uint16_t keeps a negative x
// from spreading its sign bits into y: (103, 2) gives 0x00020067 and (-1, -1) gives 0xFFFFFFFF.
constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

// The column arrays of the frequency rows: plain rows take the cursor on the frequency only,
// rows with detail items on the name (to open FREQUENCY INFORMATION) and the frequency.
const uint8_t PLAIN_POS[4] = {0xFF, 0xFF, 0xFF, 0};
// The two arrays are inverses. PLAIN_POS goes from member to cursor stop, with 0xFF for no stop;
// PLAIN_MEMBER goes from cursor stop to member. Here stop 0 is member 3, the frequency.
const uint8_t PLAIN_MEMBER[4] = {3, 0xFF, 0xFF, 0xFF};
const uint8_t DTL_POS[4] = {0, 0xFF, 0xFF, 1};
// Stop 0 is member 0, the name, and stop 1 is member 3, the frequency. The key handler recognises
// a row with detail items by its pos[0] being 0, so these values carry meaning beyond cursor
// movement.
const uint8_t DTL_MEMBER[4] = {0, 3, 0xFF, 0xFF};

#pragma pack(push, 1)
// A field type whose descriptor is its type word alone (symbol bitmap, placeholder).
struct bare_desc {
  uint32_t type;
};
// A one-line text at its baseline (type 84): the text field's descriptor up to its entry length.
struct line_desc {
  uint32_t type;
  uint32_t style;
  int16_t box_w;
  int16_t max_len;
};
// A descriptor followed directly by its packed position. With packing of 1 there is no padding, so
// a struct of these records is one continuous list in memory, and its member order is the list's
// order.
template <class D>
struct rec {
  D d;
  uint32_t pos;
};
// Member order is fixed by three users: the vals pointers set in cdp_apt_freq_row_fill and the two
// pairs of cursor arrays above. All count name, symbol, indicator, frequency as 0 to 3.
struct row_members {
  rec<line_desc> name;
  rec<bare_desc> smbl;
  rec<line_desc> ind;
  rec<cdp_fld_freq_desc> freq;
  uint32_t end;
};
// Wraps the four row members in one group field, so the list handles a row as a single item whose
// state is the row's grp.
struct row_item_desc {
  rec<cdp_fld_grp_desc> grp;
  uint32_t end;
};
// Drawn by update with a six-entry state array in this order: nothing for the fill, a text for
// each box, nothing for the frame, then the text between length and width.
struct full_bg {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_tab_box_desc> box[3];
  rec<cdp_fld_box_desc> frame;
  rec<cdp_fld_lbl_id_desc> x;
  uint32_t end;
};
struct small_bg {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_lbl_id_desc> title;
  rec<cdp_fld_pal_line_desc> line[2];
  uint32_t end;
};
struct full_flds {
  rec<cdp_fld_wpt_entry_desc> ident, name, city;
  rec<cdp_fld_spinner_desc> rnwy;
  rec<cdp_fld_freq_desc> pcl;
  rec<cdp_fld_list_desc> list;
  rec<bare_desc> close;
  uint32_t end;
};
// The three holes stand where the full layout has the runway selector, the frequency and the list.
// They keep the close field at index 6 and are hidden in open.
struct small_flds {
  rec<cdp_fld_wpt_entry_desc> ident, city, name;
  rec<bare_desc> hole[3];
  rec<cdp_fld_lbl_desc> close;
  uint32_t end;
};
// Eleven records, matched one for one by the state array in draw_apt_list. The map comes last, so
// drawing this list draws the map window too.
struct full_apt {
  rec<cdp_fld_wpt_smbl_desc> smbl;
  rec<cdp_fld_wpt_info_desc> info[6];
  rec<cdp_fld_num_desc> len, wid;
  rec<line_desc> surf;
  rec<cdp_fld_map_desc> map;
  uint32_t end;
};
// Has as many records as full_apt: the four holes replace length, width, surface and map, and
// their states stay null.
struct small_apt {
  rec<cdp_fld_wpt_smbl_desc> smbl;
  rec<cdp_fld_wpt_info_desc> info[6];
  rec<bare_desc> hole[4];
  uint32_t end;
};
struct pcl_line {
  rec<cdp_fld_lbl_id_desc> lbl;
  uint32_t end;
};
// Alternative to pcl_line. Both start at the same point of the RUNWAYS box, and update draws one
// or the other by the runway's lighting.
struct lght_line {
  rec<line_desc> txt;
  rec<cdp_fld_box_desc> frame;
  uint32_t end;
};
#pragma pack(pop)
// These two types are declared here, not in a field header, so their packed sizes are checked: 4 +
// 4 + 2 + 2 gives 12 for the text line.
static_assert(sizeof(line_desc) == 12 && sizeof(bare_desc) == 4);

// The page data of the INFO view (another view of the same page has its own).
struct info_data {
  // data_of compares this word before handing out the pointer. The views of the page share one
  // handler, so a handler match alone does not tell whose layout the data has.
  uint32_t magic;
  // The part of the state that cdp_pg_apt_info_view_of copies out. Fields also draw straight from
  // it, since their state pointers refer to its members.
  cdp_apt_info_view v;
  // The runway selector's own index and count. rnwy_refresh writes them from v, and the key
  // handler reads the index back after the selector has taken a knob step.
  cdp_fld_spinner_state rnwy_val;
  float len, wid;
  uint16_t bg_txt[4];
  uint16_t title_txt, pcl_txt;
  // Set when the background must be painted again. The next update clears it after taking note, so
  // ordinary updates leave boxes and titles alone.
  uint8_t full_redraw;
  cdp_fld_map_state map;
  cdp_fld_list_state list;
  cdp_apt_freq_row row;   // the placeholder row
  uint8_t menu_flags[CDP_APT_INFO_MENU];
  uint16_t menu_txt[CDP_APT_INFO_MENU];
  cdp_pg_menu_def menu;
  // The descriptors from here on point at one another: item at members, the list field at item,
  // and menu at its text and flag arrays. The block must therefore stay where it was allocated; a
  // byte copy would still point into the original.
  row_members members;
  alignas(8) row_item_desc item;
  alignas(8) full_flds fflds;
  alignas(8) small_flds sflds;
  full_bg fbg;
  small_bg sbg;
  full_apt fapt;
  small_apt sapt;
  pcl_line pcl;
  lght_line lght;
  void* fld_states[7];
};

// Page window and text style for a display size. In each row of the table x plus w is 1024 (151 +
// 873, 279 + 745), so a wider window has to start further left.
struct size_lay {
  int16_t x, y, w, h;
  uint32_t code;
};
constexpr size_lay LAY[SIZES] = {{151, 0, 873, 686, 0x1026}, {279, 0, 745, 686, 0x0826}, {279, 0, 745, 714, 0x0826}};
constexpr int16_t SMALL_W = 306, SMALL_H = 222;

// An unexpected size falls back to 0, which keeps the result a valid index for LAY, PANEL,
// LIST_ROWS and the other tables of SIZES entries.
uint8_t size_of() {
  const uint8_t s = SYS_get_dspl_size();
  return s < SIZES ? s : 0;
}

// Returns null unless the page belongs to this handler, has data and carries this view's mark. The
// callbacks and the message handler rely on that null to leave another view's data untouched.
info_data* data_of(const cdp_page_inst* p) {
  if (!p || !cdp_pg_is(p, cdp_pg_apt_hndlr) || !p->data) return nullptr;
  auto* d = static_cast<info_data*>(p->data);
  return d->magic == INFO_MAGIC ? d : nullptr;
}

// Positions are relative to the row. The name's box is 100 wide and the symbol starts at 103,
// which is why names are cut to their box when a row is filled.
void build_row(info_data* d, uint32_t code) {
  d->members.name = {{84, code, 100, 10}, pos_of(0, 16)};
  d->members.smbl = {{47}, pos_of(103, 2)};
  d->members.ind = {{84, code, 19, 1}, pos_of(155, 16)};
  d->members.freq = {{61, code, 0x424, 7, 3, 0, 0}, pos_of(185, 16)};
  d->members.end = END;
  d->item = {{{87, &d->members}, pos_of(0, 0)}, END};
}

// The right-hand panel of the larger builds: the same three boxes, narrower and lower, on a
// narrower map window. A point of the mapdisp layout keeps its place in its box.
struct panel {
  int16_t x, w;
  int16_t box_y[3], box_h[3];
  int16_t map_w, map_h;
};
// Entry 0 is the reference layout from which plc scales. Changing it shifts the points in the
// other sizes as well, not just in mapdisp.
constexpr panel PANEL[SIZES] = {{597, 270, {24, 264, 422}, {216, 134, 224}, 588, 686},
                                {497, 243, {20, 220, 352}, {180, 112, 287}, 489, 686},
                                {497, 243, {20, 220, 352}, {180, 112, 287}, 489, 714}};

// Scales a mapdisp point into the same box of another size. For size 1, (604, 84) lies in box 0: x
// is 497 + 7 * 243 / 270 = 503 and y is 20 + 60 * 180 / 216 = 70. Integer division drops
// fractions, and size 0 returns the point unchanged.
uint32_t plc(uint8_t size, int32_t x, int32_t y) {
  if (size == 0) return pos_of(x, y);
  const panel& f = PANEL[0];
  const panel& t = PANEL[size];
  // Searches upward from the lowest box for the first whose top is not below y. A point in the gap
  // between two boxes counts with the upper one, and a point above them all with box 0.
  int32_t box = 2;
  while (box > 0 && y < f.box_y[box]) --box;
  const int32_t nx = t.x + (x - f.x) * t.w / f.w;
  const int32_t ny = t.box_y[box] + (y - f.box_y[box]) * t.box_h[box] / f.box_h[box];
  return pos_of(nx, ny);
}

// Fills the descriptors of the full layout. Coordinates are written for mapdisp and passed through
// plc; a few fields have explicit positions for the larger sizes. Nothing is drawn here.
void build_full(info_data* d, uint8_t size) {
  const uint32_t c = LAY[size].code;
  const panel& pn = PANEL[size];
  const bool big = size != 0;
  d->fbg.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  for (uint32_t i = 0; i < 3; ++i)
    d->fbg.box[i] = {{88, uint16_t(pn.w), uint16_t(pn.box_h[i]), 0x082F, {}, 0x080F, 18, {}}, pos_of(pn.x, pn.box_y[i])};
  // Two units larger than the map and moved by -1 in both directions, so the frame's outline lies
  // around the map and not on it.
  d->fbg.frame = {{76, int16_t(pn.map_w + 2), uint16_t(pn.map_h + 2), 0x4000 | 14, {}}, pos_of(-1, -1)};
  d->fbg.x = {{86, c, 0, {}}, plc(size, 700, 326)};
  d->fbg.end = END;
  const int16_t id_w = big ? 36 : 40, line_w = static_cast<int16_t>(big ? 225 : 250);
  d->fflds.ident = {{95, c, id_w, 4, 0x201, {}}, big ? pos_of(503, 45) : pos_of(604, 54)};
  d->fflds.name = {{95, c, line_w, 25, 0x221, {}}, plc(size, 604, 84)};
  d->fflds.city = {{95, c, line_w, 25, 0x241, {}}, plc(size, 604, 114)};
  // The selector gets its text from a callback, and that callback also changes the page's runway,
  // so showing a value and choosing it are the same step.
  d->fflds.rnwy = {{54, big ? 0x8826u : 0x9026u, 70, 7, cdp_pg_apt_info_rnwy_txt}, big ? pos_of(548, 245) : pos_of(654, 295)};
  // Shares its place with the frame of the lighting text. The field's flag, set in update, decides
  // which of the two is seen.
  d->fflds.pcl = {{61, c, 0x424, 7, 3, 0, 0}, plc(size, 732, 388)};
  // Value-initialised first, so descriptor members not named below are zero.
  cdp_fld_list_desc ld{};
  ld.type = 100;
  // An unneeded bar's area takes the box's fill (palette 1), and so does a flat bar behind every
  // row: a row drawn again shows only its new item, with nothing of a larger symbol before.
  ld.opts = CDP_LIST_BAR_NEEDED | CDP_LIST_ROWS_ALL | 1;
  ld.item_size = sizeof(cdp_apt_freq_row);
  ld.item = &d->item;
  // The list obtains its rows through this callback, by row number, so no array of rows is kept;
  // item_size above has to match the type the callback writes.
  ld.fill = cdp_pg_apt_info_freq_row;
  ld.rows = LIST_ROWS[size];
  ld.row_h = LIST_ROW_H[size];
  ld.bar_x = LIST_BAR_X[size];
  d->fflds.list = {ld, big ? pos_of(503, 363) : pos_of(604, 436)};
  // A placeholder that keeps the field list at seven records. The full view has no close field,
  // and open hides this one.
  d->fflds.close = {{58}, pos_of(305, 221)};
  d->fflds.end = END;
  d->fapt.smbl = {{96, 1, {}}, plc(size, 712, 35)};
  const struct {
    int16_t x, y;
    uint32_t code;
    uint8_t kind;
  } infos[6] = {{762, 54, c, 0}, {837, 144, 0x5026, 2}, {604, 144, c, 1}, {604, 174, c, 4}, {817, 174, 0x9026, 3},
                {604, 226, c, 5}};
  // The elevation comes before the region on its line: the region's box of ten widest characters
  // reaches into the elevation's box, and drawn later it clears only that box's blank left part,
  // where drawn first the elevation's box would clear the end of the region's name.
  for (uint32_t i = 0; i < 6; ++i) {
    // Swaps the style bit 0x1000 for 0x0800 in the larger sizes and keeps the rest: 0x5026 becomes
    // 0x4826 and 0x9026 becomes 0x8826. Entries using c already have the right bits there and come
    // out unchanged.
    const uint32_t code = big ? (infos[i].code & ~0x1000u) | 0x0800u : infos[i].code;
    d->fapt.info[i] = {{94, code, infos[i].kind, {}}, plc(size, infos[i].x, infos[i].y)};
  }
  // Read-only number fields. They draw from len and wid in the page data, which rnwy_refresh
  // copies from the runway record.
  d->fapt.len = {{70, c, 3 | CDP_NUM_READ_ONLY, 5, 0, 0, {}}, plc(size, 620, 326)};
  d->fapt.wid = {{70, c, 3 | CDP_NUM_READ_ONLY, 5, 0, 0, {}}, plc(size, 730, 326)};
  d->fapt.surf = {{84, c, int16_t(big ? 135 : 150), 15}, plc(size, 620, 357)};
  d->fapt.map = {{MAP_FLD_TYPE, pn.map_w, pn.map_h, 0, 0, {}}, pos_of(0, 0)};
  d->fapt.end = END;
  d->pcl = {{{86, c, 0, {}}, plc(size, 620, 388)}, END};
  d->lght = {{{84, c, int16_t(big ? 90 : 100), 10}, plc(size, 620, 388)},
             {{76, int16_t(big ? 81 : 90), 31, 0x4000 | 14, {}}, plc(size, 732, 367)},
             END};
}

// The small window has a single size, so its coordinates are plain constants and do not go through
// plc. It is built even when the full view opens, but is registered only for the small one.
void build_small(info_data* d) {
  d->sbg.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  d->sbg.title = {{86, 0x8826, 0, {}}, pos_of(153, 15)};
  d->sbg.line[0] = {{65, 0x128, 0, 0xF, {}}, pos_of(5, 18)};
  d->sbg.line[1] = {{65, 0x128, 0, 0xF, {}}, pos_of(5, 76)};
  d->sbg.end = END;
  d->sflds.ident = {{95, 0x1026, 40, 4, 0x201, {}}, pos_of(7, 40)};
  d->sflds.city = {{95, 0x1026, 180, 18, 0x241, {}}, pos_of(106, 40)};
  d->sflds.name = {{95, 0x1026, 250, 29, 0x221, {}}, pos_of(7, 69)};
  for (auto& h : d->sflds.hole) h = {{58}, pos_of(0, 0)};
  d->sflds.close = {{52, 0, {}, 0x502F, 0, {}}, pos_of(298, 185)};
  d->sflds.end = END;
  d->sapt.smbl = {{96, 1, {}}, pos_of(71, 21)};
  const struct {
    int16_t x, y;
    uint32_t code;
    uint8_t kind;
  } infos[6] = {{7, 98, 0x1026, 0}, {7, 127, 0x1026, 1}, {7, 156, 0x1026, 4}, {298, 98, 0x5026, 2},
                {298, 127, 0x5026, 3}, {127, 98, 0x1026, 5}};
  for (uint32_t i = 0; i < 6; ++i) d->sapt.info[i] = {{94, infos[i].code, infos[i].kind, {}}, pos_of(infos[i].x, infos[i].y)};
  // Pads the list to the length of full_apt, so draw_apt_list can use state arrays of the same
  // size for both.
  for (auto& h : d->sapt.hole) h = {{58}, pos_of(0, 0)};
  d->sapt.end = END;
}

// Asks for drawing by sending the page an update message, not by drawing at once. State may thus
// still change in the current handler, and update sees the final values.
void post_updt(cdp_ctx* ctx) { cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE); }

// Draws the airport's symbol, data, runway figures and map from current state. The state entries
// must follow the record order of small_apt or full_apt; entries left out of the small array are
// null, for the holes.
void draw_apt_list(cdp_ctx* ctx, info_data* d) {
  if (d->v.small) {
    void* st[11] = {&d->v.apt, &d->v.apt, &d->v.apt, &d->v.apt, &d->v.apt, &d->v.apt, &d->v.apt};
    cdp_fld_draw_all(ctx, ctx->msg, &d->sapt, st, nullptr, CDP_FLD_NONE);
  } else {
    void* st[11] = {&d->v.apt, &d->v.apt, &d->v.apt, &d->v.apt, &d->v.apt, &d->v.apt, &d->v.apt,
                    &d->len,   &d->wid,   d->v.surf,  &d->map};
    cdp_fld_draw_all(ctx, ctx->msg, &d->fapt, st, nullptr, CDP_FLD_NONE);
    // The use text's box of eight widest characters reaches past the AIRPORT box's right edge:
    // the edge is drawn again over it.
    cdp_proc_draw_box_edge(ctx, &d->fbg.box[0].d, d->fbg.box[0].pos, &d->bg_txt[0]);
  }
}

// The frequency list's scroll bar stands on the FREQUENCIES box's right edge, and the rows'
// frequency fields clear out past it: the edge is drawn again over the list.
void draw_freq_box_edge(cdp_ctx* ctx, info_data* d) {
  if (!d->v.small) cdp_proc_draw_box_edge(ctx, &d->fbg.box[2].d, d->fbg.box[2].pos, &d->bg_txt[2]);
}

// Hands the current message to the map field alone and returns the field's dispatch state. Callers
// store that in dspch_state when the map's answer should count as the page's.
uint8_t run_map(cdp_ctx* ctx, info_data* d) {
  return static_cast<uint8_t>(cdp_fld_utl_call_fld(ctx, ctx->msg, &d->fapt.map, &d->map));
}

void draw_flds(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

// The map is given a runway only while the cursor is on the runway selector, and 0xFF otherwise.
// The small window has no map state, so it returns before touching it.
void map_updt(cdp_ctx* ctx, info_data* d) {
  if (d->v.small) return;
  const uint8_t rw = ctx->cur->fld_sel == FLD_RNWY ? static_cast<uint8_t>(d->v.rnwy_idx) : 0xFF;
  cdp_fld_map_set_apt(ctx, &d->map, d->v.apt, rw);
}

// Brings everything that depends on the runway into step with v.apt and v.rnwy_idx: record, count,
// texts, number copies, selector and group state. A null ctx leaves the map alone, which the
// selector's text callback uses.
void rnwy_refresh(cdp_ctx* ctx, info_data* d) {
  const uint32_t apt = d->v.apt;
  adb_apt_get_rnwy_info(apt, static_cast<uint32_t>(d->v.rnwy_idx < 0 ? 0 : d->v.rnwy_idx), &d->v.rnwy);
  const uint32_t n = apt == CDP_APT_NONE ? 0 : adb_apt_get_rnwy_cnt(apt);
  // The count is stored signed in 16 bits, so it is limited to 0x7FFF; a larger value would turn
  // negative and read as no runways.
  d->v.rnwy_cnt = static_cast<int16_t>(n > 0x7FFF ? 0x7FFF : n);
  if (d->v.rnwy_cnt > 0) {
    adb_apt_rnwy_dsgn_txt(apt, static_cast<uint32_t>(d->v.rnwy_idx), d->v.rnwy_txt);
  } else {
    strcpy(d->v.rnwy_txt, "__-__");
  }
  // Copies one byte less than the buffer and then sets the last byte to zero, so the text ends
  // even if the source fills its whole length.
  memcpy(d->v.surf, d->v.rnwy.surf_name, sizeof d->v.surf - 1);
  d->v.surf[sizeof d->v.surf - 1] = 0;
  memcpy(d->v.lght, d->v.rnwy.lght_name, sizeof d->v.lght - 1);
  d->v.lght[sizeof d->v.lght - 1] = 0;
  d->len = d->v.rnwy.len;
  d->wid = d->v.rnwy.wid;
  // The selector gets at least one entry. With no runways it still has index 0 to show, whose text
  // is the placeholder set above.
  d->rnwy_val.cnt = static_cast<uint16_t>(d->v.rnwy_cnt > 0 ? d->v.rnwy_cnt : 1);
  d->rnwy_val.index = static_cast<uint16_t>(d->v.rnwy_idx);
  if (ctx) map_updt(ctx, d);
  cdp_apt_grp_state.rnwy_idx = static_cast<uint8_t>(d->v.rnwy_idx);
}

// Run after v.apt has been set: returns to the first runway, counts the list's rows, puts the list
// back to its top and asks for an update. A path that changes the airport without it would leave
// rows and runway of the former one.
void load(cdp_ctx* ctx, info_data* d) {
  d->v.rnwy_idx = 0;
  rnwy_refresh(ctx, d);
  const uint32_t apt = d->v.apt;
  uint32_t comm = apt == CDP_APT_NONE ? 0 : adb_apt_get_freq_cnt(apt);
  uint32_t aids = apt == CDP_APT_NONE ? 0 : adb_apt_get_navaid_cnt(apt);
  if (comm > CDP_APT_INFO_ROW_MAX) comm = CDP_APT_INFO_ROW_MAX;
  // Frequencies have priority and landing aids share what is left. Because comm was limited first,
  // the subtraction cannot wrap; with comm at the maximum, aids becomes 0.
  if (aids > CDP_APT_INFO_ROW_MAX - comm) aids = CDP_APT_INFO_ROW_MAX - comm;
  d->v.comm_cnt = static_cast<uint8_t>(comm);
  d->v.total = static_cast<int16_t>(comm + aids);
  d->list.count = static_cast<uint16_t>(d->v.total);
  d->list.crsr = 0;
  d->list.first = 0;
  // An empty list stays visible but cannot take the cursor. The small window has no list and its
  // flag at this index must stay hidden.
  if (!d->v.small && ctx->cur->fld_flags) ctx->cur->fld_flags[FLD_LIST] = d->v.total ? FLAG_SEL : FLAG_SHOWN;
  // For an entered identifier apt_changed has called cdp_apt_clr_sel_wpt just before, so the
  // selection is stored again after that call.
  if (ctx->msg && ctx->msg->op == CDP_WPT_EV_ENTERED) cdp_apt_set_sel_wpt(0, apt);
  post_updt(ctx);
}

uint8_t cht_sts() { return cht_intf_get_db_sts(); }

// Looks up notes by identifier. The identifier is first copied into a zeroed buffer one byte
// longer, since it may fill its array with no terminator. A count of zero or below means no notes.
bool has_notams(uint32_t apt) {
  if (apt == CDP_APT_NONE) return false;
  adb_apt_info a;
  adb_apt_get_info(apt, &a);
  char id[CDP_APT_NOTAM_ID_SIZE] = {};
  char src[sizeof a.ident + 1] = {};
  memcpy(src, a.ident, sizeof a.ident);
  UTL_strncpy(id, src, sizeof id);
  id[sizeof id - 1] = 0;
  return cht_intf_get_notes(id, nullptr) >= 1;
}

// Works out which menu items are offered, from the state at that moment. It runs at opening and on
// the MENU key before the key is passed on; menu later trusts these flags to refuse an item.
void menu_flags(info_data* d) {
  uint8_t* f = d->menu_flags;
  const uint32_t orig = udb_intf_get_rte_orig(0);
  // A missing origin still leaves the item selectable, because menu then falls back to the nearest
  // airport. An origin that exists but is not an airport disables it.
  f[MENU_DPRT] = orig != CDP_APT_NONE && adb_wpt_get_cls(orig) != ADB_CLS_APT ? FLAG_SHOWN : FLAG_SEL;
  const uint32_t dest = cdp_apt_get_dflt_apt();
  f[MENU_DEST] = adb_wpt_get_cls(dest) != ADB_CLS_APT ? FLAG_SHOWN : FLAG_SEL;
  const uint8_t views = d->v.small ? FLAG_HIDDEN : FLAG_SEL;
  f[MENU_DP] = f[MENU_STAR] = f[MENU_APR] = views;
  f[MENU_WX] = d->v.small || iop_get_wyk12_dest_mask() == 0 ? FLAG_HIDDEN : FLAG_SEL;
  if (!d->v.charts || d->v.small) {
    f[MENU_NOTAM] = f[MENU_CHRT] = FLAG_HIDDEN;
  } else {
    const uint8_t s = cht_sts();
    // Status 13 removes both items, 6 to 12 show them without letting them be chosen, and up to 5
    // each depends on whether the airport has notes or a chart.
    if (s == CHT_STS_NO_TASK) {
      f[MENU_NOTAM] = f[MENU_CHRT] = FLAG_HIDDEN;
    } else if (s > CHT_STS_BAD) {
      f[MENU_NOTAM] = f[MENU_CHRT] = FLAG_SHOWN;
    } else {
      f[MENU_NOTAM] = has_notams(d->v.apt) ? FLAG_SEL : FLAG_SHOWN;
      f[MENU_CHRT] = d->v.apt != CDP_APT_NONE && cht_intf_chk_avbl() ? FLAG_SEL : FLAG_SHOWN;
    }
  }
  f[MENU_BACK] = d->v.stacked ? FLAG_SEL : FLAG_HIDDEN;
}

constexpr uint8_t N = 0xFF;
const cdp_skey_row OWN_ROWS[] = {
    {859, 0, 1, 2, 4, 1, 0, N, 0},  {2387, 1, 1, 0, 5, 0, 0, N, 0}, {1211, 0, 1, 0, 6, 0, 0, N, 0},
    {3889, 0, 1, 0, 7, 0, 0, N, 0}, {486, 0, 1, 0, 8, 0, 0, N, 0},  {4432, 0, 1, 0, 9, 0, 0, N, 0},
    {2960, 0, 0, 2, 10, N, 0, N, 0}, {2023, 0, 0, 2, 11, N, 0, N, 0},
};

// Sets up the soft keys once, at opening. Chart and NOTAM keys are left to chart_skeys, which runs
// on each update because their state can change while the page is open.
void skeys(cdp_ctx* ctx, info_data* d) {
  cdp_skey_init_page(ctx, OWN_ROWS, sizeof OWN_ROWS / sizeof OWN_ROWS[0], 0, 1);
  for (uint8_t r : STD_ROWS_OFF) cdp_skey_set_state(ctx, r, 2);
  if (iop_get_wyk12_dest_mask() == 0) cdp_skey_set_state(ctx, ROW_WX, 2);
  if (d->v.stacked) cdp_skey_set_state(ctx, ROW_BACK, 0);
}

void chart_skeys(cdp_ctx* ctx, info_data* d) {
  if (!d->v.charts || d->v.small) return;
  const uint8_t s = cht_sts();
  if (s > CHT_STS_BAD) {
    // For example, status 8 puts both keys in state 1 and status 11 puts them in state 2.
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

// The airport the view opens on: the nearest while following it, else the stored selection,
// else the database's default airport.
uint32_t open_apt(bool full) {
  cdp_apt_grp_state_t& g = cdp_apt_grp_state;
  // Following is skipped for the small window and for an opening caused by a view switch, so
  // switching views does not replace the airport being looked at.
  const bool follow = g.follow_nrst && !g.reopen_by_switch && full;
  uint32_t apt = CDP_APT_NONE;
  if (follow) {
    apt = nearest();
    if (apt != CDP_APT_NONE) cdp_apt_set_sel_wpt(0, apt);
  }
  if (!(follow && apt != CDP_APT_NONE)) apt = cdp_apt_get_sel_wpt(0);
  // Cleared once read, so the exception for a view switch holds for one opening.
  g.reopen_by_switch = 0;
  // The stored selection can be missing or be a waypoint of another class. The default replaces it
  // and is stored, so the selection and the shown airport agree.
  if (apt == CDP_APT_NONE || adb_wpt_get_cls(apt) != ADB_CLS_APT) {
    uint32_t cnt = 0, dflt = CDP_APT_NONE;
    adb_wpt_get_dflt(ADB_CLS_APT, &cnt, &dflt);
    apt = dflt;
    cdp_apt_set_sel_wpt(0, apt);
  }
  return apt;
}

// Builds the page in a fixed order: data block, window, descriptors, field states and flags,
// airport, then a first drawing. load comes last, since it sets flags in the registered fields and
// posts the update that paints the background.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<info_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(info_data), CDP_APT_INFO_FLDS));
  if (!d) return;
  // Zeroing comes before the mark is set, and later code relies on it: no pending frequency
  // request, no return page and null state pointers.
  memset(d, 0, sizeof *d);
  d->magic = INFO_MAGIC;
  const uint8_t size = size_of();
  d->v.small = cdp_apt_small_wnd() ? 1 : 0;
  if (d->v.small) {
    // With the close field selected from the start, ENT closes the small window at once.
    p->fld_sel = FLD_CLOSE;
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, SMALL_W, SMALL_H, CDP_WND_SCREEN_BM);
  } else {
    p->fld_sel = CDP_FLD_NONE;
    cdp_cnvs_utl_set_page_wnd(ctx, LAY[size].x, LAY[size].y, LAY[size].w, LAY[size].h, CDP_WND_SCREEN_BM);
    // The status line names this view, not the procedure view that the group showed before.
    cdp_page_list_set_title(p, TXT_WPT, PAGE_TITLE);
  }
  d->v.charts = sys_usr_ftr61_in_mode();
  d->v.stacked = p->below ? 1 : 0;
  build_row(d, LAY[size].code);
  build_full(d, size);
  build_small(d);
  if (d->v.small) {
    cdp_fld_utl_reg_flds(p, &d->sflds);
    void* st[7] = {&d->v.apt, &d->v.apt, &d->v.apt, nullptr, nullptr, nullptr, nullptr};
    memcpy(d->fld_states, st, sizeof st);
  } else {
    cdp_fld_utl_reg_flds(p, &d->fflds);
    void* st[7] = {&d->v.apt, &d->v.apt, &d->v.apt, &d->rnwy_val, &d->v.rnwy.pcl_freq, &d->list, nullptr};
    memcpy(d->fld_states, st, sizeof st);
  }
  // Limited by the page's own field count as well as ours, so the copy stays within the slots the
  // page has.
  for (uint32_t i = 0; i < CDP_APT_INFO_FLDS && i < p->fld_cnt; ++i) p->fld_state[i] = d->fld_states[i];
  if (p->fld_flags) {
    if (d->v.small) {
      p->fld_flags[3] = p->fld_flags[4] = p->fld_flags[5] = FLAG_HIDDEN;
    } else {
      p->fld_flags[FLD_CLOSE] = FLAG_HIDDEN;
    }
  }
  memcpy(d->menu_txt, MENU_TXT, sizeof d->menu_txt);
  d->menu = {d->menu_txt, 0, d->menu_flags, CDP_APT_INFO_MENU, {0, 0}};
  p->menu_def = &d->menu;
  // The map starts from the stored selection, which open_apt may still replace. load then passes
  // the final airport to the map through rnwy_refresh.
  if (!d->v.small) cdp_fld_map_init_apt(&d->map, cdp_apt_get_sel_wpt(0), cdp_apt_grp_state.rnwy_idx);
  d->v.rnwy_idx = cdp_apt_grp_state.rnwy_idx;
  // Provisional, until load reads the real count.
  d->v.rnwy_cnt = 1;
  d->v.prev_apt = CDP_APT_NONE;
  d->v.prev_sel = CDP_FLD_NONE;
  d->v.apt = open_apt(!d->v.small);
  menu_flags(d);
  d->bg_txt[0] = TXT_APT;
  d->bg_txt[1] = TXT_RNWYS;
  d->bg_txt[2] = TXT_FREQS;
  d->bg_txt[3] = TXT_X;
  d->title_txt = TXT_TITLE;
  d->pcl_txt = TXT_PCL;
  // Row -1 is out of range on purpose and yields the placeholder row. The callback finds this page
  // through its mark and reads the name's style and width, so it must follow the magic and
  // build_row.
  cdp_pg_apt_info_freq_row(ctx, &d->row, -1);
  d->list = {nullptr, 7, &d->row, 0, 0};
  d->full_redraw = 1;
  draw_flds(ctx);
  draw_apt_list(ctx, d);
  draw_freq_box_edge(ctx, d);
  skeys(ctx, d);
  load(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Paints from back to front: background if requested, lighting line, airport data, fields, then
// the box edge. Drawing the background later would cover what was drawn on top of it.
void update(cdp_ctx* ctx, info_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (d->full_redraw) {
    d->full_redraw = 0;
    if (d->v.small) {
      void* st[4] = {nullptr, &d->title_txt, nullptr, nullptr};
      cdp_fld_draw_all(ctx, ctx->msg, &d->sbg, st, nullptr, CDP_FLD_NONE);
    } else {
      void* st[6] = {nullptr, &d->bg_txt[0], &d->bg_txt[1], &d->bg_txt[2], nullptr, &d->bg_txt[3]};
      cdp_fld_draw_all(ctx, ctx->msg, &d->fbg, st, nullptr, CDP_FLD_NONE);
    }
  }
  if (!d->v.small) {
    // The frequency field is offered for pilot-controlled lighting, and only if a runway exists.
    // Otherwise the lighting's name is drawn in its place.
    if (d->v.rnwy.lght == LGHT_PCL && d->v.rnwy_cnt > 0) {
      void* st[1] = {&d->pcl_txt};
      cdp_fld_draw_all(ctx, ctx->msg, &d->pcl, st, nullptr, CDP_FLD_NONE);
      if (p->fld_flags) p->fld_flags[FLD_PCL] = FLAG_SEL;
    } else {
      void* st[2] = {d->v.lght, nullptr};
      cdp_fld_draw_all(ctx, ctx->msg, &d->lght, st, nullptr, CDP_FLD_NONE);
      if (p->fld_flags) p->fld_flags[FLD_PCL] = FLAG_HIDDEN;
      // The cursor must not stay on a field that has just been hidden.
      if (p->fld_sel == FLD_PCL) p->fld_sel = CDP_FLD_NONE;
    }
  }
  draw_apt_list(ctx, d);
  draw_flds(ctx);
  draw_freq_box_edge(ctx, d);
  chart_skeys(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void close_page(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, MOVE_CLOSE, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Sends the row number and airport, then puts the frequency page on top. A negative list cursor is
// sent as row 0. freq_pend stays set until this page is uncovered again.
void freq_rqst(cdp_ctx* ctx, info_data* d) {
  cdp_apt_freq_rqst r = {CDP_OP_APT_FREQ_INFO, 0, 0, static_cast<uint8_t>(d->list.crsr < 0 ? 0 : d->list.crsr), {}, d->v.apt};
  cdp_main_send_msg_first(ctx, &r, sizeof r);
  cdp_main_goto_page(ctx, MOVE_ON_TOP, cdp_pg_freq_info_hndlr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

bool map_key(uint16_t code) {
  return code == KEY_ENT || (code >= KEY_JOY_FIRST && code <= KEY_JOY_LAST) || code == KEY_RNG;
}

// Order matters here: closing and returning are decided first, then the fields see the key, and
// what they leave goes to Direct-To or the map. A pending frequency request keeps ENT from the
// fields.
void keys(cdp_ctx* ctx, info_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  const bool crsr_off = p->crsr == CDP_APT_CRSR_OFF;
  if (code == KEY_ENT && p->fld_sel == FLD_LIST && d->list.crsr >= 0 && d->list.crsr < d->v.total) {
    // Only a frequency row with detail items takes the cursor on its name.
    cdp_apt_freq_row r;
    memset(&r, 0, sizeof r);
    // The row is filled afresh to learn its kind: pos[0] is 0 for a row with detail items and 0xFF
    // for a plain one.
    if (cdp_pg_apt_info_freq_row(ctx, &r, d->list.crsr) && r.pos[0] == 0) d->v.freq_pend = 1;
  }
  if (code == KEY_ENT && p->fld_sel == FLD_CLOSE) return close_page(ctx);
  if (code == KEY_CLR || code == KEY_FMS) {
    if (d->v.rtn) {
      // If the hand-over came from this same page, the former airport and cursor field are put
      // back and the page stays. For any other origin the return reference is dropped and the key
      // continues below.
      const bool own = cdp_main_hndlr_of(d->v.rtn) == cdp_pg_apt_hndlr;
      d->v.rtn = 0;
      if (own) {
        d->v.apt = d->v.prev_apt;
        cdp_apt_set_sel_wpt(0, d->v.apt);
        load(ctx, d);
        p->fld_sel = d->v.prev_sel;
        if (!d->v.small) run_map(ctx, d);
        d->v.prev_apt = CDP_APT_NONE;
        ctx->dspch_state = CDP_DSPCH_HANDLED;
        return;
      }
    } else if (d->v.small) {
      return close_page(ctx);
    } else if (d->v.stacked && code == KEY_CLR && crsr_off) {
      return close_page(ctx);
    }
  }
  // On a page opened over another, with no cursor and no field selected, these keys close it
  // instead of starting an edit.
  if ((code == KEY_INNER || code == KEY_OUTER || code == KEY_ENT) && !d->v.freq_pend && d->v.stacked && crsr_off &&
      p->fld_sel == CDP_FLD_NONE)
    return close_page(ctx);
  if (code == KEY_MENU) menu_flags(d);
  if (!d->v.freq_pend && ctx->dspch_state != CDP_DSPCH_HANDLED) ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  // The list's rows, drawn again by a step along it, by the cursor leaving or reaching it, or by
  // the cursor going off, cover the FREQUENCIES box's edge: the update that follows draws it again.
  if (!d->v.small && !d->v.freq_pend && (p->fld_sel == FLD_LIST || code == KEY_OUTER || code == KEY_FMS))
    post_updt(ctx);
  // The field has already handled the knob by now. For the runway its new index is taken over and
  // refreshed with a real ctx, which also updates the map that the text callback skipped.
  if (code == KEY_INNER && (p->fld_sel == FLD_IDENT || p->fld_sel == FLD_RNWY)) {
    if (p->fld_sel == FLD_RNWY) {
      d->v.rnwy_idx = static_cast<int16_t>(d->rnwy_val.index);
      rnwy_refresh(ctx, d);
    }
    post_updt(ctx);
    return;
  }
  if (d->v.freq_pend) return freq_rqst(ctx, d);
  if (code == KEY_DRCT && ctx->dspch_state == CDP_DSPCH_DELIVER) {
    cdp_pg_direct_to_open(ctx, d->v.apt, 255, 255);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  // The map gets a key only if no field took it, so the joystick moves the map only when the
  // fields have left it.
  if (!d->v.small && ctx->dspch_state == CDP_DSPCH_DELIVER && map_key(code)) ctx->dspch_state = run_map(ctx, d);
}

void switch_to(cdp_ctx* ctx, info_data* d, uint8_t view, uint8_t tab) {
  cdp_apt_switch(ctx, view, tab, CDP_OP_APT_HAND_OVER, d->v.apt, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Handles a choice from the page menu. Cases that switch view or close the page return early; the
// rest end by marking the message handled.
void menu(cdp_ctx* ctx, info_data* d) {
  uint16_t item = 0xFFFF;
  memcpy(&item, ctx->msg->data, sizeof item);
  // Turns a disabled item into 0xFFFF, which matches no case. Numbers beyond the menu also reach
  // the default, so menu_flags is not read past its end.
  if (item < CDP_APT_INFO_MENU && d->menu_flags[item] != FLAG_SEL) item = 0xFFFF;   // not offered
  switch (item) {
    case MENU_DPRT:
    case MENU_DEST: {
      cdp_apt_grp_state.follow_nrst = 0;
      uint32_t apt = item == MENU_DPRT ? udb_intf_get_rte_orig(0) : cdp_apt_get_dflt_apt();
      if (item == MENU_DPRT && apt == CDP_APT_NONE) apt = nearest();
      // The class test also covers the route's origin and the default airport; on failure the
      // shown airport stays.
      if (apt == CDP_APT_NONE || adb_wpt_get_cls(apt) != ADB_CLS_APT) break;   // nothing to show
      d->v.apt = apt;
      cdp_apt_set_sel_wpt(0, apt);
      cdp_fld_utl_set_crsr(ctx, 1);
      load(ctx, d);
      break;
    }
    case MENU_DP: return switch_to(ctx, d, CDP_APT_VIEW_DP, 0);
    case MENU_STAR: return switch_to(ctx, d, CDP_APT_VIEW_STAR, 0);
    case MENU_APR: return switch_to(ctx, d, CDP_APT_VIEW_APR, 0);
    case MENU_WX: return switch_to(ctx, d, CDP_APT_VIEW_WX, 0);
    case MENU_NOTAM: cdp_apt_notam_rqst(ctx, d->v.apt); break;
    case MENU_CHRT: return switch_to(ctx, d, CDP_APT_VIEW_CHRT, CDP_APT_TAB_INFO);
    case MENU_BACK:
      if (d->v.stacked) return close_page(ctx);
      break;
    default: break;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void skey(cdp_ctx* ctx, info_data* d) {
  cdp_apt_view_skey(ctx, ctx->msg->data[0], ROW_INFO, d->v.apt, d->v.stacked, CDP_APT_TAB_INFO);
}

// The test for a null handler comes first: without it, an unknown page and an unknown title could
// compare equal as two nulls.
bool is_page(uint32_t ref, const char* title) {
  const cdp_page_hndlr h = cdp_main_hndlr_of(ref);
  return h && h == cdp_page_hndlr_by_title(title);
}

// Runs when a page above this one has gone. It finishes a frequency request, takes over a
// selection changed meanwhile, and asks for a full repaint.
void uncover(cdp_ctx* ctx, info_data* d) {
  const uint32_t cur = cdp_apt_get_sel_wpt(0);
  uint32_t closed = 0;
  memcpy(&closed, ctx->msg->data + 4, sizeof closed);
  if (d->v.freq_pend) {
    d->v.freq_pend = 0;
    // Builds an inner-knob key message and gives it to the list field directly. The other fields
    // and the key handler do not see it.
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_KEY;
    m.data[0] = 1;
    const uint16_t k = KEY_INNER;
    memcpy(m.data + 2, &k, sizeof k);
    cdp_fld_utl_call_fld(ctx, &m, &d->fflds.list, &d->list);
  }
  const bool sel_page = is_page(closed, "WAYPOINT SELECTION");
  // A stacked page keeps the airport it was opened for. After the waypoint selection page the
  // change is not taken from here, as the identifier field's own events lead to apt_changed.
  if (!d->v.stacked && cur != d->v.apt && cur != CDP_APT_NONE && !sel_page) {
    cdp_fld_utl_set_crsr(ctx, 1);
    d->v.apt = cur;
    load(ctx, d);
  }
  if (sel_page && cur != d->v.apt) cdp_apt_grp_state.follow_nrst = 0;
  d->full_redraw = 1;
}

// Accepts an airport from another view. The present airport and selected field are saved before
// being replaced, so CLR or FMS can restore them when the return reference is this page.
void hand_over(cdp_ctx* ctx, info_data* d) {
  cdp_apt_hand_over_msg m;
  memcpy(&m, ctx->msg, sizeof m);
  d->v.prev_apt = d->v.apt;
  d->v.prev_sel = ctx->cur->fld_sel;
  if (adb_wpt_get_cls(m.apt) == ADB_CLS_APT)
    d->v.apt = m.apt;
  else
    UTL_rpt_err(SRC, __LINE__, 0, "airport hand-over without an airport");   // the shown airport stays
  d->v.rtn = m.rtn;
  ctx->cur->fld_sel = CDP_FLD_NONE;
  ctx->cur->crsr = CDP_APT_CRSR_OFF;
  load(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// v.apt is the identifier field's own state, so the airport is read from there and not from the
// message. A cancelled edit stores it back without ending the following of the nearest airport;
// other events end it.
void apt_changed(cdp_ctx* ctx, info_data* d, uint16_t op) {
  if (op == CDP_WPT_EV_CANCELLED) {
    cdp_apt_set_sel_wpt(0, d->v.apt);
  } else {
    cdp_apt_grp_state.follow_nrst = 0;
    cdp_apt_set_sel_wpt(0, d->v.apt);
    d->v.rnwy_idx = 0;
    cdp_apt_clr_sel_wpt();
  }
  load(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

// The list's row callback. Outside this view it still fills the item, as a placeholder, and
// returns 0.
extern "C" uint8_t cdp_pg_apt_info_freq_row(cdp_ctx* ctx, void* item, int32_t r) {
  info_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!d) return cdp_apt_freq_row_fill(item, r, CDP_APT_NONE, 0, 0);
  const uint8_t got = cdp_apt_freq_row_fill(item, r, d->v.apt, d->v.comm_cnt, d->v.total);
  // A long name ("APPROACH") stops at its box, clear of the symbol beside it.
  const line_desc& name = d->members.name.d;
  cdp_fld_txt_fit_to_box(cdp_fld_get_font(name.style)->font2, name.box_w, static_cast<cdp_apt_freq_row*>(item)->name, -1);
  return got;
}

// Fills a row without needing the page, from airport and counts alone. Rows below comm_cnt are
// frequencies and the rest landing aids. The row holds pointers into itself, so it has to be
// filled where it is used and not copied afterwards.
extern "C" uint8_t cdp_apt_freq_row_fill(void* item, int32_t r, uint32_t apt, uint8_t comm_cnt, int32_t total) {
  auto* row = static_cast<cdp_apt_freq_row*>(item);
  if (!row) return 0;
  row->grp.sel = 0;
  row->grp.states = row->vals;
  row->vals[0] = row->name;
  row->vals[1] = &row->smbl;
  row->vals[2] = row->ind_txt;
  row->vals[3] = &row->freq;
  row->pos = PLAIN_POS;
  row->member = PLAIN_MEMBER;
  row->grp.pos = reinterpret_cast<const int8_t*>(row->pos);
  row->grp.member = row->member;
  row->freq = 0;
  row->smbl = CDP_APT_SMBL_PLAIN;
  row->ind = ' ';
  row->ind_txt[0] = ' ';
  row->ind_txt[1] = 0;
  // Out-of-range rows get a placeholder name, frequency 0 and plain cursor arrays, and the result
  // 0 tells the caller there is no such row.
  if (r < 0 || r >= total || apt == CDP_APT_NONE) {
    strcpy(row->name, "ATIS");
    return 0;
  }
  if (r < comm_cnt) {
    adb_apt_freq f;
    adb_apt_freq_ext x;
    adb_apt_get_freq(apt, static_cast<uint32_t>(r), &f);
    // x is filled only when the extension exists and was read, so later uses of it are guarded by
    // ext.
    const bool ext = f.has_ext && adb_apt_get_freq_ext(apt, static_cast<uint32_t>(r), &x);
    row->freq = f.freq;
    snprintf(row->name, sizeof row->name, "%.11s", f.type_name);
    if (ext && (x.sctr != 0 || x.alt_kind != 0 || x.txt_len > 0)) {
      row->pos = DTL_POS;
      row->member = DTL_MEMBER;
      row->grp.pos = reinterpret_cast<const int8_t*>(row->pos);
      row->grp.member = row->member;
      row->smbl = CDP_APT_SMBL_DTL;
    }
    const uint8_t code = ext ? x.f5 : 0;
    row->ind = code == 1 ? 170 : code == 2 ? 169 : ' ';
  } else {
    // Landing aids are numbered from 0 after the frequencies: with 4 frequencies, row 5 is landing
    // aid 1.
    const uint32_t j = static_cast<uint32_t>(r - comm_cnt);
    adb_loc_info loc;
    adb_apt_get_navaid(apt, j, &loc);
    adb_rnwy_info rw;
    adb_apt_get_rnwy_info(apt, loc.l1, &rw);
    const bool far = loc.l2 != 0;
    const int32_t num = far ? rw.far_num : rw.near_num;
    const char sfx = far ? rw.far_sfx : rw.near_sfx;
    char digits[8] = "__";
    if (num >= 0 && num < 100) utl_int_to_str(num, 2, digits);
    // A blank suffix is passed as a zero character, which ends the string there. Number 27 with
    // suffix L and a glide slope gives "ILS 27L"; with suffix '_' it gives "ILS 27".
    snprintf(row->name, sizeof row->name, "%s%.2s%c", loc.has_gs ? "ILS " : "LOC ", digits,
             sfx == '_' || sfx == ' ' ? 0 : sfx);
    row->freq = loc.freq;
  }
  row->ind_txt[0] = static_cast<char>(row->ind);
  return 1;
}

// Called by the runway selector for the text of an index, and has a side effect: it makes that
// index the page's runway and reloads its data. The returned text lives in the page data and is
// overwritten by the next call.
extern "C" const char* cdp_pg_apt_info_rnwy_txt(uint32_t index) {
  cdp_ctx* ctx = cdp_main_ctx();
  info_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!d) return "";
  d->v.rnwy_idx = static_cast<int16_t>(index);
  rnwy_refresh(nullptr, d);
  return d->v.rnwy_txt;
}

// Gives callers a copy of the view's state, so they cannot change the page through it. When the
// page is not this view, out is left as it was.
extern "C" bool cdp_pg_apt_info_view_of(const cdp_page_inst* p, cdp_apt_info_view* out) {
  const info_data* d = data_of(p);
  if (!d || !out) return false;
  *out = d->v;
  return true;
}

extern "C" void cdp_pg_apt_info(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  const uint16_t op = ctx->msg->op;
  // Handled before the page check, since it needs no page: it just seeds the stored selection with
  // the nearest airport, if there is one.
  if (op == CDP_OP_INIT_CALL) {
    const uint32_t n = nearest();
    if (n != CDP_APT_NONE) cdp_apt_set_sel_wpt(0, n);
    return;
  }
  if (!ctx->cur) return;
  // Opening comes before data_of, as the page has no data with this view's mark yet.
  if (op == CDP_OP_OPEN) return open(ctx);
  info_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      d->full_redraw = 1;
      map_updt(ctx, d);
      post_updt(ctx);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_WPT_EV_CANCELLED:
    case CDP_WPT_EV_CHANGED:
    case CDP_WPT_EV_ENTERED:
    case CDP_OP_DUP_WPT_DONE: apt_changed(ctx, d, op); break;
    case CDP_OP_KEY: keys(ctx, d); break;
    case OP_LIST_CANCEL:
      ctx->cur->fld_sel = CDP_FLD_NONE;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case OP_LIST_CHOICE: {
      uint32_t type = 0;
      // The message carries the type of the field concerned at offset 4; only choices for the map
      // are passed on to it.
      memcpy(&type, ctx->msg->data + 4, sizeof type);
      if (type == MAP_FLD_TYPE && !d->v.small) ctx->dspch_state = run_map(ctx, d);
      break;
    }
    case OP_MENU: menu(ctx, d); break;
    case OP_SKEY: skey(ctx, d); break;
    case CDP_OP_APT_HAND_OVER: hand_over(ctx, d); break;
    case CDP_OP_UNCOVERED:
      // uncover goes first so that the drawing shared with the cases below already uses the
      // airport it may have taken over.
      uncover(ctx, d);
      [[fallthrough]];
    case OP_MAP_EV_A:
    case OP_MAP_EV_B:
    case CDP_OP_CLOSE:
    case CDP_OP_COVERED:
    case OP_MAP_EV_C:
    case OP_MAP_EV_D:
    case OP_MAP_EV_E:
      if (!d->v.small) draw_apt_list(ctx, d);
      if (op == CDP_OP_UNCOVERED && !d->v.small) cdp_skey_sync_map(ctx, d->map.view_id);
      // Being uncovered is left open for further handling, while the other events in this group
      // end here.
      ctx->dspch_state = op == CDP_OP_UNCOVERED ? CDP_DSPCH_DELIVER : CDP_DSPCH_HANDLED;
      break;
    default: break;
  }
}
