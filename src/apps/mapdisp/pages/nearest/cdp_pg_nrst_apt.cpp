// The NEAREST AIRPORTS page: the airports nearest to the aircraft (at most 25, within 200 NM)
// with course and distance, the information, runways, frequencies and approaches of the airport
// under the list cursor, and a map window on that airport. The cursor keeps following its
// airport while the list reorders; an airport that drops out of the list stays as an extra last
// row until it returns. From here the pilot opens the frequency information, loads an approach
// or opens the airport's chart.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "adb_appr.h"
#include "adb_apt.h"
#include "adb_wpt.h"
#include "cdp_apt_sel.h"
#include "cdp_cnvs_utl.h"
#include "cdp_cnvt.h"
#include "cdp_fld.h"
#include "cdp_fld_angle.h"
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
#include "cdp_nrst_pg_utl.h"
#include "cdp_pg_nrst.h"
#include "cdp_pg_proc_utl.h"
#include "cdp_skey.h"
#include "cdp_skey_std.h"
#include "cht_intf.h"
#include "gfx.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "pvt_intf.h"
#include "sys_usr.h"
#include "sys_usr_posn.h"
#include "utl.h"
#include "utl_rpt.h"

namespace {

constexpr uint32_t END = CDP_FLD_LIST_END;
constexpr const char* SRC = "cdp_pg_nrst_apt";
constexpr uint32_t MAGIC = 0x5453524E;   // "NRST"
constexpr uint8_t SIZES = 3;
constexpr uint32_t NONE = CDP_WPT_NONE;
// The same three values serve field flags and page-menu flags. A menu item acts only at FLAG_SEL;
// FLAG_SHOWN keeps it visible but inert, and FLAG_HIDDEN removes it.
constexpr uint8_t FLAG_SEL = 3, FLAG_SHOWN = 2, FLAG_HIDDEN = 0;
constexpr uint8_t ST_ON = 0, ST_IDLE = 1, ST_OFF = 2;
constexpr uint8_t FIX_MIN = PVT_TWO_D;
constexpr uint8_t ROW_TERRAIN = 12;
constexpr uint16_t KEY_DRCT = 28, KEY_MENU = 29, KEY_ENT = 33, KEY_FMS = 40, KEY_JOY_FIRST = 45, KEY_JOY_LAST = 53,
                   KEY_INNER = 56, KEY_OUTER = 57, KEY_JOY_TURN = 60;
constexpr uint16_t OP_MAP_EV_A = 0x8005, OP_MAP_EV_B = 0x8006, OP_MAP_EV_C = 0x8048, OP_MAP_EV_D = 0x8049,
                   OP_MAP_EV_E = 0x804A, OP_MENU = 0x804D, OP_SKEY = 0x805D, OP_FLD_NOTE = 0x8047;
constexpr uint32_t MAP_FLD_TYPE = 67;
// The chart database status is read as an ordered scale: below 6 the chart may be offered, 6 to 10
// leaves the offer visible but inert, and 11 or more takes it away.
constexpr uint8_t CHT_STS_BAD = 6, CHT_STS_GONE = 11;
// These numbers index the softkey rows counted from CDP_NRST_SKEY_APT, OWN_ROWS and the menu texts
// and flags alike, so a change of order has to be made in all of them. ACT_CHRT must stay last,
// because menu_states loops up to it and then treats it on its own.
constexpr uint8_t ACT_APT = 0, ACT_RNWY = 1, ACT_FREQ = 2, ACT_APR = 3, ACT_LD_APR = 4, ACT_CHRT = 5;
constexpr uint8_t LOOK_CRSR = 0x2F, LOOK_ROW = 0x21;
constexpr float NO_VAL = CDP_NUM_INVALID;
constexpr uint32_t APPR_NAME = 32, ROW_TXT = 26;

// Resource texts: the softkey labels, the page-menu items and the frame titles.
constexpr uint16_t TXT_APT = 488, TXT_RNWY = 3563, TXT_FREQ = 1700, TXT_APR = 486, TXT_LD_APR = 2590,
                   TXT_SHW_CHRT = 3784;
constexpr uint16_t MENU_TXT[CDP_NRST_APT_MENU] = {3690, 3693, 3692, 3691, 2623, 3778};
constexpr uint16_t TXT_TITLE = 2895, TXT_INFO = 2388, TXT_RNWYS = 3627, TXT_FREQS = 1701, TXT_APPRS = 483,
                   TXT_X = 4438;

// Packs x into the low and y into the high 16 bits. The casts to uint16_t come first so that a
// negative x cannot spread its sign bits over y: (74, -3) gives 0xFFFD004A.
constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

// The column arrays of the rows: the airport row's cursor stop is its identifier, the approach
// row's its name.
const int8_t APT_POS[5] = {-1, 0, -1, -1, -1};
// The inverse of APT_POS: cursor stop 0 leads to member 1, the identifier, and entry 1 of APT_POS
// leads back to stop 0. Both follow the member order mark, identifier, symbol, course, distance,
// which apt_row_set also uses for its value pointers.
const uint8_t APT_MEMBER[1] = {1};
const int8_t APPR_POS[1] = {0};
const uint8_t APPR_MEMBER[1] = {0};

#pragma pack(push, 1)
struct bare_desc {
  uint32_t type;
};
struct line_desc {
  uint32_t type;
  uint32_t style;
  int16_t box_w;
  int16_t max_len;
};
// A field descriptor with its packed position. Under the 1-byte packing the position follows the
// descriptor directly and the next record follows the position, so a struct of these closed by END
// forms one unbroken field list.
template <class D>
struct rec {
  D d;
  uint32_t pos;
};
struct freq_members {
  rec<line_desc> name;
  rec<bare_desc> smbl;
  rec<line_desc> ind;
  rec<cdp_fld_freq_desc> freq;
  uint32_t end;
};
struct appr_members {
  rec<line_desc> name;
  uint32_t end;
};
struct item_desc {
  rec<cdp_fld_grp_desc> grp;
  uint32_t end;
};
// The fields that can hold the cursor, with their replacement texts. The record order is also the
// order of the state pointers and initial flags in open and of the CDP_NRST_FLD_ numbers; a record
// added or moved here must be matched there.
struct main_flds {
  rec<cdp_fld_list_desc> apts;
  rec<cdp_fld_spinner_desc> rnwy;
  rec<cdp_fld_list_desc> freqs;
  rec<line_desc> freq_none;
  rec<cdp_fld_list_desc> apprs;
  rec<line_desc> appr_none;
  rec<line_desc> empty;
  uint32_t end;
};
struct dtl_flds {
  rec<cdp_fld_wpt_entry_desc> name, city;
  rec<cdp_fld_wpt_info_desc> elev;
  rec<cdp_fld_num_desc> len, wid;
  rec<line_desc> surf;
  rec<cdp_fld_map_desc> map;
  uint32_t end;
};
struct bg_flds {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_tab_box_desc> box[5];
  rec<cdp_fld_box_desc> frame;
  rec<cdp_fld_lbl_id_desc> x;
  uint32_t end;
};
#pragma pack(pop)

// The row records of the three lists.
struct apt_row {
  cdp_fld_grp_state grp;
  void* vals[5];
  cdp_fld_arrow_state mark;
  uint32_t id;
  float crs, dst;
};
struct appr_row {
  cdp_fld_grp_state grp;
  void* vals[1];
  char txt[APPR_NAME];
};

// The page's whole state in one block. The item descriptors, list states, menu and field states
// hold pointers into it, so it must stay at its address while the page is open.
struct page_data {
  uint32_t magic;
  cdp_nrst_apt_view v;
  uint32_t shown;             // the airport of the detail fields (none while the list is empty)
  uint8_t full_redraw;
  // cdp_nrst::map_wnd_cleared only sets this at the first background drawing; from the second one
  // on, it has the map refreshed, because the background fill has covered it.
  uint8_t map_drawn;   // the page has drawn its background once
  cdp_fld_spinner_state rnwy_val;
  adb_rnwy_info rnwy;
  cdp_fld_map_state map;
  apt_row row, extra_row;
  cdp_apt_freq_row freq_row;
  appr_row ap_row;
  char none_txt[5];
  char empty_txt[20];
  uint16_t bg_txt[6];
  uint16_t menu_txt[CDP_NRST_APT_MENU];
  cdp_pg_menu_def menu;
  cdp_nrst::row_members am;
  freq_members fm;
  appr_members pm;
  alignas(8) item_desc apt_item, freq_item, appr_item;
  alignas(8) main_flds flds;
  alignas(8) dtl_flds dtl;
  bg_flds bg;
};

// Layout of the three builds: the page window, the map window, the list panel's x, the
// visible rows of the frequency and approach lists, the row height and the texts' attribute; the
// five frame boxes' tops and heights, the tops of the three lists and the first lines of the
// INFORMATION and RUNWAYS boxes. The narrower builds stack the boxes, their lists' rows of 25
// columns each in its box, within their window's height.
struct size_lay {
  int16_t x, y, w, h;
  int16_t map_w, map_h;
  int16_t panel_x;
  uint16_t freq_rows, appr_rows, row_h;
  uint32_t code;
  int16_t box_y[5], box_h[5];
  int16_t apt_y, freq_y, appr_y, info_y, rnwy_y;
};
// The tops and heights must agree with the rows. On the large panel the frequency list starts at
// 422 and has 3 rows of 30, ending at 512, which is its box's end (408 + 104). On the third build
// 6 rows of 25 from 540 end at 690, inside the box's 533 + 161 = 694 and the window's 714.
constexpr size_lay LAY[SIZES] = {
    {151, 0, 873, 686, 588, 686, 604, 3, 3, 30, 0x1026, {24, 212, 310, 408, 536}, {164, 74, 74, 104, 104},
     38, 422, 550, 242, 340},
    {279, 0, 745, 686, 489, 686, 503, 5, 6, 25, 0x0826, {24, 176, 266, 356, 508}, {136, 74, 74, 136, 161},
     31, 363, 515, 206, 296},
    {279, 0, 745, 714, 489, 714, 503, 6, 6, 25, 0x0826, {24, 176, 266, 356, 533}, {136, 74, 74, 161, 161},
     31, 363, 540, 206, 296}};
// The frame boxes' width by build, and the columns between the lines of a box.
constexpr int16_t BOX_W[SIZES] = {270, 243, 243};
constexpr int16_t LINE_H = 30, NONE_Y = 16;
// The columns a text box keeps before its text, as the runway selector's box draws it.
constexpr int32_t RNWY_MARGIN = 1;

// A size past the table takes the large panel's entry. cdp_nrst::dspl_size falls back in the same
// way, which keeps the shared column helpers on the same build as LAY.
uint8_t size_of() {
  const uint8_t s = SYS_get_dspl_size();
  return s < SIZES ? s : 0;
}

// Gives the page data only for an instance of this page whose open got as far as writing the magic
// number. The handler is compared before the data is read, so another page's block is not taken
// for this one; callers must expect null.
page_data* data_of(const cdp_page_inst* p) {
  if (!p || p->handler != cdp_pg_nrst_apt_hndlr || !p->data) return nullptr;
  auto* d = static_cast<page_data*>(p->data);
  return d->magic == MAGIC ? d : nullptr;
}

// Falls back on the page table's title when cdp_pg_apt is null. The result can still be null,
// which show_chart tests before it changes anything.
cdp_page_hndlr apt_page() { return cdp_pg_apt ? cdp_pg_apt : cdp_page_hndlr_by_title("AIRPORT INFORMATION"); }

// ---- layout ----

using cdp_nrst::list_desc;

uint8_t apt_row_fill(cdp_ctx* ctx, void* item, int32_t r);
uint8_t freq_row_fill(cdp_ctx* ctx, void* item, int32_t r);
uint8_t appr_row_fill(cdp_ctx* ctx, void* item, int32_t r);
const char* rnwy_txt(uint32_t index);

// Fills every descriptor from the layout of one build. It only sets starting widths and places for
// some fields: fit_rnwy_box and cdp_nrst::fit_row adjust them afterwards and therefore have to run
// after it.
void build(page_data* d, uint8_t size) {
  const size_lay& l = LAY[size];
  const uint32_t c = l.code;
  // big holds for sizes 1 and 2, the two narrower panels, and is false for the large one. Each
  // choice on it below therefore gives the narrower panels' value first, as w4 does with 36 there
  // and 40 on the large panel.
  const bool big = size != 0;
  // Columns below are written for the large panel, whose lists start at 604, and shifted by dx.
  // With the panel at 503 dx is -101, so column 614 becomes 513.
  const int16_t px = l.panel_x, dx = int16_t(px - 604);
  auto col_x = [&](int32_t x) { return x + dx; };
  auto at = [&](int32_t x, int32_t y) { return pos_of(col_x(x), y); };
  // A field that ends at a column of the large panel keeps its distance from the boxes' right edge.
  const int16_t edge = int16_t(px - 7 + BOX_W[size]);
  // 597 + 270 = 867 is the large panel's right box edge. On the narrower ones the edge is 503 - 7
  // + 243 = 739, so column 854 becomes 726 and stays 13 columns from the edge on each build.
  auto end_col_x = [&](int32_t x) { return x - (597 + 270) + edge; };
  auto at_end = [&](int32_t x, int32_t y) { return pos_of(end_col_x(x), y); };
  const int16_t w4 = big ? 36 : 40;
  d->am.mark = {{42}, pos_of(7, 16)};
  d->am.ident = {{95, c, w4, 4, 0x201, {}}, pos_of(27, 16)};
  d->am.smbl = {{96, 1, {}}, pos_of(74, -3)};
  d->am.crs = {{40, c, 288, 0}, pos_of(119, 16)};
  // The distance ends where cdp_nrst::col_end_x allows: at 249 on the large panel (256 - 7), at
  // 222 on the narrower ones (229 - 7), which keeps it clear of the scroll bar.
  d->am.dst = {{70, cdp_nrst::end_aligned(c), 2, 5, 1, 0, {}}, pos_of(cdp_nrst::col_end_x(249), 16)};
  d->am.end = END;
  d->apt_item = {{{87, &d->am}, pos_of(0, 0)}, END};
  d->fm.name = {{84, c, 100, 10}, pos_of(0, 16)};
  d->fm.smbl = {{47}, pos_of(130, 2)};
  const int16_t freq_end = cdp_nrst::col_end_x(249);
  d->fm.freq = {{61, cdp_nrst::end_aligned(c), cdp_nrst::ROW_FREQ_FMT, 7, 3, 0, 0}, pos_of(freq_end, 16)};
  // Placed after freq although it comes before it in the row, because flag_x measures the finished
  // frequency descriptor to find the column left of its box.
  d->fm.ind = {{84, c, 19, 1}, pos_of(cdp_nrst::flag_x(d->fm.freq.d, freq_end), 16)};
  d->fm.end = END;
  d->freq_item = {{{87, &d->fm}, pos_of(0, 0)}, END};
  d->pm.name = {{84, c, int16_t(big ? 225 : 250), 25}, pos_of(0, 16)};
  d->pm.end = END;
  d->appr_item = {{{87, &d->pm}, pos_of(0, 0)}, END};
  const uint16_t apt_h = big ? 25 : 30;
  d->flds.apts = {list_desc(&d->apt_item, sizeof(apt_row), apt_row_fill, CDP_NRST_APT_WND_ROWS, apt_h,
                            CDP_LIST_BAR_NEEDED | CDP_LIST_KEYS_FIRST | cdp_nrst::LIST_BOX_FILL),
                  at(604, l.apt_y)};
  d->flds.rnwy = {{54, c, 70, 7, rnwy_txt}, at(614, l.rnwy_y)};
  d->flds.freqs = {list_desc(&d->freq_item, sizeof(cdp_apt_freq_row), freq_row_fill, l.freq_rows, l.row_h,
                             CDP_LIST_BAR_NEEDED | cdp_nrst::LIST_BOX_FILL),
                   at(604, l.freq_y)};
  d->flds.freq_none = {{84, c, w4, 4}, at(604, l.freq_y + NONE_Y)};
  d->flds.apprs = {list_desc(&d->appr_item, sizeof(appr_row), appr_row_fill, l.appr_rows, l.row_h,
                             CDP_LIST_BAR_NEEDED | CDP_LIST_KEYS_FIRST | cdp_nrst::LIST_BOX_FILL),
                   at(604, l.appr_y)};
  d->flds.appr_none = {{84, c, w4, 4}, at(604, l.appr_y + NONE_Y)};
  d->flds.empty = {{84, c, 0, 16}, at(604, l.apt_y + NONE_Y)};
  d->flds.end = END;
  d->dtl.name = {{95, c, 210, 21, 0x221, {}}, at(604, l.info_y)};
  // The elevation, drawn after the city on its line, clears a box of six of its font's widest
  // characters and its unit that ends at its column: the city's box stops a column short of it,
  // so that a long city is cut after its last whole character rather than through one.
  const uint32_t elev_style = (c & ~0x1000u) | 0x4000u | (big ? 0x0800u : 0x1000u);
  const cdp_fld_font_slot* elev_font = cdp_fld_get_font(elev_style);
  const float any_elev = 0.0f;
  const char* elev_unit = cdp_cnvt_get_unit_sym(0, &any_elev);
  // A null unit symbol counts as no width, so the text measurement is not called with it.
  const int32_t elev_box_x = end_col_x(854) - 6 * int32_t(elev_font->max_w) -
                             (elev_unit ? GFX_text_width(elev_font->font2, elev_unit, 0) : 0);
  // The city gives way only when the elevation needs the room. On the large panel 250 columns lie
  // between 604 and 854, so the full 150 remain until six characters and the unit take more than
  // 99; on the narrower ones (503 to 726) the bound is 72.
  const int16_t city_w = int16_t(std::min<int32_t>(150, elev_box_x - 1 - col_x(604)));
  d->dtl.city = {{95, c, city_w, 15, 0x241, {}}, at(604, l.info_y + LINE_H)};
  d->dtl.elev = {{94, elev_style, 2, {}}, at_end(854, l.info_y + LINE_H)};
  d->dtl.len = {{70, c, 3 | CDP_NUM_READ_ONLY, 5, 0, 0, {}}, at(604, l.rnwy_y + LINE_H)};
  d->dtl.wid = {{70, c, 3 | CDP_NUM_READ_ONLY, 5, 0, 0, {}}, at(734, l.rnwy_y + LINE_H)};
  d->dtl.surf = {{84, (c & ~0x1000u) | 0x4000u | (big ? 0x0800u : 0x1000u), int16_t(big ? 135 : 150), 15},
                 at_end(854, l.rnwy_y)};
  d->dtl.map = {{MAP_FLD_TYPE, l.map_w, l.map_h, 0, 0, {}}, pos_of(0, 0)};
  d->dtl.end = END;
  d->bg.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  for (uint32_t i = 0; i < 5; ++i)
    d->bg.box[i] = {{88, uint16_t(BOX_W[size]), uint16_t(l.box_h[i]), 0x082F, {}, 0x080F, 18, {}},
                    pos_of(px - 7, l.box_y[i])};
  // Two columns and rows larger than the map and set one up and left: for the 588-wide map it
  // spans columns -1 to 588, just outside the map's 0 to 587.
  d->bg.frame = {{76, int16_t(l.map_w + 2), uint16_t(l.map_h + 2), 0x4000 | 14, {}}, pos_of(-1, -1)};
  d->bg.x = {{86, c, 0, {}}, at(704, l.rnwy_y + LINE_H)};
  d->bg.end = END;
}

// The widest character of set in a font.
char widest_of(const uint8_t* font, const char* set) {
  char widest = set[0];
  // Starting below zero lets the first character win even if it measures 0 columns; on equal
  // widths the earlier character is kept.
  int32_t w = -1;
  for (const char* c = set; *c; ++c) {
    const char t[2] = {*c, 0};
    const int32_t cw = GFX_text_width(font, t, 0);
    if (cw > w) {
      w = cw;
      widest = *c;
    }
  }
  return widest;
}

// The runway selector's box holds the widest designator its font shows (two digits and a suffix
// at each end), a margin either side, so that the arrow after the box stands clear of the text:
// the given width is too narrow for "18L-36R" in the large panel's font.
void fit_rnwy_box(page_data* d) {
  cdp_fld_spinner_desc& f = d->flds.rnwy.d;
  const uint8_t* font = cdp_fld_get_font(f.style)->font2;
  const char dg = widest_of(font, "0123456789_"), sfx = widest_of(font, "CLRT");
  const char widest[] = {dg, dg, sfx, '-', dg, dg, sfx, 0};
  const int32_t w = GFX_text_width(font, widest, 0) + 2 * RNWY_MARGIN;
  // The box only ever grows: a font whose widest designator fits the given 70 columns leaves the
  // layout as it is.
  if (w > f.box_w) f.box_w = static_cast<int16_t>(w);
}

// ---- rows ----

void row_common(cdp_fld_grp_state* g, void** vals, const int8_t* pos, const uint8_t* member) {
  g->sel = 0;
  g->pos = pos;
  g->member = member;
  g->states = vals;
}

// Fills a row and points its five values at their members. Identifier and symbol both read the id.
// For no airport the course and distance become invalid whatever was passed, and the cursor mark
// is withheld, so an empty row cannot look selected.
void apt_row_set(apt_row* row, uint32_t id, float crs, float dst, bool crsr) {
  row_common(&row->grp, row->vals, APT_POS, APT_MEMBER);
  row->vals[0] = &row->mark;
  row->vals[1] = &row->id;
  row->vals[2] = &row->id;
  row->vals[3] = &row->crs;
  row->vals[4] = &row->dst;
  row->id = id;
  row->mark = {static_cast<uint8_t>(crsr && id != NONE ? LOOK_CRSR : LOOK_ROW), 0, 12, 12};
  row->crs = id == NONE ? NO_VAL : crs;
  row->dst = id == NONE ? NO_VAL : dst;
}

// The airport list's fill function; it returns 1 for a row with an airport and 0 for a blank one.
// The extra row sits directly after the list: with 25 airports rows 0 to 24 come from the list,
// and row 25 shows v.sel with the course and distance that extra_posn worked out.
uint8_t apt_row_fill(cdp_ctx* ctx, void* item, int32_t r) {
  auto* row = static_cast<apt_row*>(item);
  page_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!row) return 0;
  if (!d || r < 0) {
    apt_row_set(row, NONE, NO_VAL, NO_VAL, false);
    return 0;
  }
  const cdp_nrst_apt_view& v = d->v;
  const bool crsr = r == v.apt_list.crsr;
  if (r < v.list.count) {
    apt_row_set(row, v.list.id[r], v.list.crs[r], v.list.dist[r], crsr);
    return 1;
  }
  if (v.extra && r == v.list.count) {
    apt_row_set(row, v.sel, v.extra_crs, v.extra_dist, crsr);
    return 1;
  }
  apt_row_set(row, NONE, NO_VAL, NO_VAL, false);
  return 0;
}

uint8_t freq_row_fill(cdp_ctx* ctx, void* item, int32_t r) {
  page_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!d) return cdp_apt_freq_row_fill(item, r, NONE, 0, 0);
  return cdp_apt_freq_row_fill(item, r, d->shown, d->v.comm_cnt, d->v.freq_total);
}

uint8_t appr_row_fill(cdp_ctx* ctx, void* item, int32_t r) {
  auto* row = static_cast<appr_row*>(item);
  page_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!row) return 0;
  row_common(&row->grp, row->vals, APPR_POS, APPR_MEMBER);
  row->vals[0] = row->txt;
  // The approach's number is passed on as one byte, so rows above 255 are refused; otherwise row
  // 256 would show the name of approach 0.
  if (d && r >= 0 && r < d->v.appr_cnt && r <= 255) {
    char name[APPR_NAME] = {};
    cdp_fpl_get_appr_name(d->shown, static_cast<uint8_t>(r), name);
    // Cuts the name to 25 characters, the most that the row's text field takes.
    snprintf(row->txt, sizeof row->txt, "%.*s", int(ROW_TXT - 1), name);
    return 1;
  }
  strcpy(row->txt, "NONE");
  return 0;
}

// ---- details ----

void set_flag(cdp_page_inst* p, uint8_t f, uint8_t v) {
  if (p->fld_flags && f < p->fld_cnt) p->fld_flags[f] = v;
}

uint32_t rows_of(const cdp_nrst_apt_view& v) { return uint32_t(v.list.count) + (v.extra ? 1u : 0u); }

// Reads the selected runway of the shown airport into the view, the detail fields and the
// selector. ctx may be null, as when rnwy_txt calls it; the values are then updated but the
// softkey is left alone. d->shown must already be set.
void rnwy_updt(cdp_ctx* ctx, page_data* d) {
  cdp_nrst_apt_view& v = d->v;
  const uint32_t apt = d->shown;
  memset(&d->rnwy, 0, sizeof d->rnwy);
  // Set before the read, so that an airport without runways shows invalid length and width rather
  // than zeros.
  d->rnwy.len = d->rnwy.wid = NO_VAL;
  const uint32_t n = apt == NONE ? 0 : adb_apt_get_rnwy_cnt(apt);
  v.rnwy_cnt = static_cast<int16_t>(n > 0x7FFF ? 0x7FFF : n);
  // An index left from an airport with more runways falls back to the first: index 3 on an airport
  // with two runways becomes 0.
  if (v.rnwy_idx < 0 || v.rnwy_idx >= v.rnwy_cnt) v.rnwy_idx = 0;
  if (v.rnwy_cnt > 0) {
    adb_apt_get_rnwy_info(apt, static_cast<uint32_t>(v.rnwy_idx), &d->rnwy);
    adb_apt_rnwy_dsgn_txt(apt, static_cast<uint32_t>(v.rnwy_idx), v.rnwy_txt);
    v.rnwy_txt[sizeof v.rnwy_txt - 1] = 0;
    memcpy(v.surf, d->rnwy.surf_name, sizeof v.surf - 1);
    v.surf[sizeof v.surf - 1] = 0;
    // Strips trailing blanks from the surface name, so that "TURF  " becomes "TURF". The
    // terminator above has to be in place first, since strlen relies on it.
    for (size_t k = strlen(v.surf); k > 0 && v.surf[k - 1] == ' ';) v.surf[--k] = 0;
    if (ctx) cdp_skey_set_state(ctx, CDP_NRST_SKEY_APT + ACT_RNWY, ST_ON);
  } else {
    strcpy(v.rnwy_txt, "");
    v.surf[0] = 0;
    if (ctx) cdp_skey_set_state(ctx, CDP_NRST_SKEY_APT + ACT_RNWY, ST_IDLE);
  }
  v.rnwy_len = d->rnwy.len;
  v.rnwy_wid = d->rnwy.wid;
  // The selector keeps at least one position, so that with no runway it still has a valid index 0,
  // whose text is empty.
  d->rnwy_val.cnt = static_cast<uint16_t>(v.rnwy_cnt > 0 ? v.rnwy_cnt : 1);
  d->rnwy_val.index = static_cast<uint16_t>(v.rnwy_idx);
}

void reset_lists(page_data* d) {
  d->v.freq_list.crsr = d->v.freq_list.first = 0;
  d->v.appr_list.crsr = d->v.appr_list.first = 0;
}

// Brings everything that depends on the airport into line: counts, replacement texts, softkeys and
// runway. d->shown is set first because rnwy_updt and the row functions read it. new_apt restarts
// at the first runway; without it the pilot's runway choice survives a periodic update.
void detail_updt(cdp_ctx* ctx, page_data* d, bool new_apt) {
  cdp_page_inst* p = ctx->cur;
  cdp_nrst_apt_view& v = d->v;
  const bool any = rows_of(v) > 0;
  d->shown = any ? v.sel : NONE;
  const uint32_t apt = d->shown;
  uint32_t comm = apt == NONE ? 0 : adb_apt_get_freq_cnt(apt);
  uint32_t aids = apt == NONE ? 0 : adb_apt_get_navaid_cnt(apt);
  if (comm > CDP_APT_INFO_ROW_MAX) comm = CDP_APT_INFO_ROW_MAX;
  // Communication frequencies take the rows first and navaids get what is left. Were the limit 20,
  // 18 frequencies and 5 navaids would give 18 + 2 rows. As comm is already limited, the unsigned
  // subtraction cannot wrap.
  if (aids > CDP_APT_INFO_ROW_MAX - comm) aids = CDP_APT_INFO_ROW_MAX - comm;
  v.comm_cnt = static_cast<uint8_t>(comm);
  v.freq_total = static_cast<int16_t>(comm + aids);
  v.freq_list.count = static_cast<uint16_t>(v.freq_total);
  if (any) {
    cdp_skey_set_state(ctx, CDP_NRST_SKEY_APT + ACT_APT, ST_ON);
  } else {
    set_flag(p, CDP_NRST_FLD_APT, FLAG_SHOWN);
    cdp_skey_set_state(ctx, CDP_NRST_SKEY_APT + ACT_APT, ST_IDLE);
    // With no row left the cursor has nothing to stand on, so it is taken off the page and the
    // list is made unselectable.
    p->fld_sel = CDP_FLD_NONE;
  }
  if (v.freq_total > 0) {
    set_flag(p, CDP_NRST_FLD_FREQ_NONE, FLAG_HIDDEN);
    cdp_skey_set_state(ctx, CDP_NRST_SKEY_APT + ACT_FREQ, ST_ON);
  } else {
    set_flag(p, CDP_NRST_FLD_FREQ_NONE, FLAG_SHOWN);
    set_flag(p, CDP_NRST_FLD_FREQ, FLAG_SHOWN);
    cdp_skey_set_state(ctx, CDP_NRST_SKEY_APT + ACT_FREQ, ST_IDLE);
  }
  memset(&v.apt, 0, sizeof v.apt);
  if (apt != NONE) adb_apt_get_info(apt, &v.apt);
  // The rows do not cover all of the "NONE WITHIN 200" text they replace: the page is drawn
  // anew from its background when the text goes.
  if (any && p->fld_flags && CDP_NRST_FLD_EMPTY < p->fld_cnt && p->fld_flags[CDP_NRST_FLD_EMPTY] != FLAG_HIDDEN)
    d->full_redraw = 1;
  // Written only after the test above, which needs the old flag to notice that the text is
  // disappearing.
  set_flag(p, CDP_NRST_FLD_EMPTY, any ? FLAG_HIDDEN : FLAG_SHOWN);
  if (new_apt) v.rnwy_idx = 0;
  rnwy_updt(ctx, d);
  const uint32_t n = apt == NONE ? 0 : adb_apt_get_appr_cnt(apt);
  v.appr_cnt = static_cast<uint16_t>(n > 0xFFFF ? 0xFFFF : n);
  v.appr_list.count = v.appr_cnt;
  if (v.appr_cnt > 0) {
    set_flag(p, CDP_NRST_FLD_APPR_NONE, FLAG_HIDDEN);
    cdp_skey_set_state(ctx, CDP_NRST_SKEY_APT + ACT_APR, ST_ON);
  } else {
    set_flag(p, CDP_NRST_FLD_APPR_NONE, FLAG_SHOWN);
    set_flag(p, CDP_NRST_FLD_APPR, FLAG_SHOWN);
    cdp_skey_set_state(ctx, CDP_NRST_SKEY_APT + ACT_APR, ST_IDLE);
  }
}

// ---- drawing ----

void draw_dtl(cdp_ctx* ctx, page_data* d) {
  // One state per record of dtl_flds, in its order: name, city and elevation all work from the
  // airport id. The current message is handed on with them, which is why the handler also uses
  // this function to pass map events, covering and closing to the fields.
  void* st[7] = {&d->shown, &d->shown, &d->shown, &d->v.rnwy_len, &d->v.rnwy_wid, d->v.surf, &d->map};
  cdp_fld_draw_all(ctx, ctx->msg, &d->dtl, st, nullptr, CDP_FLD_NONE);
}

void draw_bg(cdp_ctx* ctx, page_data* d) {
  void* st[8] = {nullptr, &d->bg_txt[0], &d->bg_txt[1], &d->bg_txt[2], &d->bg_txt[3], &d->bg_txt[4], nullptr,
                 &d->bg_txt[5]};
  cdp_fld_draw_all(ctx, ctx->msg, &d->bg, st, nullptr, CDP_FLD_NONE);
}

void draw_main(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

uint32_t run_map(cdp_ctx* ctx, page_data* d) { return cdp_fld_utl_call_fld(ctx, ctx->msg, &d->dtl.map, &d->map); }

void post_updt(cdp_ctx* ctx) { cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_PAGE_UPDT); }

// ---- chart offer ----

bool list_empty(const page_data* d) { return d->v.list.count == 0; }

// Decides in this order: no chart feature gives off; a status of 11 or more gives off; a status of
// 6 to 10, or an empty list, gives idle; otherwise the availability check chooses between on and
// off. So status 3 with an empty list is idle, and 11 is off with or without airports.
uint8_t chart_skey_state(const page_data* d) {
  if (!d->v.charts) return ST_OFF;
  const uint8_t s = cht_intf_get_db_sts();
  if (s >= CHT_STS_BAD || list_empty(d)) return s < CHT_STS_GONE ? ST_IDLE : ST_OFF;
  return cht_intf_chk_avbl() ? ST_ON : ST_OFF;
}

// The same decision as chart_skey_state in menu flags; the two must change together or softkey and
// menu will disagree.
uint8_t chart_menu_flag(const page_data* d) {
  if (!d->v.charts) return FLAG_HIDDEN;
  const uint8_t s = cht_intf_get_db_sts();
  if (s >= CHT_STS_BAD || list_empty(d)) return s < CHT_STS_GONE ? FLAG_SHOWN : FLAG_HIDDEN;
  return cht_intf_chk_avbl() ? FLAG_SEL : FLAG_HIDDEN;
}

// The menu mirrors the softkeys: only a key that is on gives a selectable item. It runs at opening
// and again on the MENU key, so the flags are fresh when the pilot asks for the menu.
void menu_states(cdp_ctx* ctx, page_data* d) {
  for (uint8_t i = 0; i < ACT_CHRT; ++i)
    d->v.menu_flags[i] = cdp_skey_get_state(ctx, uint8_t(CDP_NRST_SKEY_APT + i)) != ST_ON ? FLAG_SHOWN : FLAG_SEL;
  d->v.menu_flags[ACT_CHRT] = chart_menu_flag(d);
}

// ---- open and refresh ----

constexpr uint8_t N = 0xFF;
// The order gives the action number. Loading an approach starts idle because only choosing the
// approach window turns it on, and the chart key starts off until refresh has worked out its
// state.
const cdp_skey_row OWN_ROWS[] = {
    {TXT_APT, 0, 0, ST_ON, 5, N, 0, N, 0},        {TXT_RNWY, 0, 0, ST_ON, 6, N, 0, N, 0},
    {TXT_FREQ, 0, 0, ST_ON, 7, N, 0, N, 0},       {TXT_APR, 0, 0, ST_ON, 8, N, 0, N, 0},
    {TXT_LD_APR, 0, 0, ST_IDLE, 10, N, 0, N, 0},  {TXT_SHW_CHRT, 0, 0, ST_OFF, 11, N, 0, N, 0},
};

// Builds the page in dependent steps: data, window, descriptors, width adjustments, registration,
// states, then the first pass over the fields. If the allocation fails it returns with the
// dispatch state untouched, and later messages find no page data.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(page_data), CDP_NRST_APT_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->magic = MAGIC;
  const uint8_t size = size_of();
  const size_lay& l = LAY[size];
  cdp_cnvs_utl_set_page_wnd(ctx, l.x, l.y, l.w, l.h, CDP_WND_SCREEN_BM);
  build(d, size);
  fit_rnwy_box(d);
  cdp_nrst::fit_row(ctx, &d->am);
  cdp_fld_utl_reg_flds(p, &d->flds);
  strcpy(d->none_txt, "NONE");
  strcpy(d->empty_txt, "NONE WITHIN 200\x88");
  void* st[CDP_NRST_APT_FLDS] = {&d->v.apt_list, &d->rnwy_val, &d->v.freq_list, d->none_txt,
                                 &d->v.appr_list, d->none_txt, d->empty_txt};
  // Follows the record order of main_flds; registration comes first because it relates the field
  // list to the instance whose state table is filled here.
  for (uint32_t i = 0; i < CDP_NRST_APT_FLDS && i < p->fld_cnt; ++i) p->fld_state[i] = st[i];
  memcpy(d->menu_txt, MENU_TXT, sizeof d->menu_txt);
  memset(d->v.menu_flags, FLAG_SEL, sizeof d->v.menu_flags);
  d->menu = {d->menu_txt, 0, d->v.menu_flags, CDP_NRST_APT_MENU, {0, 0}};
  p->menu_def = &d->menu;
  p->fld_sel = CDP_FLD_NONE;
  const uint8_t flags[CDP_NRST_APT_FLDS] = {FLAG_SEL, FLAG_SHOWN, FLAG_SHOWN, FLAG_HIDDEN,
                                            FLAG_SHOWN, FLAG_HIDDEN, FLAG_HIDDEN};
  for (uint8_t i = 0; i < CDP_NRST_APT_FLDS; ++i) set_flag(p, i, flags[i]);
  cdp_nrst_apt_view& v = d->v;
  for (uint32_t i = 0; i < CDP_NRST_APT_MAX; ++i) {
    v.list.id[i] = NONE;
    v.list.dist[i] = v.list.crs[i] = NO_VAL;
  }
  v.sel = NONE;
  apt_row_set(&d->row, NONE, NO_VAL, NO_VAL, false);
  v.apt_list = {nullptr, CDP_NRST_APT_WND_ROWS, &d->row, 0, 0};
  v.freq_list = {nullptr, 0, &d->freq_row, 0, 0};
  v.appr_list = {nullptr, 0, &d->ap_row, 0, 0};
  v.rnwy_cnt = 1;
  if (pvt_intf_get_fix() >= FIX_MIN) cdp_nrst_list_read(0, &v.list);
  v.apt_list.count = v.list.count;
  v.sel = v.list.id[0];
  apt_row_set(&d->extra_row, NONE, NO_VAL, NO_VAL, false);
  const uint16_t bg[6] = {TXT_TITLE, TXT_INFO, TXT_RNWYS, TXT_FREQS, TXT_APPRS, TXT_X};
  memcpy(d->bg_txt, bg, sizeof bg);
  cdp_fld_map_init_wpt(&d->map, v.sel);
  d->shown = v.sel;
  d->full_redraw = 1;
  draw_main(ctx);
  draw_dtl(ctx, d);
  // The rows must exist before the next calls: menu_states reads their states and detail_updt
  // changes them by row number.
  cdp_skey_init_page(ctx, OWN_ROWS, sizeof OWN_ROWS / sizeof OWN_ROWS[0], 0, 1);
  menu_states(ctx, d);
  cdp_skey_set_state(ctx, ROW_TERRAIN, ST_OFF);
  detail_updt(ctx, d, true);
  v.charts = sys_usr_ftr61_in_mode() ? 1 : 0;
  post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Searches the whole array, not just the first count entries, so unused entries must not keep old
// ids; cdp_nrst_list_read clears all of them before it fills the list. Returns -1 when the airport
// is gone.
int32_t find_sel(const cdp_nrst_apt_view& v) {
  return utl_tbl_find(&v.sel, sizeof v.sel, v.list.id, sizeof v.list.id[0], CDP_NRST_APT_MAX, -1);
}

// Covers only the service's list: the extra row gives none, like any row out of range. refresh
// relies on this to tell whether the cursor's row still holds the selected airport.
uint32_t id_at(const cdp_nrst_apt_view& v, int32_t r) {
  return r >= 0 && r < v.list.count ? v.list.id[r] : NONE;
}

// The extra airport is no longer in the service's list, so its course and distance are worked out
// here from the present position at every refresh. Without an extra row both are set invalid.
void extra_posn(page_data* d) {
  cdp_nrst_apt_view& v = d->v;
  v.extra_dist = v.extra_crs = NO_VAL;
  if (!v.extra || v.sel == NONE) return;
  double here[2] = {0, 0};
  pvt_intf_get_posn(0, here);
  nav_wpt_dst_crs(here, v.sel, NAV_hdg_ref(), &v.extra_dist, &v.extra_crs);
}

// The periodic update. It notes the airport under the cursor in the old list, reads the new one
// and then settles where the cursor belongs, before it updates the map focus and the chart key and
// draws.
void refresh(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_nrst_apt_view& v = d->v;
  // Must be evaluated before the list is read again, since it compares the cursor with the old
  // count. On the extra row v.sel is kept, because id_at knows no airport for that row.
  const bool extra_current = v.extra && v.apt_list.crsr == int16_t(v.list.count);
  bool taken = false;
  if (!extra_current) {
    v.sel = id_at(v, v.apt_list.crsr < 0 ? 0 : v.apt_list.crsr);
    taken = true;
  }
  // Without a position fix no nearest airport can be given: the list, the extra row and the cursor
  // all go.
  if (pvt_intf_get_fix() < FIX_MIN) {
    for (uint32_t i = 0; i < CDP_NRST_APT_MAX; ++i) {
      v.list.id[i] = NONE;
      v.list.dist[i] = v.list.crs[i] = NO_VAL;
    }
    v.list.count = 0;
    v.extra = 0;
    p->fld_sel = CDP_FLD_NONE;
    taken = true;
  } else {
    cdp_nrst_list_read(0, &v.list);
  }
  uint32_t rows = rows_of(v);
  // Without a row there is no airport to show.
  if (rows == 0) v.sel = NONE;
  if (v.sel == NONE) v.sel = id_at(v, v.apt_list.crsr);
  v.apt_list.count = static_cast<uint16_t>(rows);
  // Three cases: the cursor's row still holds the airport, and only details are refreshed; there
  // is no cursor, and the page takes whatever airport is now in that row; or the cursor is active
  // and follows its airport.
  if (taken && id_at(v, v.apt_list.crsr) == v.sel && v.sel != NONE) {
    detail_updt(ctx, d, false);
  } else if (p->fld_sel == CDP_FLD_NONE) {
    if (v.apt_list.crsr >= int16_t(rows)) v.apt_list.crsr = 0;
    v.sel = id_at(v, v.apt_list.crsr < 0 ? 0 : v.apt_list.crsr);
    detail_updt(ctx, d, true);
    reset_lists(d);
  } else {
    // If the airport moved from row 2 to row 4, the cursor goes to 4. If it left a full list of
    // 25, the extra row is added, rows becomes 26 and the cursor goes to row 25. When it returns
    // to the list, the extra row is dropped again.
    const int32_t at = find_sel(v);
    if (at < 0) {
      if (!v.extra) {
        v.extra = 1;
        ++rows;
      }
      v.apt_list.crsr = int16_t(rows - 1);
    } else {
      v.apt_list.crsr = int16_t(at);
      if (v.extra) {
        v.extra = 0;
        --rows;
      }
    }
    v.apt_list.count = static_cast<uint16_t>(rows);
    cdp_fld_list_scroll_to(&v.apt_list, v.apt_list.crsr, CDP_NRST_APT_WND_ROWS, 1, 1);
    detail_updt(ctx, d, false);
  }
  extra_posn(d);
  // While the cursor is on the runway selector the map's focus is left as it is, unless there is
  // an extra row. With no row at all the focus is removed.
  if (v.extra || (v.list.count > 0 && p->fld_sel != CDP_NRST_FLD_RNWY)) {
    cdp_fld_map_set_focus_wpt(ctx, &d->map, v.sel);
  } else if (v.list.count == 0 && !v.extra) {
    v.sel = NONE;
    cdp_fld_map_set_focus_wpt(ctx, &d->map, NONE);
  }
  cdp_skey_set_state(ctx, CDP_NRST_SKEY_CHRT, chart_skey_state(d));
  // The list's identifiers in one size that holds them all.
  if (cdp_nrst::fit_idents(&d->am, LAY[size_of()].code, v.list.id, v.list.count, v.extra ? v.sel : NONE))
    d->full_redraw = 1;
  // The background fill covers the page window, so it must come before the detail and list fields
  // are drawn, and the map has to be told that its picture was wiped.
  if (d->full_redraw) {
    d->full_redraw = 0;
    draw_bg(ctx, d);
    cdp_nrst::map_wnd_cleared(ctx, &d->map, &d->map_drawn);
  }
  draw_dtl(ctx, d);
  draw_main(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- selection actions ----

void select_window(cdp_ctx* ctx, uint8_t fld, uint8_t ld_apr) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t lists[4] = {CDP_NRST_FLD_APT, CDP_NRST_FLD_RNWY, CDP_NRST_FLD_FREQ, CDP_NRST_FLD_APPR};
  // Exactly the chosen window becomes selectable, so the cursor stays in it. The flags are set
  // before the cursor is sent to the field.
  for (uint8_t f : lists) set_flag(p, f, f == fld ? FLAG_SEL : FLAG_SHOWN);
  cdp_skey_set_state(ctx, CDP_NRST_SKEY_LD_APR, ld_apr);
  cdp_fld_list_step_sel(ctx, fld, 0);
}

void load_appr(cdp_ctx* ctx, page_data* d) {
  const cdp_page_hndlr appr = cdp_page_hndlr_by_title("APPROACH");
  if (!appr || d->shown == NONE) {
    UTL_rpt_err(SRC, __LINE__, 0, "no approach page or no airport to load an approach of");
    return;
  }
  cdp_apt_grp_state.stk_view = CDP_APT_VIEW_APR;
  cdp_main_goto_page(ctx, 0, appr, 0);
  const int16_t r = d->v.appr_list.crsr < 0 ? 0 : d->v.appr_list.crsr;
  const cdp_proc_fpl_msg f = {CDP_OP_PROC_FPL, 0, 0, 0, {}};
  cdp_main_send_msg(ctx, &f, sizeof f);
  // The message carries the approach number in one byte, so the cursor row is limited to 0 to 255.
  // The row number is the approach number because appr_row_fill reads the names by row.
  const cdp_proc_load_msg m = {CDP_OP_PROC_LOAD, 0, 0, static_cast<uint8_t>(r > 255 ? 255 : r), 255, 0, 1,
                               d->shown, 0};
  cdp_main_send_msg(ctx, &m, sizeof m);
}

void show_chart(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  const cdp_page_hndlr apt = apt_page();
  if (!apt) {
    UTL_rpt_err(SRC, __LINE__, 0, "no airport page to show the chart on");
    return;
  }
  cdp_apt_grp_state.stk_view = CDP_APT_VIEW_CHRT;
  // The selected approach's chart is requested only while the approach window is the selectable
  // one and a cursor is on the page; otherwise the airport itself is handed over.
  const bool appr = p->fld_flags && p->fld_flags[CDP_NRST_FLD_APPR] == FLAG_SEL && p->fld_sel != CDP_FLD_NONE;
  if (appr) {
    cdp_apt_grp_state.stk_tab = CDP_APT_TAB_APR;
    const int16_t r = d->v.appr_list.crsr < 0 ? 0 : d->v.appr_list.crsr;
    const cdp_appr_chrt_msg m = {CDP_OP_APPR_CHRT, 0, 0, d->shown, 0, static_cast<uint8_t>(r > 255 ? 255 : r), {}};
    cdp_main_send_msg(ctx, &m, sizeof m);
  } else {
    cdp_apt_grp_state.stk_tab = CDP_APT_TAB_INFO;
    const cdp_apt_hand_over_msg m = {CDP_OP_APT_HAND_OVER, 0, 0, d->shown, 0};
    cdp_main_send_msg(ctx, &m, sizeof m);
  }
  cdp_main_goto_page(ctx, 0, apt, 0);
}

void action(cdp_ctx* ctx, page_data* d, uint8_t i) {
  switch (i) {
    case ACT_APT: select_window(ctx, CDP_NRST_FLD_APT, ST_IDLE); break;
    case ACT_RNWY: select_window(ctx, CDP_NRST_FLD_RNWY, ST_IDLE); break;
    case ACT_FREQ: select_window(ctx, CDP_NRST_FLD_FREQ, ST_IDLE); break;
    case ACT_APR: select_window(ctx, CDP_NRST_FLD_APPR, ST_ON); break;
    case ACT_LD_APR: load_appr(ctx, d); break;
    case ACT_CHRT: show_chart(ctx, d); break;
    default: break;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Rows outside the page's own are left undelivered for others. An own row counts as handled even
// if it is not on, so the press goes no further.
void skey(cdp_ctx* ctx, page_data* d) {
  const uint8_t row = ctx->msg->data[0];
  if (row < CDP_NRST_SKEY_APT || row > CDP_NRST_SKEY_CHRT) return;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (cdp_skey_get_state(ctx, row) != ST_ON) return;   // a greyed or shown-only key does nothing
  action(ctx, d, uint8_t(row - CDP_NRST_SKEY_APT));
}

void menu(cdp_ctx* ctx, page_data* d) {
  uint16_t item = 0xFFFF;
  memcpy(&item, ctx->msg->data, sizeof item);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // The range test must stand first, as it guards the array access; the starting value 0xFFFF
  // fails it too.
  if (item >= CDP_NRST_APT_MENU || d->v.menu_flags[item] != FLAG_SEL) return;   // not offered
  action(ctx, d, uint8_t(item));
}

// ---- keys ----

bool detail_row(page_data* d) {
  return cdp_nrst::freq_detail_row(d->v.freq_list.crsr, d->shown, d->v.comm_cnt, d->v.freq_total);
}

// Takes the extra row away and puts the cursor on a valid row. With 25 airports and the cursor on
// row 25, it ends on 24 either way; step_back matters when the cursor is higher up, moving it from
// row 10 to 9.
void drop_extra(cdp_ctx* ctx, page_data* d, bool step_back) {
  cdp_nrst_apt_view& v = d->v;
  if (!v.extra) return;
  v.extra = 0;
  const uint32_t rows = rows_of(v);
  v.apt_list.count = static_cast<uint16_t>(rows);
  if (step_back && v.apt_list.crsr > 0) --v.apt_list.crsr;
  if (v.apt_list.crsr >= int16_t(rows)) v.apt_list.crsr = int16_t(rows > 0 ? rows - 1 : 0);
  if (rows == 0) {
    set_flag(ctx->cur, CDP_NRST_FLD_APT, FLAG_SHOWN);
  } else {
    cdp_fld_list_scroll_to(&v.apt_list, v.apt_list.crsr, CDP_NRST_APT_WND_ROWS, 1, 1);
  }
}

// Runs after the airport list has taken a key. The extra row goes first, since that may shift the
// cursor; then the airport is read from the cursor's row and its frequencies, approaches and
// runways start at the top. The posted update brings the remaining details.
void new_row(cdp_ctx* ctx, page_data* d) {
  drop_extra(ctx, d, false);
  d->v.sel = id_at(d->v, d->v.apt_list.crsr);
  d->shown = d->v.sel;
  reset_lists(d);
  d->v.rnwy_idx = 0;
  rnwy_updt(ctx, d);
  post_updt(ctx);
}

void freq_info(cdp_ctx* ctx, page_data* d) { cdp_nrst::freq_info(ctx, d->v.freq_list.crsr, d->shown); }

bool map_key(uint16_t code) {
  return code == KEY_DRCT || (code >= KEY_JOY_FIRST && code <= KEY_JOY_LAST) || code == KEY_JOY_TURN;
}

// Offers a key in turn to the map (direct-to while panning, or ENT), to the page's fields and, if
// still undelivered, to the map again for its own keys. What follows from the key is done
// afterwards, when the lists and the selector have taken it.
void keys(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  const int8_t steps = cdp_fld_key_steps(ctx->msg);
  if (code == KEY_ENT && p->fld_sel == CDP_NRST_FLD_FREQ && detail_row(d)) {
    // Keeps the fields from processing this ENT, so the list cursor stays on the frequency whose
    // information is opened. The mark remains until the page is uncovered, when activate clears
    // it.
    d->v.freq_pend = 1;
  } else if ((code == KEY_DRCT && p->map_pan == 1) || code == KEY_ENT) {
    ctx->dspch_state = static_cast<uint8_t>(run_map(ctx, d));
  } else if (code == KEY_MENU) {
    menu_states(ctx, d);
  }
  // Noted before the fields run, because handling the key may move the cursor to another field.
  const uint8_t on = p->fld_sel;
  if (!d->v.freq_pend && ctx->dspch_state == CDP_DSPCH_DELIVER) ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  const bool list_took = on == CDP_NRST_FLD_APT && ctx->dspch_state == CDP_DSPCH_HANDLED;
  if (ctx->dspch_state == CDP_DSPCH_DELIVER && map_key(code)) ctx->dspch_state = static_cast<uint8_t>(run_map(ctx, d));
  if (code == KEY_ENT && d->v.freq_pend) return freq_info(ctx, d);
  if (code == KEY_ENT && list_took) return new_row(ctx, d);
  if (code == KEY_FMS && d->v.extra) {
    drop_extra(ctx, d, true);
    return;
  }
  if (code == KEY_INNER || code == KEY_OUTER) {
    if (on == CDP_NRST_FLD_RNWY) {
      if (code == KEY_OUTER && steps < 0) {
        ctx->dspch_state = CDP_DSPCH_HANDLED;   // the page keeps it
        return;
      }
      // The selector has already moved its own index; it is copied back before rnwy_updt, which
      // would otherwise write the old one over it.
      d->v.rnwy_idx = static_cast<int16_t>(d->rnwy_val.index);
      rnwy_updt(ctx, d);
      post_updt(ctx);
    } else if (list_took) {
      new_row(ctx, d);
    }
  }
}

void activate(cdp_ctx* ctx, page_data* d) {
  detail_updt(ctx, d, false);
  if (d->v.freq_pend) {
    d->v.freq_pend = 0;
    // Back from the frequency information, the list gets one inner-knob step, as if the pilot had
    // turned to the next row.
    cdp_nrst::freq_step(ctx, &d->flds.freqs, &d->v.freq_list);
  }
}

// The selector's text function. It receives only an index, so it finds the page through the main
// context. Asking for a text also makes that runway the current one and reloads its length, width
// and surface. The returned text lies in the page data and is overwritten by the next call.
const char* rnwy_txt(uint32_t index) {
  cdp_ctx* ctx = cdp_main_ctx();
  page_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!d) return "";
  d->v.rnwy_idx = static_cast<int16_t>(index);
  rnwy_updt(nullptr, d);
  return d->v.rnwy_txt;
}

}  // namespace

// Copies the view for a reader outside the page; on false, out is unchanged. The copied list
// states still point at the page's own row records, so those pointers are valid only while the
// page data exists.
extern "C" bool cdp_pg_nrst_apt_view_of(const cdp_page_inst* p, cdp_nrst_apt_view* out) {
  const page_data* d = data_of(p);
  if (!d || !out) return false;
  *out = d->v;
  return true;
}

extern "C" void cdp_pg_nrst_apt_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  // Has to come before data_of: at OPEN the instance has no page data yet, and the lookup would
  // drop the message.
  if (op == CDP_OP_OPEN) return open(ctx);
  page_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      // Nothing is drawn here; the mark makes the requested update draw the background again along
      // with the fields.
      d->full_redraw = 1;
      cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE: refresh(ctx, d); break;
    case CDP_OP_KEY: keys(ctx, d); break;
    case OP_FLD_NOTE: ctx->dspch_state = static_cast<uint8_t>(run_map(ctx, d)); break;
    case OP_MENU: menu(ctx, d); break;
    case OP_SKEY: skey(ctx, d); break;
    case CDP_OP_UNCOVERED:
      activate(ctx, d);
      draw_dtl(ctx, d);
      cdp_skey_sync_map(ctx, d->map.view_id);
      d->full_redraw = 1;
      ctx->redraw = 1;
      // The message is passed on after the page has done its part, unlike the map events below,
      // which end here as handled.
      ctx->dspch_state = CDP_DSPCH_DELIVER;
      break;
    case OP_MAP_EV_A:
    case OP_MAP_EV_B:
    case CDP_OP_CLOSE:
    case CDP_OP_COVERED:
    case OP_MAP_EV_C:
    case OP_MAP_EV_D:
    case OP_MAP_EV_E:
      draw_dtl(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default: break;
  }
}
