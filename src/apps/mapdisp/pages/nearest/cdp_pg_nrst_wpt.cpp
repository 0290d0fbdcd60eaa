// The NEAREST INTERSECTIONS, NEAREST NDB, NEAREST VOR and NEAREST USER WPTS pages: one page with
// a kind (the proximity service's waypoint class) that lists the nearest waypoints of that kind
// like the nearest airports page (the cursor following its waypoint, the extra row of one that
// left the list, the map window on the selected one) with a detail panel per kind.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_wpt.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_angle.h"
#include "cdp_fld_freq.h"
#include "cdp_fld_list.h"
#include "cdp_fld_map.h"
#include "cdp_fld_num.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_wpt.h"
#include "cdp_mfd_pages.h"
#include "cdp_nrst_pg_utl.h"
#include "cdp_pg_nrst.h"
#include "cdp_skey.h"
#include "cdp_skey_std.h"
#include "gfx.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "prx_intf.h"
#include "pvt_intf.h"
#include "sys_usr.h"
#include "udb_intf_wpt.h"
#include "utl.h"

namespace {

constexpr uint32_t END = CDP_FLD_LIST_END;
constexpr uint32_t MAGIC = 0x5457524E;   // "NRWT"
constexpr uint32_t NONE = CDP_WPT_NONE;
constexpr uint8_t SIZES = 3;
constexpr uint8_t FLAG_SEL = 3, FLAG_SHOWN = 2, FLAG_HIDDEN = 0;
constexpr uint8_t ST_ON = 0, ST_IDLE = 1, ST_OFF = 2;
constexpr uint8_t FLD_LIST = 0, FLD_EMPTY = 1, FLD_FREQ = 2, FLDS = 3;
// The two numbers must stay consecutive, with the list's first: dispatch turns a pressed key into
// a window index by subtracting ROW_VOR, so 50 gives window 0 (the list) and 51 gives window 1
// (the frequency).
constexpr uint8_t ROW_VOR = 50, ROW_FREQ = 51, ROW_TERRAIN = 12;
constexpr uint8_t FIX_MIN = PVT_TWO_D;
constexpr uint16_t KEY_DRCT = 28, KEY_MENU = 29, KEY_ENT = 33, KEY_FMS = 40, KEY_JOY_FIRST = 45, KEY_JOY_LAST = 53,
                   KEY_INNER = 56, KEY_OUTER = 57, KEY_JOY_TURN = 60;
constexpr uint16_t OP_MAP_EV_A = 0x8005, OP_MAP_EV_B = 0x8006, OP_MAP_EV_C = 0x8048, OP_MAP_EV_D = 0x8049,
                   OP_MAP_EV_E = 0x804A, OP_MENU = 0x804D, OP_SKEY = 0x805D, OP_FLD_NOTE = 0x8047;
constexpr uint32_t MAP_FLD_TYPE = 67;
constexpr uint8_t LOOK_CRSR = 0x2F, LOOK_ROW = 0x21;
// NO_CRS, one full turn, stands for a missing course or declination in the detail fields, while
// the list's rows use NO_DST for both their course and their distance.
constexpr float NO_DST = CDP_NUM_INVALID, NO_CRS = static_cast<float>(2 * M_PI);
constexpr uint16_t TXT_INFO = 2388, TXT_FREQ = 1702, TXT_VOR = 3892, TXT_FREQ_KEY = 1700;
// Indexed by the kind, with entry 0 as the fallback that open takes for a kind above 4.
constexpr uint16_t TITLE_TXT[5] = {0, 2897, 2898, 2896, 2899};
constexpr uint16_t MENU_TXT[2] = {3694, 3692};
const char* const VOR_CLS_TXT[4] = {"LOW ALTITUDE", "HIGH ALTITUDE", "TERMINAL", ""};

// The casts through uint16_t keep a negative x from spreading its sign bits over y: pos_of(87, -3)
// gives 0xFFFD0057, y in the upper half and x in the lower.
constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

#pragma pack(push, 1)
// Packing leaves no gap between a descriptor, its position and the next record. The lists are
// handed on by bare address and closed by END, so the order of a struct's members is the order of
// its fields.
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
struct item_desc {
  rec<cdp_fld_grp_desc> grp;
  uint32_t end;
};
// The order has to match FLD_LIST, FLD_EMPTY and FLD_FREQ, which index the page's flags, and the
// state array st in open.
struct main_flds {
  rec<cdp_fld_list_desc> list;
  rec<line_desc> empty;
  rec<cdp_fld_freq_desc> freq;
  uint32_t end;
};
// Six records, paired by place with the six state pointers in draw_dtl; adding or moving one here
// means the same change there.
struct int_dtl {
  rec<cdp_fld_wpt_info_desc> posn;
  rec<cdp_fld_wpt_entry_desc> vor;
  rec<cdp_fld_wpt_smbl_desc> smbl;
  rec<cdp_fld_freq_desc> freq;
  rec<cdp_fld_angle_desc> rad;
  rec<cdp_fld_num_desc> dst;
  uint32_t end;
};
// One layout serves both NDB and VOR. dtl_flags holds a flag for each of the eight records, by
// place, and hides those that do not belong to the page's kind.
struct nav_dtl {
  rec<cdp_fld_wpt_entry_desc> name, city;
  rec<line_desc> ndb_txt, cls_txt;
  rec<cdp_fld_angle_desc> decl;
  rec<cdp_fld_wpt_info_desc> posn;
  rec<cdp_fld_num_desc> ndb_freq;
  rec<line_desc> bcst;
  uint32_t end;
};
struct usr_dtl {
  rec<line_desc> cmnt;
  rec<cdp_fld_wpt_info_desc> posn;
  rec<cdp_fld_wpt_entry_desc> ref1;
  rec<cdp_fld_angle_desc> rad1;
  rec<cdp_fld_num_desc> dst1;
  rec<cdp_fld_wpt_entry_desc> ref2;
  rec<cdp_fld_angle_desc> rad2;
  uint32_t end;
};
struct map_fld {
  rec<cdp_fld_map_desc> map;
  uint32_t end;
};
struct bg_flds {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_box_desc> frame;
  rec<cdp_fld_tab_box_desc> box[3];
  uint32_t end;
};
#pragma pack(pop)

// The tables mirror each other: entry 1 of ROW_POS is 0 and entry 0 of ROW_MEMBER is 1, and member
// 1 of a row is its identifier. The other four members have no place (-1).
const int8_t ROW_POS[5] = {-1, 0, -1, -1, -1};
const uint8_t ROW_MEMBER[1] = {1};

// vals points into the row itself, so a plain copy of a row would still show the values of the row
// it was copied from. row_set writes the pointers anew each time it fills a row.
struct wpt_row {
  cdp_fld_grp_state grp;
  void* vals[5];
  cdp_fld_arrow_state mark;
  uint32_t id;
  float crs, dst;
};

// Everything the page needs between messages, in one block that open allocates and clears. The
// descriptors hold addresses within the block (the list its item, the item its members, the menu
// its texts and flags), so it must not be moved or copied to another place for use.
struct page_data {
  uint32_t magic;
  cdp_nrst_wpt_view v;
  uint8_t full_redraw;
  uint8_t map_drawn;   // the page has drawn its background once
  char empty_txt[20];
  // details fills these with strcpy, so a new text must fit with its terminator. The longest now
  // take 22 of 24, 14 of 16 and 13 of 16 bytes.
  char ndb_txt[24], cls_txt[16], bcst_txt[16];
  uint16_t bg_txt[3];
  uint16_t menu_txt[2];
  cdp_pg_menu_def menu;
  uint8_t dtl_flags[8];
  cdp_fld_map_state map;
  wpt_row row;
  cdp_nrst::row_members members;
  alignas(8) item_desc item;
  alignas(8) main_flds flds;
  alignas(8) int_dtl idtl;
  alignas(8) nav_dtl ndtl;
  alignas(8) usr_dtl udtl;
  alignas(8) map_fld mapf;
  bg_flds bg;
};

// The window's place and size, the map's size, the list's origin (px, py), its rows and their
// height, and the text style of the fields. In each build x + w comes to 1024, for example 279 +
// 745.
struct size_lay {
  int16_t x, y, w, h, map_w, map_h, px, py;
  uint16_t rows, row_h;
  uint32_t code;
};
constexpr size_lay LAY[SIZES] = {{151, 0, 873, 686, 588, 686, 604, 38, 11, 30, 0x1026},
                                 {279, 0, 745, 686, 489, 686, 503, 31, 16, 25, 0x0826},
                                 {279, 0, 745, 714, 489, 714, 503, 31, 17, 25, 0x0826}};

// A size outside the table falls back to 0, so the result can index LAY without a further check.
uint8_t size_of() {
  const uint8_t s = SYS_get_dspl_size();
  return s < SIZES ? s : 0;
}

bool is_page(const cdp_page_inst* p) {
  return p->handler == cdp_pg_nrst_int_hndlr || p->handler == cdp_pg_nrst_ndb_hndlr ||
         p->handler == cdp_pg_nrst_vor_hndlr || p->handler == cdp_pg_nrst_usr_hndlr;
}

// The handler is compared before the block is read, because another page's data has a different
// layout. The magic then tells that open has set the block up. Callers get null for anything else.
page_data* data_of(const cdp_page_inst* p) {
  if (!p || !p->data || !is_page(p)) return nullptr;
  auto* d = static_cast<page_data*>(p->data);
  return d->magic == MAGIC ? d : nullptr;
}

void set_flag(cdp_page_inst* p, uint8_t f, uint8_t v) {
  if (p->fld_flags && f < p->fld_cnt) p->fld_flags[f] = v;
}

// The extra row comes after the list's own: with 9 waypoints listed it is row 9 and the count is
// 10.
uint32_t rows_of(const cdp_nrst_wpt_view& v) { return uint32_t(v.list.count) + (v.extra ? 1u : 0u); }

// The extra row lies past list.count and so gives NONE here; its waypoint is held in v.sel alone.
// Callers that may stand on that row must deal with it first.
uint32_t id_at(const cdp_nrst_wpt_view& v, int32_t r) { return r >= 0 && r < v.list.count ? v.list.id[r] : NONE; }

void row_set(wpt_row* row, uint32_t id, float crs, float dst, bool crsr) {
  // The order of vals follows row_members: marker, identifier, symbol, course, distance.
  // Identifier and symbol both read the same id.
  row->grp = {0, ROW_POS, ROW_MEMBER, row->vals};
  row->vals[0] = &row->mark;
  row->vals[1] = &row->id;
  row->vals[2] = &row->id;
  row->vals[3] = &row->crs;
  row->vals[4] = &row->dst;
  row->id = id;
  row->mark = {static_cast<uint8_t>(crsr && id != NONE ? LOOK_CRSR : LOOK_ROW), 0, 12, 12};
  row->crs = id == NONE ? NO_DST : crs;
  row->dst = id == NONE ? NO_DST : dst;
}

// The list's callback for row r: fills item and returns 1 for a listed waypoint or the extra row.
// A row past the end is blanked and gives 0, so nothing of an earlier row stays in the buffer.
uint8_t row_fill(cdp_ctx* ctx, void* item, int32_t r) {
  auto* row = static_cast<wpt_row*>(item);
  page_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!row) return 0;
  if (!d || r < 0) {
    row_set(row, NONE, NO_DST, NO_DST, false);
    return 0;
  }
  const cdp_nrst_wpt_view& v = d->v;
  const bool crsr = r == v.list_st.crsr;
  if (r < v.list.count) {
    row_set(row, v.list.id[r], v.list.crs[r], v.list.dist[r], crsr);
    return 1;
  }
  if (v.extra && r == v.list.count) {
    // This waypoint is not in v.list, so its course and distance come from extra_posn, which
    // refresh runs before it draws the list.
    row_set(row, v.sel, v.extra_crs, v.extra_dist, crsr);
    return 1;
  }
  row_set(row, NONE, NO_DST, NO_DST, false);
  return 0;
}

// The width of the frame boxes.
int16_t frame_box_w(uint8_t size) { return size ? 243 : 270; }
constexpr const char* BCST_TXT = "WX BROADCAST";
// The broadcast text's box holds the text; it stands at its place where the FREQUENCY box holds
// it there, else as far left as it must to end two columns short of the box's right edge, which a
// text box reaching it would clear.
int16_t bcst_w(uint32_t style) { return int16_t(GFX_text_width(cdp_fld_get_font(style)->font2, BCST_TXT, 0)); }
int16_t bcst_x(uint8_t size, uint32_t style) {
  // In the large panel this is 865 less the text's width, in the narrower ones 838 less it. A text
  // 100 wide gives 765 and stays at 747 on the large panel, but moves to 738 on the others.
  const int16_t last = int16_t(597 + frame_box_w(size) - 2 - bcst_w(style));
  return last < 747 ? last : int16_t(747);
}

// Fills in the descriptors for the display size and the kind in v.kind, which must be set before.
// Coordinates are written as on the large panel and shifted from there. The detail lists of all
// kinds are built, though draw_dtl uses just the one of the page's kind.
void build(page_data* d, uint8_t size) {
  const size_lay& l = LAY[size];
  const uint32_t c = l.code;
  const int16_t dx = int16_t(l.px - 604);
  // The three boxes by kind, as on the large panel. In the narrower builds the list's box holds its
  // 16 or 17 rows of 25 columns, and the boxes below it stand closer, so that they end inside the
  // window; the detail fields keep their places in their boxes.
  const uint8_t k = d->v.kind;
  const int16_t h2 = k == 1 ? 63 : k == 4 ? 93 : 153;
  // y3 has to equal 392 + h2 + 24, as in 392 + 63 + 24 = 479; otherwise the third box's fields
  // would no longer come out unshifted on the large panel.
  const int16_t y3 = k == 1 ? 479 : k == 4 ? 509 : 569, h3 = k == 1 ? 74 : k == 4 ? 134 : 44;
  const int16_t gap = size ? 10 : 24;
  // In the narrower builds the box ends 4 below the last row: 31 + 16 * 25 + 4 - 24 = 411 for size
  // 1. The tallest stack, kind 4, then ends at 682 of 686 there and at 707 of 714 in size 2.
  const int16_t h1 = size ? int16_t(l.py + l.rows * l.row_h + 4 - 24) : int16_t(344);
  int16_t by[3] = {24, 0, 0};
  by[1] = int16_t(by[0] + h1 + gap);
  by[2] = int16_t(by[1] + h2 + gap);
  const int16_t bh[3] = {h1, h2, h3};
  const int16_t s2 = int16_t(by[1] - 392), s3 = int16_t(by[2] - y3);
  // Picks the vertical shift by the box a field belongs to on the large panel: none above 392, s2
  // from there, s3 from y3. For size 1 and kind 1 the second box starts at 24 + 411 + 10 = 445, so
  // s2 is 53 and a field at 422 lands at 475. On the large panel both shifts are 0.
  auto at = [&](int32_t x, int32_t y) { return pos_of(x + dx, y + (y >= y3 ? s3 : y >= 392 ? s2 : 0)); };
  const uint16_t show = uint16_t(ADB_CLS_ALL << CDP_WPT_OPT_CLS_SHIFT);
  // A line of text across a box: 250 columns of the large panel's, as much less in a narrower box.
  const int16_t line_w = int16_t(frame_box_w(size) - 20);
  d->members.mark = {{42}, pos_of(7, 16)};
  d->members.ident = {{95, c, 60, 6, show, {}}, pos_of(27, 16)};
  d->members.smbl = {{96, 1, {}}, pos_of(87, -3)};
  d->members.crs = {{40, c, 288, 0}, pos_of(132, 16)};
  d->members.dst = {{70, cdp_nrst::end_aligned(c), 2, 5, 1, 0, {}}, pos_of(cdp_nrst::col_end_x(249), 16)};
  d->members.end = END;
  d->item = {{{87, &d->members}, pos_of(0, 0)}, END};
  cdp_fld_list_desc ld{};
  ld.type = 100;
  ld.opts = CDP_LIST_BAR_NEEDED | CDP_LIST_KEYS_FIRST | 1;   // an unneeded bar's area takes the box's fill (palette 1)
  ld.item_size = sizeof(wpt_row);
  ld.item = &d->item;
  ld.fill = row_fill;
  ld.rows = l.rows;
  ld.row_h = l.row_h;
  ld.bar_x = cdp_nrst::bar_x();   // the scroll bar at the panel's right edge, also while the list is empty
  d->flds.list = {ld, pos_of(l.px, l.py)};
  d->flds.empty = {{84, c, 0, 16}, at(604, 54)};
  d->flds.freq = {{61, c, 0x424, 7, 3, 0, 0}, at(604, 599)};
  d->flds.end = END;
  d->idtl.posn = {{94, c, 4, {}}, at(604, 422)};
  d->idtl.vor = {{95, c, 40, 4, show, {}}, at(604, 509)};
  d->idtl.smbl = {{96, 1, {}}, at(659, 490)};
  d->idtl.freq = {{61, c, 0x424, 7, 3, 0, 0}, at(724, 509)};
  d->idtl.rad = {{40, c, 288, 0}, at(634, 539)};
  d->idtl.dst = {{70, c, 2, 5, 1, 0, {}}, at(744, 539)};
  d->idtl.end = END;
  d->ndtl.name = {{95, c, 210, 21, uint16_t(show | CDP_WPT_KIND_NAME), {}}, at(604, 422)};
  d->ndtl.city = {{95, c, 210, 21, uint16_t(show | CDP_WPT_KIND_CITY), {}}, at(604, 452)};
  d->ndtl.ndb_txt = {{84, c, line_w, 23}, at(604, 482)};
  // Shares its place with ndb_txt; the two never show together, as open hides one or the other by
  // kind.
  d->ndtl.cls_txt = {{84, c, 150, 15}, at(604, 482)};
  d->ndtl.decl = {{40, c, 288, 0}, at(764, 482)};
  d->ndtl.posn = {{94, c, 4, {}}, at(604, 512)};
  d->ndtl.ndb_freq = {{70, c, 7 | CDP_NUM_READ_ONLY, 6, 1, 0, {}}, at(604, 599)};
  d->ndtl.bcst = {{84, c, bcst_w(c), 12}, at(bcst_x(size, c), 599)};
  d->ndtl.end = END;
  d->udtl.cmnt = {{84, c, line_w, 25}, at(604, 422)};
  d->udtl.posn = {{94, c, 4, {}}, at(604, 452)};
  d->udtl.ref1 = {{95, c, 60, 6, show, {}}, at(604, 539)};
  d->udtl.rad1 = {{40, c, 288, 0}, at(624, 569)};
  d->udtl.dst1 = {{70, c, 2, 5, 1, 0, {}}, at(754, 569)};
  d->udtl.ref2 = {{95, c, 60, 6, show, {}}, at(604, 599)};
  d->udtl.rad2 = {{40, c, 288, 0}, at(624, 629)};
  d->udtl.end = END;
  d->mapf = {{{MAP_FLD_TYPE, l.map_w, l.map_h, 0, 0, {}}, pos_of(0, 0)}, END};
  d->bg.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  // One unit outside the map on each side, hence the position of -1 and the size larger by 2.
  d->bg.frame = {{76, int16_t(l.map_w + 2), uint16_t(l.map_h + 2), 0x4000 | 14, {}}, pos_of(-1, -1)};
  for (uint32_t i = 0; i < 3; ++i)
    d->bg.box[i] = {{88, uint16_t(frame_box_w(size)), uint16_t(bh[i]), 0x082F, {}, 0x080F, 18, {}},
                    pos_of(597 + dx, by[i])};
  d->bg.end = END;
}

// ---- details ----

void details(page_data* d) {
  cdp_nrst_wpt_view& v = d->v;
  const uint32_t w = v.sel;
  // Each value starts as missing, so a waypoint without some detail cannot show what the one
  // selected before it had, and an empty selection leaves dashes and blanks.
  v.ref_id = v.ref2_id = NONE;
  v.ref_crs = v.ref2_crs = NO_CRS;
  v.ref_dst = NO_DST;
  v.ref_freq = 0xFFFF;
  v.freq = CDP_FLD_FREQ_NONE;   // no VOR: the frequency box shows dashes, as the NDB page's does
  v.ndb_freq = NO_DST;
  v.decl = NO_CRS;
  v.cmnt[0] = 0;
  d->ndb_txt[0] = d->cls_txt[0] = d->bcst_txt[0] = 0;
  if (w == NONE) return;
  double posn[2] = {0, 0};
  adb_wpt_get_posn(0, w, posn);
  switch (v.kind) {
    case ADB_CLS_INT:
      prx_intf_find_nrst_vor(w, &v.ref_id);
      if (v.ref_id != NONE) {
        adb_vor_info r;
        adb_vor_get_info(v.ref_id, &r);
        v.ref_freq = r.freq;
        nav_wpt_radial_dst(v.ref_id, posn, NAV_hdg_ref(), &v.ref_dst, &v.ref_crs);
      }
      break;
    case ADB_CLS_NDB: {
      adb_ndb_info n;
      adb_ndb_get_info(w, &n);
      // The record counts in tenths: 3650 shows as 365.0. 0xFFFF marks an unknown frequency and
      // must not be scaled, or it would show as 6553.5.
      v.ndb_freq = n.freq == 0xFFFF ? NO_DST : static_cast<float>(n.freq) * 0.1f;
      if (n.has_cls) strcpy(d->ndb_txt, "COMPASS LOCATOR (LOM)");
      if (n.flag_n) strcpy(d->bcst_txt, BCST_TXT);
      break;
    }
    case ADB_CLS_VOR: {
      adb_vor_info r;
      adb_vor_get_info(w, &r);
      v.freq = r.freq;
      v.decl = r.decl;
      // A class of 3 or above takes the table's last, empty entry instead of reading past its end.
      strcpy(d->cls_txt, VOR_CLS_TXT[r.vor_cls < 3 ? r.vor_cls : 3]);
      if (r.flag_v1) strcpy(d->bcst_txt, BCST_TXT);
      break;
    }
    case ADB_CLS_USR: {
      udb_wpt_rec r;
      udb_intf_wpt_get_rec(w, &r);
      v.ref_id = r.ref1;
      v.ref2_id = r.ref2;
      snprintf(v.cmnt, sizeof v.cmnt, "%s", r.cmnt);
      // A user waypoint without a comment of its own, but with at least one reference, shows a
      // text made from its references and position in the comment's place.
      if (!v.cmnt[0] && (r.ref1 != NONE || r.ref2 != NONE)) {
        char txt[64] = {};
        udb_wpt_radial_txt(r.ref1, r.ref2, posn, txt);
        snprintf(v.cmnt, sizeof v.cmnt, "%s", txt);
      }
      // The second reference's distance is computed with its radial but has no field, so it ends
      // here. A distance shows just for a waypoint defined by its first reference alone.
      float dst2 = NO_DST;
      if (r.ref1 != NONE) nav_wpt_radial_dst(r.ref1, posn, NAV_hdg_ref(), &v.ref_dst, &v.ref_crs);
      if (r.ref2 != NONE) {
        nav_wpt_radial_dst(r.ref2, posn, NAV_hdg_ref(), &dst2, &v.ref2_crs);
        v.ref_dst = r.ref1 != NONE ? NO_DST : v.ref_dst;   // two references: radials only
      }
      break;
    }
    default: break;
  }
}

void draw_dtl(cdp_ctx* ctx, page_data* d) {
  cdp_nrst_wpt_view& v = d->v;
  switch (v.kind) {
    case ADB_CLS_INT: {
      void* st[6] = {&v.sel, &v.ref_id, &v.ref_id, &v.ref_freq, &v.ref_crs, &v.ref_dst};
      cdp_fld_draw_all(ctx, ctx->msg, &d->idtl, st, nullptr, CDP_FLD_NONE);
      break;
    }
    case ADB_CLS_NDB:
    case ADB_CLS_VOR: {
      // Paired by place with the records of nav_dtl, as dtl_flags is. The name, city and position
      // fields each look up the selected waypoint for themselves.
      void* st[8] = {&v.sel, &v.sel, d->ndb_txt, d->cls_txt, &v.decl, &v.sel, &v.ndb_freq, d->bcst_txt};
      cdp_fld_draw_all(ctx, ctx->msg, &d->ndtl, st, d->dtl_flags, CDP_FLD_NONE);
      break;
    }
    case ADB_CLS_USR: {
      void* st[7] = {v.cmnt, &v.sel, &v.ref_id, &v.ref_crs, &v.ref_dst, &v.ref2_id, &v.ref2_crs};
      cdp_fld_draw_all(ctx, ctx->msg, &d->udtl, st, nullptr, CDP_FLD_NONE);
      break;
    }
    default: break;
  }
}

void draw_map(cdp_ctx* ctx, page_data* d) {
  void* st[1] = {&d->map};
  cdp_fld_draw_all(ctx, ctx->msg, &d->mapf, st, nullptr, CDP_FLD_NONE);
}

void draw_main(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

uint32_t run_map(cdp_ctx* ctx, page_data* d) { return cdp_fld_utl_call_fld(ctx, ctx->msg, &d->mapf.map, &d->map); }

void post_updt(cdp_ctx* ctx) { cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_PAGE_UPDT); }

// The list read brings no course or distance for a waypoint that has left the list, so they are
// worked out here from the present position. Needs v.sel settled; without an extra row both values
// are cleared.
void extra_posn(page_data* d) {
  cdp_nrst_wpt_view& v = d->v;
  v.extra_dist = v.extra_crs = NO_DST;
  if (!v.extra || v.sel == NONE) return;
  double here[2] = {0, 0};
  pvt_intf_get_posn(0, here);
  nav_wpt_dst_crs(here, v.sel, NAV_hdg_ref(), &v.extra_dist, &v.extra_crs);
}

// ---- open, refresh, keys ----

constexpr uint8_t N = 0xFF;
const cdp_skey_row OWN_ROWS[] = {{TXT_VOR, 0, 0, ST_OFF, 5, N, 0, N, 0}, {TXT_FREQ_KEY, 0, 0, ST_OFF, 6, N, 0, N, 0}};

// Sets up the page for one kind. build needs v.kind, fit_row then moves the row's columns that
// build placed, and the fields are registered before their states and flags are set. If the
// allocation fails, nothing is set up and later messages find no page data.
void open(cdp_ctx* ctx, uint8_t kind) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(page_data), FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->magic = MAGIC;
  cdp_nrst_wpt_view& v = d->v;
  v.kind = kind;
  v.freq = CDP_FLD_FREQ_NONE;
  const uint8_t size = size_of();
  const size_lay& l = LAY[size];
  v.wnd_rows = static_cast<uint8_t>(l.rows);
  cdp_cnvs_utl_set_page_wnd(ctx, l.x, l.y, l.w, l.h, CDP_WND_SCREEN_BM);
  build(d, size);
  cdp_nrst::fit_row(ctx, &d->members);
  cdp_fld_utl_reg_flds(p, &d->flds);
  strcpy(d->empty_txt, "NONE WITHIN 200\x88");
  void* st[FLDS] = {&v.list_st, d->empty_txt, &v.freq};
  // fld_state takes the addresses in the order of main_flds; the values themselves live in the
  // page data, so refresh changes what shows without setting the pointers again.
  for (uint32_t i = 0; i < FLDS && i < p->fld_cnt; ++i) p->fld_state[i] = st[i];
  const bool vor = kind == ADB_CLS_VOR;
  if (vor) {
    memcpy(d->menu_txt, MENU_TXT, sizeof d->menu_txt);
    v.menu_flags[0] = v.menu_flags[1] = FLAG_SEL;
    d->menu = {d->menu_txt, 0, v.menu_flags, 2, {0, 0}};
    p->menu_def = &d->menu;
  }
  p->fld_sel = CDP_FLD_NONE;
  set_flag(p, FLD_LIST, FLAG_SEL);
  set_flag(p, FLD_EMPTY, FLAG_HIDDEN);
  set_flag(p, FLD_FREQ, vor ? FLAG_SHOWN : FLAG_HIDDEN);
  // The slots are emptied before the first read, because without a fix that read is skipped and
  // v.sel is still taken from slot 0, which then has to be NONE.
  for (uint32_t i = 0; i < CDP_NRST_APT_MAX; ++i) {
    v.list.id[i] = NONE;
    v.list.dist[i] = v.list.crs[i] = NO_DST;
  }
  row_set(&d->row, NONE, NO_DST, NO_DST, false);
  v.list_st = {nullptr, 0, &d->row, 0, 0};
  if (pvt_intf_get_fix() >= FIX_MIN) cdp_nrst_list_read(kind, &v.list);
  v.list_st.count = v.list.count;
  v.sel = v.list.id[0];
  memset(d->dtl_flags, FLAG_SEL, sizeof d->dtl_flags);
  if (kind == ADB_CLS_NDB) d->dtl_flags[3] = d->dtl_flags[4] = FLAG_HIDDEN;   // VOR class, declination
  if (vor) d->dtl_flags[2] = d->dtl_flags[6] = FLAG_HIDDEN;                  // NDB type, NDB frequency
  const uint16_t bg[3] = {TITLE_TXT[kind < 5 ? kind : 0], TXT_INFO,
                          kind == ADB_CLS_INT ? uint16_t{3452} : kind == ADB_CLS_USR ? uint16_t{3456} : TXT_FREQ};
  memcpy(d->bg_txt, bg, sizeof bg);
  cdp_fld_map_init_wpt(&d->map, v.sel);
  // The background is left to the first refresh, which draws it along with the details.
  d->full_redraw = 1;
  draw_main(ctx);
  draw_map(ctx, d);
  cdp_skey_init_page(ctx, OWN_ROWS, 2, 0, 1);
  cdp_skey_set_state(ctx, ROW_TERRAIN, ST_OFF);
  if (vor) {
    cdp_skey_set_state(ctx, ROW_VOR, ST_ON);
    cdp_skey_set_state(ctx, ROW_FREQ, ST_ON);
  }
  post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void refresh(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_nrst_wpt_view& v = d->v;
  // The waypoint selected before the new list is read; it is what the cursor has to stay on while
  // ranks change around it.
  const uint32_t prev = v.sel;
  if (pvt_intf_get_fix() < FIX_MIN) {
    cdp_nrst_list_read(v.kind, &v.list);   // empty without a fix
    // Without a fix the cursor goes off as well, which leads into the second branch below, where
    // the extra row is not kept.
    v.extra = 0;
    v.list_st.crsr = 0;
    p->fld_sel = CDP_FLD_NONE;
  } else {
    cdp_nrst_list_read(v.kind, &v.list);
  }
  uint32_t rows = rows_of(v);
  const bool crsr_on = p->fld_sel != CDP_FLD_NONE;
  // With the cursor on, the selection follows the waypoint and not the row. If it was on row 2 and
  // now ranks at row 4, the cursor goes to 4. If it has left a list of 9, it becomes the extra row
  // 9 of 10, and when it comes back at row 3 the extra row goes and the cursor moves to 3.
  if (crsr_on && prev != NONE && (v.extra || id_at(v, v.list_st.crsr) != prev)) {
    const int32_t at = utl_tbl_find(&prev, sizeof prev, v.list.id, sizeof v.list.id[0], CDP_NRST_APT_MAX, -1);
    if (at < 0) {
      if (!v.extra) {
        v.extra = 1;
        ++rows;
      }
      v.list_st.crsr = int16_t(rows - 1);
    } else {
      v.list_st.crsr = int16_t(at);
      if (v.extra) {
        v.extra = 0;
        --rows;
      }
    }
    // The count goes into the list state before the scroll, which works on that state and may have
    // to reach the row just added.
    v.list_st.count = static_cast<uint16_t>(rows);
    cdp_fld_list_scroll_to(&v.list_st, v.list_st.crsr, v.wnd_rows, 1, 1);
    v.sel = prev;
  } else {
    // With the cursor off the selection keeps its row instead, and takes whichever waypoint now
    // stands there. The cursor row is held inside a list that has become shorter, and an empty
    // list gives row 0 and NONE.
    if (!crsr_on) v.extra = 0;
    rows = rows_of(v);
    if (v.list_st.crsr >= int16_t(rows)) v.list_st.crsr = int16_t(rows > 0 ? rows - 1 : 0);
    v.sel = v.extra && v.list_st.crsr == int16_t(v.list.count) ? prev : id_at(v, v.list_st.crsr < 0 ? 0 : v.list_st.crsr);
  }
  v.list_st.count = static_cast<uint16_t>(rows);
  if (rows > 0) {
    if (p->fld_flags && p->fld_flags[FLD_EMPTY] != FLAG_HIDDEN) {
      set_flag(p, FLD_EMPTY, FLAG_HIDDEN);
      // The NONE WITHIN text leaves the screen through a new background, asked for just when it
      // was showing, so that an ordinary refresh does not repaint the whole window.
      d->full_redraw = 1;
    }
  } else {
    set_flag(p, FLD_EMPTY, FLAG_SHOWN);
    v.sel = NONE;
  }
  if (v.kind == ADB_CLS_VOR) {
    cdp_skey_set_state(ctx, ROW_VOR, rows ? ST_ON : ST_IDLE);
    cdp_skey_set_state(ctx, ROW_FREQ, rows ? ST_ON : ST_IDLE);
  }
  // The list's identifiers in one size that holds them all.
  if (cdp_nrst::fit_idents(&d->members, LAY[size_of()].code, v.list.id, v.list.count, v.extra ? v.sel : NONE))
    d->full_redraw = 1;
  // The background covers the whole window, so it has to come before the details, the map and the
  // list.
  if (d->full_redraw) {
    d->full_redraw = 0;
    void* st[5] = {nullptr, nullptr, &d->bg_txt[0], &d->bg_txt[1], &d->bg_txt[2]};
    cdp_fld_draw_all(ctx, ctx->msg, &d->bg, st, nullptr, CDP_FLD_NONE);
    cdp_nrst::map_wnd_cleared(ctx, &d->map, &d->map_drawn);
  }
  // Order matters from here: both calls depend on the final v.sel, and the fields drawn afterwards
  // read what they store.
  extra_posn(d);
  details(d);
  draw_dtl(ctx, d);
  cdp_fld_map_set_focus_wpt(ctx, &d->map, rows > 0 ? v.sel : NONE);
  draw_map(ctx, d);
  draw_main(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Takes the extra row away and puts the cursor on a listed row: with 9 listed and the cursor on
// row 9, it goes to row 8. step_back is false where a knob has already moved the cursor; it is
// then just kept within the list. The selection becomes the waypoint on that row, NONE if the list
// is empty.
void drop_extra(cdp_ctx* ctx, page_data* d, bool step_back) {
  cdp_nrst_wpt_view& v = d->v;
  if (!v.extra) return;
  v.extra = 0;
  const uint32_t rows = rows_of(v);
  v.list_st.count = static_cast<uint16_t>(rows);
  if (step_back && v.list_st.crsr > 0) --v.list_st.crsr;
  if (v.list_st.crsr >= int16_t(rows)) v.list_st.crsr = int16_t(rows > 0 ? rows - 1 : 0);
  if (rows == 0)
    set_flag(ctx->cur, FLD_LIST, FLAG_SHOWN);
  else
    cdp_fld_list_scroll_to(&v.list_st, v.list_st.crsr, v.wnd_rows, 1, 1);
  v.sel = id_at(v, v.list_st.crsr);
}

// A menu item can be chosen just while its soft key is on, so both go idle together when the list
// is empty.
void menu_states(cdp_ctx* ctx, page_data* d) {
  d->v.menu_flags[0] = cdp_skey_get_state(ctx, ROW_VOR) == ST_ON ? FLAG_SEL : FLAG_SHOWN;
  d->v.menu_flags[1] = cdp_skey_get_state(ctx, ROW_FREQ) == ST_ON ? FLAG_SEL : FLAG_SHOWN;
}

// Window 0 is the list and 1 the frequency box. One of the two is made selectable and the other
// merely shown before the selection is set, so the cursor stays within the chosen window.
void select_window(cdp_ctx* ctx, uint8_t i) {
  cdp_page_inst* p = ctx->cur;
  set_flag(p, FLD_LIST, i == 0 ? FLAG_SEL : FLAG_SHOWN);
  set_flag(p, FLD_FREQ, i == 0 ? FLAG_SHOWN : FLAG_SEL);
  cdp_fld_list_step_sel(ctx, i == 0 ? FLD_LIST : FLD_FREQ, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

bool map_key(uint16_t code) {
  return code == KEY_DRCT || code == KEY_ENT || (code >= KEY_JOY_FIRST && code <= KEY_JOY_LAST) ||
         code == KEY_JOY_TURN;
}

void keys(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_nrst_wpt_view& v = d->v;
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  if (code == KEY_MENU && v.kind == ADB_CLS_VOR) menu_states(ctx, d);
  // Taken before the message is processed, which may itself switch the cursor off; the tests
  // further down need to know how it stood when the key came.
  const bool crsr_on = p->fld_sel != CDP_FLD_NONE;
  const bool has_row = v.list_st.crsr >= 0 && rows_of(v) > 0;
  bool moved = false;
  // The fields get the key just when there is a row to stand on. On an empty list the FMS key is
  // taken here without effect, so that no cursor comes up.
  if (has_row) {
    const uint8_t on = p->fld_sel;
    ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
    moved = on == FLD_LIST && ctx->dspch_state == CDP_DSPCH_HANDLED;
  } else if (code == KEY_FMS) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  }
  // The map comes second: it gets its keys when the fields have left the message undelivered.
  if (ctx->dspch_state == CDP_DSPCH_DELIVER && map_key(code)) ctx->dspch_state = static_cast<uint8_t>(run_map(ctx, d));
  if (code == KEY_FMS && crsr_on && v.extra) drop_extra(ctx, d, true);
  if ((code == KEY_INNER || code == KEY_OUTER) && crsr_on && moved && v.extra) drop_extra(ctx, d, false);
  // Not while the extra row is shown: id_at would give NONE for it and the waypoint held in v.sel
  // would be lost.
  if (moved && !v.extra) v.sel = id_at(v, v.list_st.crsr);
  post_updt(ctx);
}

void dispatch(cdp_ctx* ctx, uint8_t kind) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  // Open has to come first, since the page data that the other messages need does not exist until
  // it has run.
  if (op == CDP_OP_OPEN) return open(ctx, kind);
  page_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      // Nothing is drawn here; the mark makes the next refresh start from the background.
      d->full_redraw = 1;
      cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE: refresh(ctx, d); break;
    case CDP_OP_KEY: keys(ctx, d); break;
    case OP_FLD_NOTE: ctx->dspch_state = static_cast<uint8_t>(run_map(ctx, d)); break;
    case OP_MENU:
      if (kind == ADB_CLS_VOR) {
        uint16_t item = 0xFFFF;
        // Copied as bytes, so the message data need not be aligned for a 16-bit read. The test
        // below keeps an item of 2 or more from indexing past the two menu flags.
        memcpy(&item, ctx->msg->data, sizeof item);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
        if (item < 2 && d->v.menu_flags[item] == FLAG_SEL) select_window(ctx, uint8_t(item));
      }
      break;
    case OP_SKEY:
      if (kind == ADB_CLS_VOR) {
        const uint8_t r = ctx->msg->data[0];
        ctx->dspch_state = CDP_DSPCH_HANDLED;
        if ((r == ROW_VOR || r == ROW_FREQ) && cdp_skey_get_state(ctx, r) == ST_ON) select_window(ctx, uint8_t(r - ROW_VOR));
      }
      break;
    case CDP_OP_UNCOVERED:
      draw_map(ctx, d);
      cdp_skey_sync_map(ctx, d->map.view_id);
      d->full_redraw = 1;
      ctx->redraw = 1;
      // Unlike the events below, this one is left as undelivered after the map has had it.
      ctx->dspch_state = CDP_DSPCH_DELIVER;
      break;
    case OP_MAP_EV_A:
    case OP_MAP_EV_B:
    case CDP_OP_CLOSE:
    case CDP_OP_COVERED:
    case OP_MAP_EV_C:
    case OP_MAP_EV_D:
    case OP_MAP_EV_E:
      // These matter to the map field alone: draw_map passes it the current message, and the rest
      // of the page is left as it is.
      draw_map(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default: break;
  }
}

}  // namespace

// Each kind needs a handler of its own, because is_page knows these pages by their handlers'
// addresses. A new kind has to be added there too, or its messages after open would be ignored.
extern "C" void cdp_pg_nrst_int_hndlr(cdp_ctx* ctx) { dispatch(ctx, ADB_CLS_INT); }
extern "C" void cdp_pg_nrst_ndb_hndlr(cdp_ctx* ctx) { dispatch(ctx, ADB_CLS_NDB); }
extern "C" void cdp_pg_nrst_vor_hndlr(cdp_ctx* ctx) { dispatch(ctx, ADB_CLS_VOR); }
extern "C" void cdp_pg_nrst_usr_hndlr(cdp_ctx* ctx) { dispatch(ctx, ADB_CLS_USR); }

// Gives a copy of the page's state, so the caller can neither change the page through it nor see
// later refreshes. For another kind of page or one not yet opened it returns false and leaves out
// untouched.
extern "C" bool cdp_pg_nrst_wpt_view_of(const cdp_page_inst* p, cdp_nrst_wpt_view* out) {
  const page_data* d = data_of(p);
  if (!d || !out) return false;
  *out = d->v;
  return true;
}
