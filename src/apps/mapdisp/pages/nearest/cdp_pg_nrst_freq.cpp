// The NEAREST FREQUENCIES page: three windows beside the map window, the nearest air route
// traffic control centres with the frequencies of the chosen one, the nearest flight service
// stations with the frequencies of the chosen one, and the weather frequencies of the nearest
// airports and VORs. The map marks the facilities of the window in use. Until the pilot first
// puts the cursor on the page, the window in use is the first of the three that has entries.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "adb_apt.h"
#include "adb_freq_site.h"
#include "adb_wpt.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_angle.h"
#include "cdp_fld_freq.h"
#include "cdp_fld_int.h"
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
#include "nav_geo.h"
#include "nav_intf.h"
#include "prx_intf.h"
#include "pvt_intf.h"

namespace {

using cdp_nrst::FLAG_SEL;
using cdp_nrst::FLAG_SHOWN;
using cdp_nrst::item_desc;
using cdp_nrst::line_desc;
using cdp_nrst::pos_of;
using cdp_nrst::rec;
using cdp_nrst::set_flag;

constexpr uint32_t END = CDP_FLD_LIST_END;
constexpr uint32_t MAGIC = 0x5146524E;   // "NRFQ"
constexpr uint32_t NONE = CDP_WPT_NONE;
constexpr uint8_t SIZES = 3;
constexpr uint8_t ST_ON = 0, ST_IDLE = 1, ST_OFF = 2;
// These numbers are the positions of the fields in main_flds and in the state table that open
// fills, so all three must keep one order. A frequency list directly follows its selector, which
// lets refresh reach it as the selector's number plus one and tell the window of the cursor by
// comparing field numbers.
constexpr uint8_t FLD_ARTCC = 0, FLD_ARTCC_FREQ = 1, FLD_FSS = 2, FLD_FSS_FREQ = 3, FLD_WX = 4, FLDS = 5;
constexpr uint8_t LBL_FLDS = 11;
// A window number is also its menu item and its offset from ROW_ARTCC, so WND_FSS = 1 means menu
// item 1 and soft key row 51. Renumbering one breaks the others.
constexpr uint8_t WND_ARTCC = 0, WND_FSS = 1, WND_WX = 2;
// Mode 0 stands for no mode yet: refresh then hands the map nothing.
constexpr uint8_t MODE_ARTCC = 1, MODE_FSS = 2, MODE_WX = 3;
constexpr uint8_t ROW_ARTCC = 50, ROW_WX = 52, ROW_TERRAIN = 12;
constexpr uint8_t FIX_MIN = PVT_TWO_D;
constexpr uint16_t OP_MAP_EV_A = 0x8005, OP_MAP_EV_B = 0x8006, OP_MAP_EV_C = 0x8048, OP_MAP_EV_D = 0x8049,
                   OP_MAP_EV_E = 0x804A, OP_MENU = 0x804D, OP_SKEY = 0x805D, OP_FLD_NOTE = 0x8047;
constexpr uint32_t MAP_FLD_TYPE = 67;
constexpr float NO_DST = 9.9e24f, NO_CRS = static_cast<float>(2 * M_PI);
constexpr uint32_t NO_FREQ = 0xFFFF;
constexpr uint16_t TXT_BRG = 674, TXT_DIS = 1190;
constexpr uint16_t SKEY_TXT[3] = {2911, 2880, 2881};           // "ARTCC", "FSS", "WX"
constexpr uint16_t MENU_TXT[3] = {3696, 3697, 3698};           // "Select ARTCC Window" ...
constexpr uint16_t BOX_TXT[3] = {2900, 2901, 2902};            // "NEAREST ARTCC" ...
// The display font's frequency-use glyphs by a frequency's flag code.
constexpr char FLAG_GLYPH[3] = {' ', '\xAA', '\xA9'};

#pragma pack(push, 1)
// The members of one frequency row, in the order in which site_row_set fills vals. Packing puts
// the records back to back, with the end mark directly after the last one.
struct site_members {
  rec<cdp_fld_freq_desc> freq;
  rec<line_desc> flag;
  rec<line_desc> txt;
  uint32_t end;
};
struct wx_members {
  rec<cdp_fld_wpt_entry_desc> apt;
  rec<line_desc> name;
  rec<cdp_fld_freq_desc> freq;
  uint32_t end;
};
// The fields the cursor can reach, in the order of the FLD_ numbers.
struct main_flds {
  rec<cdp_fld_int_rng_desc> artcc;
  rec<cdp_fld_list_desc> artcc_freqs;
  rec<cdp_fld_int_rng_desc> fss;
  rec<cdp_fld_list_desc> fss_freqs;
  rec<cdp_fld_list_desc> wx;
  uint32_t end;
};
// Labels, values and the map, eleven fields in the order of the state table in draw_lbl; LBL_FLDS
// must follow when a field is added. Where a member has a 1 and a 2, the first belongs to ARTCC
// and the second to FSS.
struct lbl_flds {
  rec<cdp_fld_lbl_id_desc> brg1, brg2, dis1, dis2;
  rec<cdp_fld_txt_desc> name1, name2;
  rec<cdp_fld_angle_desc> crs1, crs2;
  rec<cdp_fld_num_desc> dst1, dst2;
  rec<cdp_fld_map_desc> map;
  uint32_t end;
};
struct bg_flds {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_tab_box_desc> box[3];
  rec<cdp_fld_box_desc> frame;
  uint32_t end;
};
#pragma pack(pop)

const int8_t SITE_POS[3] = {0, -1, -1};
const int8_t WX_POS[3] = {0, -1, -1};
const uint8_t ROW_MEMBER[1] = {0};

// One row's values, with vals pointing into the same object, so a plain copy would still point at
// the source. The page holds a single such row per list and the fill function rewrites it for the
// row asked for.
struct site_row {
  cdp_fld_grp_state grp;
  void* vals[3];
  uint32_t freq;
  char flag[2];
  char txt[4];
};
struct wx_row {
  cdp_fld_grp_state grp;
  void* vals[3];
  uint32_t id;
  char name[5];
  uint32_t freq;
};

// The page's whole state. It is full of pointers into itself (row values, item descriptors, menu,
// field states), so it must stay at the address where open built it.
struct page_data {
  uint32_t magic;
  cdp_nrst_freq_view v;
  uint8_t full_redraw;
  uint8_t map_drawn;   // the page has drawn its background once
  uint8_t empty_crsr;  // the cursor stands in the empty weather list (its first row shows it)
  cdp_fld_map_state map;
  site_row artcc_row, fss_row;
  wx_row wxr;
  uint16_t lbl_txt[4];
  uint16_t bg_txt[3];
  uint16_t menu_txt[3];
  cdp_pg_menu_def menu;
  uint8_t lbl_flags[LBL_FLDS];
  site_members am, fm;
  wx_members wm;
  alignas(8) item_desc artcc_item, fss_item, wx_item;
  alignas(8) main_flds flds;
  alignas(8) lbl_flds lbl;
  alignas(8) bg_flds bg;
};

// The course box takes x 680 to 714 in the first layout, which leaves 46 for the label starting at
// 634. The distance box takes 799 to 839 and leaves 40 for the label at 759.
constexpr int16_t CRS_BOX_W = 34, DST_BOX_W = 40;

// A field code with its font slot (bits 10-13) the given number of sizes smaller.
constexpr uint32_t smaller(uint32_t code, uint32_t steps) {
  // With steps = 2, 0x1026 holds slot 4 and becomes 0x0826 with slot 2. A slot not above steps
  // becomes 0, so the subtraction cannot wrap and spill into the bits above.
  const uint32_t slot = (code >> 10) & 15;
  return (code & ~(15u << 10)) | (slot > steps ? slot - steps : 0) << 10;
}

// Positions and sizes for one display size. In the pairs sel_y and list_y the first value is for
// ARTCC, the second for FSS; code is used for the selectors, courses and distances, code2 for the
// row texts and names.
struct size_lay {
  int16_t x, y, w, h, map_w, map_h;
  uint16_t wx_rows, row_h;
  uint32_t code, code2;
  int16_t sel_x, sel_y[2], list_x, list_y[2], wx_x, wx_y;
};
// Indexed by cdp_nrst::dspl_size(). In each row x + w is 1024. The last two rows differ just in
// height and in the number of weather rows, 13 against 14.
constexpr size_lay LAY[SIZES] = {
    {151, 0, 873, 686, 588, 686, 8, 30, 0x5026, 0x1026, 614, {62, 242}, 634, {111, 291}, 604, 398},
    {279, 0, 745, 686, 489, 686, 13, 25, 0x4826, 0x0826, 512, {52, 202}, 530, {94, 244}, 503, 331},
    {279, 0, 745, 714, 489, 714, 14, 25, 0x4826, 0x0826, 512, {52, 202}, 530, {94, 244}, 503, 331}};

// The handler is compared before the data is read, because the data of another page would have
// another layout. Null comes back for a foreign page, for one without data and for a record
// without the mark that open sets.
page_data* data_of(const cdp_page_inst* p) {
  if (!p || p->handler != cdp_pg_nrst_freq_hndlr || !p->data) return nullptr;
  auto* d = static_cast<page_data*>(p->data);
  return d->magic == MAGIC ? d : nullptr;
}

// ---- rows ----

void site_row_set(site_row* row, uint32_t freq, uint8_t flag, const char* txt) {
  // The pointers are set anew on each call, so a row is usable whatever state it was in. A flag
  // code above 2 gives the blank glyph, and text beyond three characters is cut to leave room for
  // the terminator.
  row->grp = {0, SITE_POS, ROW_MEMBER, row->vals};
  row->vals[0] = &row->freq;
  row->vals[1] = row->flag;
  row->vals[2] = row->txt;
  row->freq = freq;
  row->flag[0] = FLAG_GLYPH[flag < 3 ? flag : 0];
  row->flag[1] = 0;
  snprintf(row->txt, sizeof row->txt, "%s", txt ? txt : "");
}

// The row is blanked before the checks, so a refused row leaves no values of the row drawn before
// it. The range check uses the chosen centre's full frequency count from data_updt, which
// therefore has to run before the list is drawn.
uint8_t artcc_row_fill(cdp_ctx* ctx, void* item, int32_t r) {
  auto* row = static_cast<site_row*>(item);
  page_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!row) return 0;
  site_row_set(row, 0, 0, "");
  if (!d || r < 0 || uint32_t(r) >= d->v.artcc_freqs || d->v.fc.artcc_site_sel < 0) return 0;
  // The frequency is preset, so a lookup that writes nothing shows NO_FREQ and not a zero
  // frequency.
  adb_site_freq f{NO_FREQ, 0, 0};
  adb_freq_site_get_freq(uint32_t(d->v.fc.artcc_site_sel), uint32_t(r), &f);
  site_row_set(row, f.freq, f.g2, "");
  return 1;
}

uint8_t fss_row_fill(cdp_ctx* ctx, void* item, int32_t r) {
  auto* row = static_cast<site_row*>(item);
  page_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!row) return 0;
  site_row_set(row, 0, 0, "");
  if (!d || r < 0 || uint32_t(r) >= d->v.fss_freqs || d->v.fc.fss_sel < 0) return 0;
  adb_site2_freq f{};
  f.freq = NO_FREQ;
  adb_freq_site2_get_freq(uint32_t(d->v.fc.fss_sel), uint32_t(r), &f);
  // The identifier is copied as three bytes without a terminator; the fourth byte of the preset
  // text supplies it. A frequency without an identifier shows three spaces.
  char txt[4] = "   ";
  if (f.has_ident) memcpy(txt, f.ident, 3);
  site_row_set(row, f.freq, f.e1, txt);
  return 1;
}

void wx_row_set(wx_row* row, uint32_t id, const char* name, uint32_t freq) {
  row->grp = {0, WX_POS, ROW_MEMBER, row->vals};
  row->vals[0] = &row->id;
  row->vals[1] = row->name;
  row->vals[2] = &row->freq;
  row->id = id;
  snprintf(row->name, sizeof row->name, "%s", name);
  row->freq = freq;
}

// The list has at least as many rows as its window shows, so this is also called for rows past the
// last entry. The row is reset first, and those rows come out blank.
uint8_t wx_row_fill(cdp_ctx* ctx, void* item, int32_t r) {
  auto* row = static_cast<wx_row*>(item);
  page_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!row) return 0;
  wx_row_set(row, NONE, "", 0);
  if (!d || r < 0) return 0;
  const cdp_nrst_wx_blk& w = d->v.wx;
  // Under the cursor an empty list's first row is a blank identifier alone, so that the cursor
  // shows where it stands.
  if (w.count == 0 && r == 0 && ctx->cur->fld_sel == FLD_WX) {
    // Null values take the name and the frequency out of this row. The wx_row_set call at the
    // start of the next fill points them at their storage again.
    row->vals[1] = row->vals[2] = nullptr;
    return 1;
  }
  // Rows after the entries are drawn empty; the cursor stops at the last entry.
  if (uint32_t(r) >= w.count) return 0;
  const uint32_t id = w.id[r];
  // An airport can have several frequencies, so its entry needs idx to pick one. A VOR has a
  // single one and its idx is not read. An identifier of another class still takes its row, with a
  // placeholder name and no frequency.
  switch (adb_db_wpt_cls(id)) {
    case ADB_CLS_APT: {
      adb_apt_freq f{};
      f.freq = NO_FREQ;
      adb_apt_get_freq(id, w.idx[r], &f);
      // The type name is copied as four bytes without a terminator, which the zeroed fifth byte
      // provides.
      char name[5] = {};
      memcpy(name, f.type_name, 4);
      wx_row_set(row, id, name, f.freq);
      break;
    }
    case ADB_CLS_VOR: {
      adb_vor_info v{};
      adb_vor_get_info(id, &v);
      wx_row_set(row, id, "VOR", v.freq);
      break;
    }
    default: wx_row_set(row, id, "____", NO_FREQ); break;
  }
  return 1;
}

// ---- layout ----

// The right edge of a frequency member's box, as the frequency field measures it.
int32_t freq_box_right(cdp_ctx* ctx, const rec<cdp_fld_freq_desc>& f) {
  // The field's own handler is run on a local message that asks for measuring, and the answer is
  // read from the context's extent. That extent is shared, so its four values are saved before the
  // call and put back after it.
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_FLD_EV_MEASURE;
  int16_t keep[4];
  memcpy(keep, ctx->fld_extent, sizeof keep);
  // The row record is packed: the handler reads its place from an aligned copy.
  const uint32_t pos = f.pos;
  cdp_fld_freq_evnt(ctx, &f.d, &pos, nullptr, &m);
  const int32_t right = ctx->fld_extent[2];
  memcpy(ctx->fld_extent, keep, sizeof keep);
  return right;
}

// A frequency row: the frequency, its flag glyph at 68 and the station text at 92, each moved
// right as far as the frequency's box needs in the build's font, so that the flag glyph's
// background never covers the frequency's last digits.
void build_site_row(cdp_ctx* ctx, site_members* m, uint32_t c) {
  constexpr int32_t FLAG_X = 68, TXT_X = 92, FLAG_W = 12;
  m->freq = {{61, c, 0x424, 7, 3, 0, 0}, pos_of(0, 19)};
  // A box ending at 60 leaves the flag at 68 and the text at 92. A box ending at 75 moves the flag
  // to 77 and the text to 101, keeping the 24 between them.
  const int32_t fx = std::max(FLAG_X, freq_box_right(ctx, m->freq) + 2);
  const int32_t tx = std::max(TXT_X, fx + (TXT_X - FLAG_X));
  m->flag = {{84, c, FLAG_W, 1}, pos_of(fx, 19)};
  m->txt = {{84, c, 36, 3}, pos_of(tx, 19)};
  m->end = END;
}

// Fills every field descriptor for one display size. It must run before open registers the fields,
// and size must be a valid index into LAY. The flag big is true for the second and third sizes,
// which share the narrower columns.
void build(cdp_ctx* ctx, page_data* d, uint8_t size) {
  const size_lay& l = LAY[size];
  const uint32_t c = l.code2;
  const bool big = size != 0;
  const uint16_t show = uint16_t(ADB_CLS_ALL << CDP_WPT_OPT_CLS_SHIFT);
  for (site_members* m : {&d->am, &d->fm}) build_site_row(ctx, m, c);
  d->wm.apt = {{95, c, 40, 4, show, {}}, pos_of(0, 19)};
  d->wm.name = {{84, c, 60, 4}, pos_of(70, 19)};
  d->wm.freq = {{61, c, 0x424, 7, 3, 0, 0}, pos_of(150, 19)};
  d->wm.end = END;
  // A list draws its row through a chain: list descriptor, item, member group, then the members
  // built above. The items hold addresses inside the page data.
  d->artcc_item = {{{87, &d->am}, pos_of(0, 0)}, END};
  d->fss_item = {{{87, &d->fm}, pos_of(0, 0)}, END};
  d->wx_item = {{{87, &d->wm}, pos_of(0, 0)}, END};
  // Both selectors start from this one descriptor, but each gets a copy of its own, because
  // data_updt later sets their maxima separately to the number of centres and stations found.
  const cdp_fld_int_rng_desc sel = {{82, l.code, CDP_INT_NO_UNIT, 1, 0, 0, {}}, 1, 0, 1, 1, {}};
  d->flds.artcc = {sel, pos_of(l.sel_x, l.sel_y[0])};
  d->flds.artcc_freqs = {cdp_nrst::list_desc(&d->artcc_item, sizeof(site_row), artcc_row_fill, 2, l.row_h, 0),
                         pos_of(l.list_x, l.list_y[0])};
  d->flds.fss = {sel, pos_of(l.sel_x, l.sel_y[1])};
  d->flds.fss_freqs = {cdp_nrst::list_desc(&d->fss_item, sizeof(site_row), fss_row_fill, 2, l.row_h, 0),
                       pos_of(l.list_x, l.list_y[1])};
  d->flds.wx = {cdp_nrst::list_desc(&d->wx_item, sizeof(wx_row), wx_row_fill, l.wx_rows, l.row_h,
                                    CDP_LIST_BAR_NEEDED | CDP_LIST_KEYS_FIRST | cdp_nrst::LIST_BOX_FILL),
                pos_of(l.wx_x, l.wx_y)};
  d->flds.end = END;
  // The labels stand by the frequency lists' x and above them.
  const int16_t lx = l.list_x, dy = int16_t(l.list_y[0] - 111), dy2 = int16_t(l.list_y[1] - 291);
  // Coordinates are given for the first layout, where both offsets are 0. In the others the
  // distance from x 634 shrinks to nine tenths: 759 becomes 530 + 125 * 9 / 10 = 642, and y moves
  // up by 17 for ARTCC and 47 for FSS.
  auto at = [&](int32_t x, int32_t y, int16_t yoff) { return pos_of(lx + (x - 634) * (big ? 9 : 10) / 10, y + yoff); };
  // "BRG" and "DIS" two font sizes below the panel's text, so that each ends before the value
  // after it.
  const uint32_t lc = smaller(c, 2);
  d->lbl.brg1 = {{86, lc, 0, {}}, at(634, 102, dy)};
  d->lbl.brg2 = {{86, lc, 0, {}}, at(634, 282, dy2)};
  d->lbl.dis1 = {{86, lc, 0, {}}, at(759, 102, dy)};
  d->lbl.dis2 = {{86, lc, 0, {}}, at(759, 282, dy2)};
  d->lbl.name1 = {{102, c, int16_t(big ? 208 : 231), 20, 40, 0, 0}, at(634, 45, dy)};
  d->lbl.name2 = {{102, c, int16_t(big ? 208 : 231), 20, 40, 0, 0}, at(634, 225, dy2)};
  // Course and distance end at their positions, before the "DIS" label and the panel's edge;
  // their boxes are held to their values, so that they leave the labels before them whole.
  d->lbl.crs1 = {{40, l.code, 288, CRS_BOX_W}, at(714, 102, dy)};
  d->lbl.crs2 = {{40, l.code, 288, CRS_BOX_W}, at(714, 282, dy2)};
  d->lbl.dst1 = {{70, l.code, 2, 5, 1, DST_BOX_W, {}}, at(839, 102, dy)};
  d->lbl.dst2 = {{70, l.code, 2, 5, 1, DST_BOX_W, {}}, at(839, 282, dy2)};
  d->lbl.map = {{MAP_FLD_TYPE, l.map_w, l.map_h, 0, 0, {}}, pos_of(0, 0)};
  d->lbl.end = END;
  d->bg.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  const int16_t by[3] = {24, 204, 384}, bh[3] = {156, 156, 257};
  // The third box takes what the map height leaves: for 686 it is 339 high and ends at 656, just
  // where 13 rows of 25 from y 331 end. For 714 it is 367 high and ends at 684, past the 14 rows
  // ending at 681.
  const int16_t bys[3] = {17, 167, 317}, bhs[3] = {126, 126, int16_t(l.map_h - 317 - 30)};
  for (uint32_t i = 0; i < 3; ++i)
    d->bg.box[i] = {{88, uint16_t(big ? 243 : 270), uint16_t(big ? bhs[i] : bh[i]), 0x082F, {}, 0x080F, 18, {}},
                    pos_of(l.wx_x - 7, big ? bys[i] : by[i])};
  // The frame starts one pixel outside the map and is two larger each way, so it surrounds the map
  // without covering it.
  d->bg.frame = {{76, int16_t(l.map_w + 2), uint16_t(l.map_h + 2), 0x4000 | 14, {}}, pos_of(-1, -1)};
  d->bg.end = END;
}

// ---- data ----

void site_dst_crs(bool fss, int16_t site, float* crs, float* dst) {
  *crs = NO_CRS;
  *dst = NO_DST;
  // The preset 0x7FFF marks a missing coordinate. If the lookup fails or leaves either value at
  // the mark, course and distance keep their no-value settings from above.
  int16_t lat = 0x7FFF, lon = 0x7FFF;
  const bool ok = fss ? adb_freq_site2_get_posn(uint32_t(site), &lat, &lon)
                      : adb_freq_site_get_posn(uint32_t(site), &lat, &lon);
  if (!ok || lat == 0x7FFF || lon == 0x7FFF) return;
  // Coordinates are signed 16-bit fractions of a half turn: 16384 becomes pi / 2, or 90 degrees.
  const double there[2] = {lat * M_PI / 32768.0, lon * M_PI / 32768.0};
  double here[2] = {0, 0};
  pvt_intf_get_posn(0, here);
  nav_posn_dst_crs(here, there, NAV_hdg_ref(), dst, crs);
}

// Writes ten underscores and a terminator, so the target needs at least 11 bytes.
void clear_name(char* out) { strcpy(out, "__________"); }

// Rebuilds the lists, names, courses and distances from nothing. What survives from call to call
// is the pilot's place: the two selector indexes and the list cursors. The place is a position in
// the list, not a facility, so when the nearest order changes the same index shows another centre.
// Without a sufficient fix the counts stay 0 and the page shows its blanks.
void data_updt(page_data* d) {
  cdp_nrst_freq_view& v = d->v;
  cdp_nrst_fclty_blk& fc = v.fc;
  memset(&fc, 0, sizeof fc);
  memset(&v.wx, 0, sizeof v.wx);
  for (uint32_t i = 0; i < CDP_NRST_SITES; ++i) fc.artcc_name[i] = fc.artcc_site[i] = fc.fss_site[i] = -1;
  fc.artcc_name_sel = fc.artcc_site_sel = fc.fss_sel = -1;
  for (uint32_t& id : v.wx.id) id = NONE;
  v.wx.cur_id = NONE;
  const bool fix = pvt_intf_get_fix() >= FIX_MIN;
  if (fix) {
    prx_sites a;
    prx_intf_get_nrst_sites(&a);
    // The count is held between 0 and the array size, since it bounds the copies into fixed
    // arrays. The other two sources below are treated the same way.
    const uint32_t na = a.count < 0 ? 0 : a.count > int32_t(CDP_NRST_SITES) ? CDP_NRST_SITES : uint32_t(a.count);
    for (uint32_t i = 0; i < na; ++i) {
      fc.artcc_name[i] = a.value[i];
      fc.artcc_site[i] = a.site[i];
    }
    fc.artcc_cnt = na;
    prx_sites2 b;
    prx_intf_get_nrst_sites2(&b);
    const uint32_t nb = b.count < 0 ? 0 : b.count > int16_t(CDP_NRST_SITES) ? CDP_NRST_SITES : uint32_t(b.count);
    for (uint32_t i = 0; i < nb; ++i) fc.fss_site[i] = b.site[i];
    fc.fss_cnt = nb;
  }
  // ARTCC.
  v.artcc_idx = fc.artcc_cnt ? (v.artcc_idx < 1 ? 1 : v.artcc_idx > int32_t(fc.artcc_cnt) ? int32_t(fc.artcc_cnt) : v.artcc_idx) : 0;
  v.artcc_freqs = 0;
  v.artcc_crs = NO_CRS;
  v.artcc_dst = NO_DST;
  clear_name(v.artcc_name);
  // The index counts from 1, with 0 for no centre, hence the minus one below. The clamp above
  // keeps it inside the list: with 5 centres an index of 0 becomes 1 and 7 becomes 5.
  if (v.artcc_idx > 0) {
    fc.artcc_name_sel = fc.artcc_name[v.artcc_idx - 1];
    fc.artcc_site_sel = fc.artcc_site[v.artcc_idx - 1];
    char t[ADB_SITE_NAME_LEN + 1] = {};
    uint8_t len = 0;
    // A centre has two numbers: one finds its name, the other its frequencies and position. They
    // are not interchangeable.
    adb_freq_site_get_name(uint32_t(fc.artcc_name_sel), t, &len);
    snprintf(v.artcc_name, sizeof v.artcc_name, "%s", t);
    v.artcc_freqs = adb_freq_site_get_freq_cnt(uint32_t(fc.artcc_site_sel));
    site_dst_crs(false, fc.artcc_site_sel, &v.artcc_crs, &v.artcc_dst);
  }
  // FSS.
  v.fss_idx = fc.fss_cnt ? (v.fss_idx < 1 ? 1 : v.fss_idx > int32_t(fc.fss_cnt) ? int32_t(fc.fss_cnt) : v.fss_idx) : 0;
  v.fss_freqs = 0;
  v.fss_crs = NO_CRS;
  v.fss_dst = NO_DST;
  clear_name(v.fss_name);
  if (v.fss_idx > 0) {
    fc.fss_sel = fc.fss_site[v.fss_idx - 1];
    char t[ADB_SITE_NAME_LEN + 1] = {};
    uint8_t len = 0;
    adb_freq_site2_get_name(uint32_t(fc.fss_sel), t, &len);
    snprintf(v.fss_name, sizeof v.fss_name, "%s", t);
    v.fss_freqs = adb_freq_site2_get_freq_cnt(uint32_t(fc.fss_sel));
    site_dst_crs(true, fc.fss_sel, &v.fss_crs, &v.fss_dst);
  }
  // The drawn lists stop at 255 rows, while the counts in the view stay whole: 300 frequencies
  // give a list of 255.
  v.artcc_list.count = static_cast<uint16_t>(v.artcc_freqs > 255 ? 255 : v.artcc_freqs);
  v.fss_list.count = static_cast<uint16_t>(v.fss_freqs > 255 ? 255 : v.fss_freqs);
  // Weather frequencies.
  if (fix) {
    prx_freq_srcs s;
    prx_intf_get_nrst_freq_srcs(&s);
    const uint32_t n = s.count < 0 ? 0 : s.count > int32_t(CDP_NRST_APT_MAX) ? CDP_NRST_APT_MAX : uint32_t(s.count);
    for (uint32_t i = 0; i < n; ++i) {
      v.wx.idx[i] = s.entry[i];
      v.wx.id[i] = s.id[i];
    }
    v.wx.count = n;
  }
  // The list is never shorter than its window. In the first layout 3 entries still give 8 rows,
  // the last five blank, and 12 entries give 12 rows that scroll.
  const uint16_t min_rows = LAY[cdp_nrst::dspl_size()].wx_rows;
  v.wx_rows = static_cast<uint16_t>(v.wx.count > min_rows ? v.wx.count : min_rows);
  v.wx_list.count = v.wx_rows;
  // When the list shrinks, the cursor is pulled back to the last row: on row 11 with 8 rows left
  // it goes to 7. If that row has no entry, the current identifier stays NONE.
  if (v.wx_list.crsr >= int16_t(v.wx_rows)) v.wx_list.crsr = int16_t(v.wx_rows - 1);
  const int16_t r = v.wx_list.crsr;
  if (r >= 0 && uint32_t(r) < v.wx.count) {
    v.wx.cur_idx = v.wx.idx[r];
    v.wx.cur_id = v.wx.id[r];
  }
  d->flds.artcc.d.max = int32_t(fc.artcc_cnt);
  d->flds.fss.d.max = int32_t(fc.fss_cnt);
}

// ---- drawing ----

void draw_lbl(cdp_ctx* ctx, page_data* d) {
  // The states stand in the order of lbl_flds. The map is the last of them, so drawing the labels
  // also runs the map field with the current message; the handler relies on this for the close,
  // cover and map event messages.
  cdp_nrst_freq_view& v = d->v;
  void* st[LBL_FLDS] = {&d->lbl_txt[0], &d->lbl_txt[1], &d->lbl_txt[2], &d->lbl_txt[3], v.artcc_name, v.fss_name,
                        &v.artcc_crs,   &v.fss_crs,     &v.artcc_dst,   &v.fss_dst,     &d->map};
  cdp_fld_draw_all(ctx, ctx->msg, &d->lbl, st, d->lbl_flags, CDP_FLD_NONE);
}

void draw_main(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

// The fill and the frame have no state, hence the null at either end. The three between are the
// box titles.
void draw_bg(cdp_ctx* ctx, page_data* d) {
  void* st[5] = {nullptr, &d->bg_txt[0], &d->bg_txt[1], &d->bg_txt[2], nullptr};
  cdp_fld_draw_all(ctx, ctx->msg, &d->bg, st, nullptr, CDP_FLD_NONE);
}

uint32_t run_map(cdp_ctx* ctx, page_data* d) { return cdp_fld_utl_call_fld(ctx, ctx->msg, &d->lbl.map, &d->map); }

void post_updt(cdp_ctx* ctx) { cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_PAGE_UPDT); }

// ---- open and refresh ----

constexpr uint8_t N = 0xFF;
const cdp_skey_row OWN_ROWS[] = {{SKEY_TXT[0], 0, 0, ST_ON, 6, N, 0, N, 0},
                                 {SKEY_TXT[1], 0, 0, ST_ON, 7, N, 0, N, 0},
                                 {SKEY_TXT[2], 0, 0, ST_ON, 8, N, 0, N, 0}};

// Allocates and builds the page, then draws it once with blank values; the real data comes with
// the first refresh. If the allocation fails the page has no data, and the handler drops the
// messages that follow. The fields must be registered before their states and flags are set, since
// both are reached through the page instance.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(page_data), FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->magic = MAGIC;
  cdp_nrst_freq_view& v = d->v;
  const uint8_t size = cdp_nrst::dspl_size();
  const size_lay& l = LAY[size];
  cdp_cnvs_utl_set_page_wnd(ctx, l.x, l.y, l.w, l.h, CDP_WND_SCREEN_BM);
  build(ctx, d, size);
  cdp_fld_utl_reg_flds(p, &d->flds);
  v.artcc_list = {nullptr, 0, &d->artcc_row, 0, 0};
  v.fss_list = {nullptr, 0, &d->fss_row, 0, 0};
  v.wx_list = {nullptr, l.wx_rows, &d->wxr, 0, 0};
  v.wx_rows = l.wx_rows;
  void* st[FLDS] = {&v.artcc_idx, &v.artcc_list, &v.fss_idx, &v.fss_list, &v.wx_list};
  for (uint32_t i = 0; i < FLDS && i < p->fld_cnt; ++i) p->fld_state[i] = st[i];
  memcpy(d->menu_txt, MENU_TXT, sizeof d->menu_txt);
  memset(v.menu_flags, FLAG_SEL, sizeof v.menu_flags);
  d->menu = {d->menu_txt, 0, v.menu_flags, 3, {0, 0}};
  p->menu_def = &d->menu;
  p->fld_sel = CDP_FLD_NONE;
  set_flag(p, FLD_ARTCC, FLAG_SEL);
  set_flag(p, FLD_ARTCC_FREQ, FLAG_SEL);
  for (uint8_t f = FLD_FSS; f < FLDS; ++f) set_flag(p, f, FLAG_SHOWN);
  cdp_nrst_fclty_blk& fc = v.fc;
  for (uint32_t i = 0; i < CDP_NRST_SITES; ++i) fc.artcc_name[i] = fc.artcc_site[i] = fc.fss_site[i] = -1;
  fc.artcc_name_sel = fc.artcc_site_sel = fc.fss_sel = -1;
  for (uint32_t& id : v.wx.id) id = NONE;
  v.wx.cur_id = NONE;
  v.artcc_crs = v.fss_crs = NO_CRS;
  v.artcc_dst = v.fss_dst = NO_DST;
  clear_name(v.artcc_name);
  clear_name(v.fss_name);
  // The window is chosen automatically until refresh finds the cursor on a field.
  v.autom = 1;
  v.wnd = WND_ARTCC;
  v.mode = 0;
  const uint16_t lbl[4] = {TXT_BRG, TXT_BRG, TXT_DIS, TXT_DIS};
  memcpy(d->lbl_txt, lbl, sizeof lbl);
  memcpy(d->bg_txt, BOX_TXT, sizeof d->bg_txt);
  memset(d->lbl_flags, FLAG_SEL, sizeof d->lbl_flags);
  cdp_fld_map_init_rte_disp(&d->map, nullptr);
  site_row_set(&d->artcc_row, 0, 0, "");
  site_row_set(&d->fss_row, 0, 0, "");
  wx_row_set(&d->wxr, NONE, "", 0);
  d->full_redraw = 1;
  draw_main(ctx);
  draw_lbl(ctx, d);
  cdp_skey_init_page(ctx, OWN_ROWS, 3, 0, 1);
  cdp_skey_set_state(ctx, ROW_TERRAIN, ST_OFF);
  post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

bool selectable(const cdp_page_inst* p, uint8_t f) { return p->fld_flags && f < p->fld_cnt && p->fld_flags[f] == FLAG_SEL; }

// Brings data, selectable fields, map and drawing into line, in that order. The flags depend on
// the new counts, the cursor on the flags, and the map's mode on the cursor, so the steps cannot
// be swapped freely.
void refresh(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_nrst_freq_view& v = d->v;
  // A window picked from the menu or a soft key takes effect here by moving the cursor to its
  // first field. This comes before the automatic choice is tested, so picking a window ends that
  // choice as well.
  if (v.wnd_pend) {
    const uint8_t to[3] = {FLD_ARTCC, FLD_FSS, FLD_WX};
    p->fld_sel = to[v.wnd < 3 ? v.wnd : 0];
    v.wnd_pend = 0;
  }
  if (p->fld_sel != CDP_FLD_NONE) v.autom = 0;
  data_updt(d);
  // Every field starts as not selectable, and the steps below raise those that have something to
  // select.
  for (uint8_t f = 0; f < FLDS; ++f) set_flag(p, f, FLAG_SHOWN);
  // The weather list always has rows; then FSS and ARTCC, so that the automatic window is the
  // first of ARTCC, FSS and weather with entries.
  cdp_skey_set_state(ctx, ROW_WX, ST_ON);
  v.menu_flags[2] = FLAG_SEL;
  set_flag(p, FLD_WX, FLAG_SEL);
  if (v.autom) {
    v.wnd = WND_WX;
    v.mode = MODE_WX;
  }
  const struct {
    uint32_t cnt, freqs;
    uint8_t wnd, fld, mode;
  } wins[2] = {{v.fc.fss_cnt, v.fss_freqs, WND_FSS, FLD_FSS, MODE_FSS},
               {v.fc.artcc_cnt, v.artcc_freqs, WND_ARTCC, FLD_ARTCC, MODE_ARTCC}};
  // FSS is handled first and ARTCC second, so a later hit overwrites an earlier one: with entries
  // in both, ARTCC wins; with neither, the weather window set above stays.
  for (const auto& w : wins) {
    const uint8_t row = uint8_t(ROW_ARTCC + w.wnd);
    if (w.cnt) {
      cdp_skey_set_state(ctx, row, ST_ON);
      v.menu_flags[w.wnd] = FLAG_SEL;
      set_flag(p, w.fld, FLAG_SEL);
      // The frequency list becomes reachable just when the chosen facility has frequencies, so the
      // cursor cannot enter an empty one.
      if (w.freqs) set_flag(p, uint8_t(w.fld + 1), FLAG_SEL);
      if (v.autom) {
        v.wnd = w.wnd;
        v.mode = w.mode;
      }
    } else {
      cdp_skey_set_state(ctx, row, ST_IDLE);
      v.menu_flags[w.wnd] = FLAG_SHOWN;
    }
  }
  // The fields of the windows not in use, which are closed to the cursor again whatever the loop
  // above allowed. A row holds three fields, but the weather window has four to close, so its
  // fourth is closed separately after the loop.
  const uint8_t off[3][3] = {{FLD_FSS, FLD_FSS_FREQ, FLD_WX}, {FLD_ARTCC, FLD_ARTCC_FREQ, FLD_WX},
                             {FLD_ARTCC, FLD_ARTCC_FREQ, FLD_FSS}};
  for (uint8_t f : off[v.wnd < 3 ? v.wnd : 0]) set_flag(p, f, FLAG_SHOWN);
  if (v.wnd == WND_WX) set_flag(p, FLD_FSS_FREQ, FLAG_SHOWN);
  // A cursor on a field that has just lost its entries is taken off the page. With no cursor, the
  // mode keeps its last value, so the map goes on marking the same kind of facility.
  if (p->fld_sel != CDP_FLD_NONE && !selectable(p, p->fld_sel)) p->fld_sel = CDP_FLD_NONE;
  if (p->fld_sel != CDP_FLD_NONE) v.mode = p->fld_sel <= FLD_ARTCC_FREQ ? MODE_ARTCC : p->fld_sel <= FLD_FSS_FREQ ? MODE_FSS : MODE_WX;
  // The map receives the block as plain bytes, with the mode telling it which kind it is, so the
  // layout of wx and fc is a contract with the map field.
  if (v.mode == MODE_WX)
    cdp_fld_map_set_wpt_disp(ctx, &d->map, reinterpret_cast<const uint8_t*>(&v.wx), MODE_WX);
  else if (v.mode)
    cdp_fld_map_set_rte_disp(ctx, &d->map, reinterpret_cast<const uint8_t*>(&v.fc), v.mode);
  // The cursor's row in the empty weather list is no item once the cursor left: the background
  // clears it.
  const uint8_t empty_crsr = v.wx.count == 0 && p->fld_sel == FLD_WX;
  if (d->empty_crsr && !empty_crsr) d->full_redraw = 1;
  d->empty_crsr = empty_crsr;
  // The background goes first because it covers the page; the map is told that its window was
  // cleared before the labels and the map are drawn over it.
  if (d->full_redraw) {
    d->full_redraw = 0;
    draw_bg(ctx, d);
    cdp_nrst::map_wnd_cleared(ctx, &d->map, &d->map_drawn);
  }
  draw_lbl(ctx, d);
  draw_main(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Just records the choice. The cursor moves at the next refresh, after which the data and flags
// are worked out for the new window.
void choose(cdp_ctx* ctx, page_data* d, uint8_t w) {
  d->v.wnd = w;
  d->v.wnd_pend = 1;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void keys(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  const uint8_t on = p->fld_sel;
  // The selections are noted before the key is processed so that a change can be seen afterwards.
  // Moving within the weather list changes none of these values, so a key pressed there asks for
  // an update regardless.
  const int32_t artcc = d->v.artcc_idx, fss = d->v.fss_idx;
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  // The page's fields get the key first. The map gets it just when it is a map key and the fields
  // passed it on.
  if (cdp_nrst::map_key(code, true) && ctx->dspch_state == CDP_DSPCH_DELIVER)
    ctx->dspch_state = static_cast<uint8_t>(run_map(ctx, d));
  // A new choice of centre or station, a new weather row or a cursor move shows at once.
  if (on != p->fld_sel || artcc != d->v.artcc_idx || fss != d->v.fss_idx || on == FLD_WX) post_updt(ctx);
}

}  // namespace

// Copies the view out and returns true; on false the caller's record is untouched. The list states
// in the copy still point at rows inside the page data, so those pointers are valid only as long
// as the page's data exists.
extern "C" bool cdp_pg_nrst_freq_view_of(const cdp_page_inst* p, cdp_nrst_freq_view* out) {
  const page_data* d = data_of(p);
  if (!d || !out) return false;
  *out = d->v;
  return true;
}

// The open message is taken before the data is looked up, because it creates that data. Any other
// message for a page without data is ignored.
extern "C" void cdp_pg_nrst_freq_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) return open(ctx);
  page_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    // Drawing is left to the next refresh: this marks the background as due and requests an
    // update.
    case CDP_OP_DRAW:
      d->full_redraw = 1;
      cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE: refresh(ctx, d); break;
    case CDP_OP_KEY: keys(ctx, d); break;
    case OP_FLD_NOTE: ctx->dspch_state = static_cast<uint8_t>(run_map(ctx, d)); break;
    case OP_MENU: {
      // The item number is copied out of the message bytes, which need not be aligned for a 16-bit
      // read. An item outside the three, or one whose window has no entries, is accepted without
      // effect.
      uint16_t item = 0xFFFF;
      memcpy(&item, ctx->msg->data, sizeof item);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      if (item < 3 && d->v.menu_flags[item] == FLAG_SEL) choose(ctx, d, uint8_t(item));
      break;
    }
    case OP_SKEY: {
      const uint8_t r = ctx->msg->data[0];
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      // Row 51 gives window 1, FSS. The key's state is checked because refresh sets the key of a
      // window without entries to idle, and pressing it must not move the cursor there.
      if (r >= ROW_ARTCC && r <= ROW_WX && cdp_skey_get_state(ctx, r) == ST_ON) choose(ctx, d, uint8_t(r - ROW_ARTCC));
      break;
    }
    case CDP_OP_UNCOVERED:
      draw_lbl(ctx, d);
      cdp_skey_sync_map(ctx, d->map.view_id);
      // What covered the page may have overwritten it, so the background is due again at the next
      // refresh.
      d->full_redraw = 1;
      ctx->redraw = 1;
      ctx->dspch_state = CDP_DSPCH_DELIVER;
      break;
    case OP_MAP_EV_A:
    case OP_MAP_EV_B:
    case CDP_OP_CLOSE:
    case CDP_OP_COVERED:
    case OP_MAP_EV_C:
    case OP_MAP_EV_D:
    case OP_MAP_EV_E:
      draw_lbl(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default: break;
  }
}
