// The APPROACH page: the airport's identifier, name and city, the WAAS channel and approach ID,
// the approach and transition lists, the approach's navaid frequency, the legs of the selection
// as the preview route holds them and a preview map. In loading mode (its own page-table row,
// opened with a procedure hand-over) LOAD? and ACTIVATE? put the selection into the target flight
// plan, with the GPS-approval and course-reversal questions; in information mode (the airport
// page's APR view) it only shows. The lists are rebuilt from the databases at every change.
#include "cdp_pg_appr.h"
#include "cdp_mfd_pages.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "adb_appr.h"
#include "adb_appr_srvc.h"
#include "adb_apt.h"
#include "adb_freq_site.h"
#include "adb_hdr.h"
#include "adb_leg.h"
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
#include "cdp_mem.h"
#include "cdp_page_list.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_dup_waas.h"
#include "cdp_pg_popup.h"
#include "cdp_pg_proc_utl.h"
#include "cdp_skey.h"
#include "cdp_skey_std.h"
#include "iop_wyk12_intf.h"
#include "mth.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "prx_intf.h"
#include "pvt_intf.h"
#include "rte_intf.h"
#include "rte_leg.h"
#include "sys_usr.h"
#include "sys_usr_posn.h"
#include "udb_rte_edit.h"
#include "utl.h"
#include "utl_rpt.h"
#include "wpt_ident.h"

// Messages enter through the two dispatchers at the end; apart from the initial call and the open,
// they are dropped unless the page data carries this page's magic. The handlers change the
// selection in v.sel and then rebuild what depends on it, in the order approaches, transitions,
// preview, frequency, because each step relies on the indices the earlier ones have clamped. The
// field library works on cells inside the page data, so its pick rows and v.sel are kept in step
// by the sync helpers. Drawing is left to the update message, which first settles whether the
// buttons can be used.
uint8_t appr_chgd = 0, star_chgd = 0, dp_chgd = 0;

namespace {

constexpr const char* SRC = "cdp_pg_appr";
constexpr uint32_t APPR_MAGIC = 0x52505041;   // "APPR"
constexpr uint32_t END = CDP_FLD_LIST_END;
constexpr uint32_t NO_WPT = 0x3FFFF;
constexpr uint8_t SIZES = 3;
// load_can and actv_can test for exactly FLAG_SEL, so a button at FLAG_SHOWN is still drawn but is
// refused as a target for the selection.
constexpr uint8_t FLAG_SEL = 3, FLAG_SHOWN = 2, FLAG_HIDDEN = 0;
// 255 is the "none" of the byte-wide values: the handed-over approach and transition, the FAS
// index and the segment numbers. Loops that store an index in a byte stop before it.
constexpr uint8_t NONE8 = 255;
constexpr uint8_t ROLE_FAF = 2, ROLE_MAP = 3, ROLE_IAF = 1;
constexpr uint8_t ANS_YES = 1, ANS_NO = 0;
constexpr uint8_t POP_YES_NO = 0, POP_NO_FIRST = 8;
constexpr uint8_t HDR_APPRS = 0, HDR_TRANS = 7;
constexpr uint8_t LVL_NONE = 15;
constexpr uint16_t KEY_MENU = 29, KEY_ENT = 33, KEY_INNER = 56;
constexpr uint16_t OP_SKEY = 0x805D;
constexpr uint16_t TXT_WPT = 4426, TXT_LOAD = 2628, TXT_ACTV = 217, TXT_APT = 325, TXT_APPR = 482;
// The box titles, from the top: AIRPORT, APPROACH CHANNEL, APPROACH, TRANSITION, PRIMARY
// FREQUENCY; and SEQUENCE around the legs.
constexpr uint16_t BOX_TXT[6] = {TXT_APT, 1154, TXT_APPR, 1155, 1158, 1159};
// The right-hand values (approach ID, frequency) and the "ID" label end at their x.
constexpr uint32_t ALIGN_END = 0x4000;

// The channel box's labels two font sizes below the panel's text, so that "CHANNEL" ends before
// the channel field; its approach ID one size below, so that five characters fill its width.
constexpr uint32_t smaller(uint32_t code, uint32_t steps) {
  const uint32_t slot = (code >> 10) & 15;
  return (code & ~(15u << 10)) | (slot > steps ? slot - steps : 0) << 10;
}
constexpr int32_t MOVE_ON_TOP = 0, MOVE_REPLACE = -3;
// The value equals 100 times pi over 180, which is 100 degrees in radians.
constexpr float RVSL_TOL = 1.7453293f;
constexpr uint32_t CHNL_DIGITS = 5;
constexpr uint8_t ROW_CHRT = 50, ROW_INFO = 51, ROW_DP = 52, ROW_STAR = 53, ROW_APR = 54, ROW_WX = 55,
                  ROW_NOTAM = 56, ROW_BACK = 57;
// These numbers index MENU_TXT, menu_flags and the rows table in menu(), so all of them must
// change together. menu_flags also hides MENU_INFO to MENU_CHRT as one run, which needs 4 to 9 to
// stay contiguous.
constexpr uint8_t MENU_LOAD_ACTV = 0, MENU_LOAD = 1, MENU_DPRT = 2, MENU_DEST = 3, MENU_INFO = 4, MENU_DP = 5,
                  MENU_STAR = 6, MENU_WX = 7, MENU_NOTAM = 8, MENU_CHRT = 9, MENU_BACK = 10;
constexpr uint16_t MENU_TXT[CDP_APPR_MENU] = {2621, 2623, 4289, 4291, 3780, 3779, 3775, 3782, 4292, 821, 2026};
const char* const TXT_NONE = "NONE";
const char* const TXT_VECTORS = "VECTORS";
const char* const ASK_LOAD = "- NOT APPROVED FOR GPS -\nGPS guidance is for monitoring only.  Load approach?";
const char* const ASK_ACTV = "- NOT APPROVED FOR GPS -\nGPS guidance is for monitoring only.  Activate approach?";
const char* const ASK_RVSL = "Fly Course Reversal at %s?";

// x goes into the low half and y into the high half, so (7, 40) gives 0x00280007. The casts
// through uint16_t keep a negative x from filling the upper half with ones.
constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

#pragma pack(push, 1)
// Packing leaves no gap between a descriptor and its position. The list structs below are passed
// whole to the field library and closed by an END word, so their member order is data and not a
// matter of style.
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
// The registered fields, in their field order.
struct page_flds {
  rec<cdp_fld_wpt_entry_desc> ident, name, city;
  rec<cdp_fld_navfreq_code_desc> chnl;
  rec<cdp_fld_pick_list_desc> apprs, trans;
  rec<cdp_fld_freq_desc> vhf;
  rec<cdp_fld_num_desc> ndb;
  rec<cdp_fld_list_desc> legs_info, legs_load;
  rec<cdp_fld_lbl_id_desc> load, actv;
  uint32_t end;
};
// draw_frame fills its state array by this order: 0 the fill, 1 to 5 the boxes, 6 and 7 the two
// labels.
struct frame_list {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_tab_box_desc> box[5];
  rec<line_desc> chnl_lbl, id_lbl;
  rec<cdp_fld_box_desc> map_frame;
  uint32_t end;
};
// The states run in step with the members: 0 the fill, 1 the title, 2 to 4 the lines, 5 to 9 the
// labels. That is why draw_frame puts the label texts at 5 + i.
struct small_frame {
  rec<cdp_fld_wndw_desc> fill;
  rec<line_desc> title;
  rec<cdp_fld_pal_line_desc> line[3];
  rec<line_desc> lbl[5];
  uint32_t end;
};
// These are the parts drawn again at each update. Their states in draw_live follow the same order,
// and the first two both take the airport.
struct live_list {
  rec<cdp_fld_wpt_smbl_desc> smbl;
  rec<cdp_fld_wpt_info_desc> use;
  rec<cdp_fld_wpt_entry_desc> ref;
  rec<line_desc> appr_id;
  rec<cdp_fld_map_desc> map;
  uint32_t end;
};
struct btn_box {
  rec<cdp_fld_box_desc> box;
  rec<line_desc> or_lbl;
  uint32_t end;
};
struct plain_box {
  rec<cdp_fld_box_desc> box;
  uint32_t end;
};
struct seq_box {
  rec<cdp_fld_tab_box_desc> box;
  uint32_t end;
};
#pragma pack(pop)

// The whole page state is one block allocated at open. Field states, menu definition and
// descriptors hold pointers into this same block, so it must not be copied or moved while the page
// is open.
struct appr_data {
  // Set once the block is cleared and checked by data_of before any other member is used.
  uint32_t magic;
  cdp_appr_view v;
  // The list arrays, sized at open from the database header.
  uint16_t appr_cap, trans_cap;
  char (*appr_txt)[CDP_APPR_TEXT_SIZE];
  const char** appr_ptr;
  cdp_appr_trans_item* items;
  char (*trans_txt)[CDP_APPR_ENTRY_TEXT];
  const char** trans_ptr;
  // Field states.
  uint16_t appr_pick, trans_pick;
  // The cell the channel field edits, apart from v.sel.chnl: it keeps a typed channel even when no
  // approach belongs to it, and dup_done searches with it.
  int32_t chnl_fld;
  uint16_t load_txt, actv_txt;
  // One state for the information list and one for the loading list; they share the single row
  // below.
  cdp_fld_list_state legs_st[2];
  cdp_proc_leg_row row;
  cdp_fpl_rows legs;
  cdp_fld_map_state map;
  // Saved for a list browse closed without a choice.
  int16_t saved_appr, saved_trans;
  uint8_t saved_flag;
  // Set while the course-reversal question is open. An answer that arrives without it is ignored.
  uint8_t rvsl_pend;
  // Asks the next update to draw the frame again, not just the changing parts.
  uint8_t full_redraw;
  uint32_t dup_cell;        // the airport that DUPLICATE WAAS CHANNEL writes
  uint32_t prev_apt;
  uint8_t size;
  uint8_t menu_flags[CDP_APPR_MENU];
  uint16_t menu_txt[CDP_APPR_MENU];
  cdp_pg_menu_def menu;
  uint16_t box_txt[6];
  char small_title[20];
  const char* small_lbls[5];
  cdp_proc_leg_members members;
  alignas(8) cdp_proc_leg_item item;
  alignas(8) page_flds flds;
  frame_list frame;
  small_frame sframe;
  live_list live;
  btn_box btns;        // LOAD? and ACTIVATE? with "OR" between them
  plain_box btn_plain;
  seq_box seq;
  void* fld_states[CDP_APPR_FLDS];
};

// GEOM fills this by position, without member names, so a member added or moved here needs the
// same change in each of its rows.
struct size_geom {
  int16_t x, y, w, h;
  uint32_t code;
  int16_t col;
  int16_t apt_y[3];
  int16_t id_w, line_w;
  int16_t chnl_x, chnl_y;
  int16_t appr_y, trans_y;
  int16_t freq_x, freq_y;
  int16_t legs_y, rows_info, rows_load, row_h;
  int16_t load_x, actv_x, btn_y;
  int16_t appr_w, trans_w;
  uint32_t appr_attr;
  uint32_t btn_attr, btn_attr_na;
  int16_t box_x, box_w, box_y0, box_h0, box_y[4], box_h;
  int16_t map_w, map_h;
  int16_t seq_y, seq_h_info, seq_h_load;
  int16_t bbox_x, bbox_y, bbox_w, bbox_h, or_x, or_y;
  int16_t cell_y, cell_x[CDP_FPL_CELL_CNT], legs_w;
};
// The row is chosen by display size. The loading layout gives up one leg row to the buttons: in
// the first row the SEQUENCE box shrinks from 224 to 194, which is the row height of 30, and the
// rows go from 7 to 6. The other two lose 25 in the same way.
constexpr size_geom GEOM[SIZES] = {
    {151, 0, 873, 686, 0x1026, 604, {54, 84, 114}, 40, 250, 676, 182, 250, 318, 854, 386, 438, 7, 6, 30, 654, 746, 642,
     260, 250, 0x201026, 0x1186, 0x1180, 597, 270, 24, 104, {152, 220, 288, 356}, 44, 588, 686, 424, 224, 194, 599, 623,
     261, 58, 715, 642, 16, {6, 169, 169, 169, 239}, 254},
    {279, 0, 745, 686, 0x0826, 503, {45, 70, 95}, 36, 225, 567, 152, 209, 266, 729, 323, 366, 11, 10, 25, 548, 631, 637,
     234, 226, 0x200826, 0x0986, 0x0980, 497, 243, 20, 87, {127, 184, 241, 298}, 37, 489, 686, 355, 287, 262, 499, 622,
     234, 59, 603, 637, 14, {6, 151, 151, 151, 214}, 227},
    {279, 0, 745, 714, 0x0826, 503, {45, 70, 95}, 36, 225, 567, 152, 209, 266, 729, 323, 366, 12, 11, 25, 548, 631, 662,
     234, 226, 0x200826, 0x0986, 0x0980, 497, 243, 20, 87, {127, 184, 241, 298}, 37, 489, 714, 355, 312, 287, 499, 647,
     234, 62, 603, 662, 14, {6, 151, 151, 151, 214}, 227},
};
constexpr uint32_t SMALL_LOAD_ATTR = 0x1026, SMALL_LOAD_NA = 0x1020, SMALL_ACTV_ATTR = 0x5026, SMALL_ACTV_NA = 0x5020;

// GEOM is indexed with the result without a further check, so a size outside the table falls back
// to row 0.
uint8_t size_of() {
  const uint8_t s = SYS_get_dspl_size();
  return s < SIZES ? s : 0;
}

// Two handlers can own this page's data. Under the airport page's handler the data may belong to
// another view with another layout, so the handler test is not enough and the magic decides.
// Callers must be ready for null.
appr_data* data_of(const cdp_page_inst* p) {
  if (!p || !p->data) return nullptr;
  if (!cdp_pg_is(p, cdp_pg_appr) && !cdp_pg_is(p, cdp_pg_apt_hndlr)) return nullptr;
  auto* d = static_cast<appr_data*>(p->data);
  return d->magic == APPR_MAGIC ? d : nullptr;
}

appr_data* cur_data(cdp_ctx* ctx) { return ctx ? data_of(ctx->cur) : nullptr; }

uint8_t* flags_of(cdp_ctx* ctx) { return ctx && ctx->cur ? ctx->cur->fld_flags : nullptr; }

// A field number beyond the registered count is ignored, and so is a page without flags. get_flag
// reports FLAG_HIDDEN in the same cases, so such a field never passes for one that can be used.
void set_flag(cdp_ctx* ctx, uint8_t fld, uint8_t f) {
  uint8_t* fl = flags_of(ctx);
  if (fl && fld < ctx->cur->fld_cnt) fl[fld] = f;
}
uint8_t get_flag(cdp_ctx* ctx, uint8_t fld) {
  const uint8_t* fl = flags_of(ctx);
  return fl && fld < ctx->cur->fld_cnt ? fl[fld] : FLAG_HIDDEN;
}

// ---- reading the approach ----

struct seg_legs {
  std::vector<uint8_t> b;
  uint32_t n = 0;
  const uint8_t* at(uint32_t i) const { return b.data() + static_cast<size_t>(i) * RTE_LEG_SIZE; }
};

// The decoded legs of segment k of approach j.
bool read_seg(uint32_t apt, uint32_t j, uint32_t k, seg_legs* out) {
  out->b.clear();
  out->n = 0;
  adb_trans_rec t;
  memset(&t, 0, sizeof t);
  if (!adb_appr_get_trans_name(apt, j, k, &t) || t.leg_ofst == ADB_LEG_NO_OFST) return false;
  uint32_t ofst = t.leg_ofst;
  out->b.resize(static_cast<size_t>(t.leg_cnt) * RTE_LEG_SIZE);
  for (uint32_t i = 0; i < t.leg_cnt; ++i) {
    uint8_t* l = out->b.data() + static_cast<size_t>(i) * RTE_LEG_SIZE;
    // The call moves ofst on to the next leg, so the legs can only be read in sequence.
    adb_appr_get_leg(apt, &ofst, l);
    // An empty leg ends the segment and is not counted, whereas the offset test below comes after
    // the count because the leg just read is still a good one.
    if (l[RTE_LEG_OFS_TYPE] == RTE_LEG_EMPTY) break;
    ++out->n;
    if (ofst == ADB_LEG_NO_OFST) break;
  }
  return out->n > 0;
}

uint32_t fix_of(const uint8_t* leg) { return adb_rec_get_wpt_id(leg); }

// The eight bytes are cleared first, so NO_WPT gives an empty string that the comparisons and text
// builders can use like any other ident.
void ident_of(uint32_t id, char* out8) {
  memset(out8, 0, 8);
  if (id != NO_WPT) adb_wpt_get_ident(id, out8);
}

// The fix that tells apart two transitions at the same fix: in the segment the first leg of the
// initial approach fix role, else the second leg's fix.
uint32_t dsgn_fix(uint32_t apt, uint32_t appr, uint8_t seg) {
  // The entry made from the approach's own first fix carries a marker instead of a segment number;
  // its legs are in segment 0.
  if (seg >= CDP_APPR_IDX_OWN_FIX) seg = 0;
  seg_legs s;
  if (!read_seg(apt, appr, seg, &s)) return NO_WPT;
  for (uint32_t i = 0; i < s.n; ++i)
    if (s.at(i)[RTE_LEG_OFS_KIND] == ROLE_IAF) return fix_of(s.at(i));
  // A segment with a single leg has no second fix. NO_WPT becomes an empty ident, which sorts
  // ahead of any other.
  return s.n > 1 ? fix_of(s.at(1)) : NO_WPT;
}

// ---- the lists ----

void set_trans_none(appr_data* d) {
  d->items[0] = cdp_appr_vectors_item;
  snprintf(d->trans_txt[0], CDP_APPR_ENTRY_TEXT, "%s", TXT_NONE);
  d->trans_ptr[0] = d->trans_txt[0];
  d->v.trans_cnt = 1;
  d->v.sel.trans = 0;
}

void set_btns_hidden(cdp_ctx* ctx) {
  set_flag(ctx, CDP_APPR_FLD_LOAD, FLAG_HIDDEN);
  set_flag(ctx, CDP_APPR_FLD_ACTV, FLAG_HIDDEN);
}

// To be called after each change of trans_cnt or v.sel.trans made by the page itself; otherwise
// the list field would show an old count or mark an old row.
void trans_pick_sync(appr_data* d) {
  d->flds.trans.d.cnt = static_cast<int16_t>(d->v.trans_cnt);
  d->trans_pick = static_cast<uint16_t>(d->v.sel.trans);
}

void appr_pick_sync(appr_data* d) {
  // With no approach the list still has one row, because fill_apprs writes NONE into row 0.
  d->flds.apprs.d.cnt = static_cast<int16_t>(d->v.appr_cnt ? d->v.appr_cnt : 1);
  d->appr_pick = static_cast<uint16_t>(d->v.sel.appr);
}

uint32_t self_ref(const appr_data* d) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(d)); }

// ---- preview, frequency, buttons ----

uint8_t trans_arg(const appr_data* d) {
  const int16_t t = d->v.sel.trans;
  const cdp_appr_trans_item& it = d->items[t >= 0 && t < d->v.trans_cnt ? t : 0];
  return static_cast<uint8_t>(it.trans | d->v.sel.flag);
}
uint8_t same_fix_arg(const appr_data* d) {
  const int16_t t = d->v.sel.trans;
  return d->items[t >= 0 && t < d->v.trans_cnt ? t : 0].same_fix;
}

// The two frequency fields sit at the same position, so whichever one is shown, the other must be
// hidden. Without an approach the kind stays at none and the reference waypoint at NO_WPT.
void freq_refresh(cdp_ctx* ctx, appr_data* d) {
  const uint32_t apt = d->v.sel.apt;
  adb_appr_info info;
  memset(&info, 0, sizeof info);
  info.ref = NO_WPT;
  uint32_t freq = CDP_FLD_FREQ_NONE;
  uint32_t kind = ADB_NAV_FREQ_NONE;
  if (d->v.appr_cnt) {
    kind = adb_appr_get_nav_freq(apt, static_cast<uint32_t>(d->v.sel.appr), &freq);
    adb_appr_get_info(apt, static_cast<uint32_t>(d->v.sel.appr), &info);
  }
  d->v.freq_kind = static_cast<uint8_t>(kind);
  switch (kind) {
    case ADB_NAV_FREQ_LOC:
    case ADB_NAV_FREQ_VOR:
      d->v.freq = freq;
      set_flag(ctx, CDP_APPR_FLD_VHF, FLAG_SEL);
      set_flag(ctx, CDP_APPR_FLD_NDB, FLAG_HIDDEN);
      break;
    case ADB_NAV_FREQ_NDB:
      // The database value counts tenths here, so 3650 is shown as 365.0.
      d->v.ndb = static_cast<float>(freq) * 0.1f;
      set_flag(ctx, CDP_APPR_FLD_NDB, FLAG_SHOWN);
      set_flag(ctx, CDP_APPR_FLD_VHF, FLAG_HIDDEN);
      break;
    case ADB_NAV_FREQ_NONE:
      // The VHF field stays visible with its "none" value, but cannot be selected.
      d->v.freq = CDP_FLD_FREQ_NONE;
      set_flag(ctx, CDP_APPR_FLD_VHF, FLAG_SHOWN);
      set_flag(ctx, CDP_APPR_FLD_NDB, FLAG_HIDDEN);
      break;
    default: break;
  }
  d->v.ref = info.ref;
}

void leg_lists_count(appr_data* d) {
  cdp_proc_count_legs(d->legs_st, 2, d->legs.cnt);
  d->v.leg_cnt = d->legs.cnt;
}

uint8_t legs_fld(const appr_data* d) { return d->v.loading ? CDP_APPR_FLD_LEGS_LOAD : CDP_APPR_FLD_LEGS_INFO; }

// The record tells the map which procedure to draw. It is cleared first, so without an approach it
// names just the airport.
void prvw_rec(appr_data* d) {
  cdp_proc_prvw& r = d->v.prvw;
  memset(&r, 0, sizeof r);
  r.kind = 0;
  r.apt = d->v.sel.apt;
  if (d->v.appr_cnt) {
    r.trans_pos = static_cast<uint8_t>(d->v.sel.trans);
    r.proc = static_cast<uint8_t>(d->v.sel.appr);
    r.part[0] = trans_arg(d);
  }
  r.rnwy = NO_WPT;
}

// ---- the remembered selection ----

void remember(const appr_data* d) {
  uint8_t* s = cdp_apt_grp_state.appr_sel;
  s[0] = static_cast<uint8_t>(d->v.sel.appr);
  s[1] = d->v.sel.flag;
  s[2] = static_cast<uint8_t>(d->v.sel.trans);
}

// ---- rebuilds ----

void rebuild(cdp_ctx* ctx) {
  cdp_pg_appr_fill_apprs(ctx);
  cdp_pg_appr_fill_trans(ctx);
  cdp_pg_appr_prvw(ctx);
  appr_data* d = cur_data(ctx);
  if (d) freq_refresh(ctx, d);
}

// The closing rule: in loading mode a page with no field selected closes.
bool closing_rule(cdp_ctx* ctx, appr_data* d) { return cdp_proc_closing_rule(ctx, d->v.loading, d->v.small); }

bool load_can(cdp_ctx* ctx) { return get_flag(ctx, CDP_APPR_FLD_LOAD) == FLAG_SEL; }
bool actv_can(cdp_ctx* ctx) { return get_flag(ctx, CDP_APPR_FLD_ACTV) == FLAG_SEL; }

// LOAD? is preferred and ACTIVATE? is taken only when LOAD? cannot be used. If neither can, the
// selection stays where it is.
void to_load_btn(cdp_ctx* ctx) {
  if (load_can(ctx))
    cdp_proc_select_fld(ctx, CDP_APPR_FLD_LOAD);
  else if (actv_can(ctx))
    cdp_proc_select_fld(ctx, CDP_APPR_FLD_ACTV);
}

// ---- the approach selected by a channel ----

bool read_chnl(cdp_ctx* ctx, appr_data* d, int32_t* out) {
  *out = CDP_APPR_CHNL_NONE;
  // With the cursor in this state the field's cell is the source; otherwise the digits still being
  // typed are read from the edit buffer.
  if (ctx->cur->crsr == CDP_APT_CRSR_OFF) {
    *out = d->chnl_fld;
    return *out != static_cast<int32_t>(CDP_APPR_CHNL_NONE);
  }
  const char* t = cdp_fld_edit_buf(ctx);
  if (!t) return false;
  // At most five decimal digits make a channel.
  int32_t v = 0;
  uint32_t n = 0;
  for (; t[n] && t[n] != ' ' && t[n] != '_'; ++n) {
    // Stops with false at a sixth digit or at any other character, which also keeps v below 100000
    // and far from overflow.
    if (n >= CHNL_DIGITS || t[n] < '0' || t[n] > '9') return false;
    v = v * 10 + (t[n] - '0');
  }
  // Only blanks and underscores may follow the digits. "123__" gives 123, while "12 4" is refused
  // because of the 4 after the gap. A buffer with no digits at all is refused below, not taken as
  // channel 0.
  for (uint32_t i = n; t[i]; ++i)
    if (t[i] != ' ' && t[i] != '_') return false;
  if (n == 0) return false;
  *out = v;
  return true;
}

// The placeholder is written first and replaced only if the approach has a FAS block whose ID does
// not start with a zero byte. Each early return thus leaves a displayable text.
void appr_id_of(uint32_t apt, int16_t appr, char* out6) {
  snprintf(out6, CDP_APPR_ID_SIZE, "_____");
  adb_appr_info info;
  memset(&info, 0, sizeof info);
  info.fas_idx = NONE8;
  if (adb_appr_get_info(apt, static_cast<uint32_t>(appr), &info) != 0 || info.fas_idx == NONE8) return;
  adb_fas_blk f;
  memset(&f, 0, sizeof f);
  if (!adb_apt_get_fas_data(apt, info.fas_idx, &f)) return;
  char id[CDP_APPR_ID_SIZE] = {};
  // The ID in the block is four characters without an ending zero; the cleared buffer supplies it.
  memcpy(id, f.rpi, 4);
  if (id[0]) snprintf(out6, CDP_APPR_ID_SIZE, "%s", id);
}

void take_apt(cdp_ctx* ctx, appr_data* d, uint32_t apt, int16_t appr) {
  d->v.sel.apt = apt;
  d->v.sel.appr = appr;
  d->v.sel.trans = 0;
  d->v.sel.flag = 0;
  // The ID is fetched here because the rebuild does not do it while the channel field is selected:
  // cdp_pg_appr_chnl returns at once then, so as not to disturb the typing.
  appr_id_of(apt, appr, d->v.sel.appr_id);
  rebuild(ctx);
}

// Runs after each key the channel field has taken, so the page follows the digits while they are
// typed. Only ENT moves the selection on or opens the page for duplicate channels.
void chnl_search(cdp_ctx* ctx, appr_data* d, uint16_t key) {
  int32_t chnl;
  if (!read_chnl(ctx, d, &chnl)) return;
  adb_freq_match m[ADB_FREQ_MATCH_MAX];
  memset(m, 0, sizeof m);
  uint32_t cnt = 0;
  bool several = false;
  adb_find_navaid_by_freq(NO_WPT, static_cast<uint32_t>(chnl), CHNL_DIGITS, m, &cnt, &several);
  if (cnt > ADB_FREQ_MATCH_MAX) cnt = ADB_FREQ_MATCH_MAX;
  // While digits are still being typed, several matches are settled by distance further down; the
  // choice between them is put to the pilot only on ENT.
  if (several && key == KEY_ENT) {
    d->prev_apt = d->v.sel.apt;
    d->dup_cell = d->v.sel.apt;
    // Marks the answer as expected. Without it dup_done would report the answer as an error and
    // dup_cancel would ignore it.
    d->v.dup_pend = 1;
    cdp_dup_waas_rqst r;
    memset(&r, 0, sizeof r);
    r.op = CDP_OP_DUP_WAAS_RQST;
    // The duplicate page is given the address of the cell in which to leave the chosen airport,
    // and dup_done reads it from there.
    r.cell = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&d->dup_cell));
    r.channel = static_cast<uint32_t>(chnl);
    cdp_main_send_msg_first(ctx, &r, sizeof r);
    cdp_main_goto_page(ctx, MOVE_ON_TOP, cdp_page_hndlr_by_title("DUPLICATE WAAS CHANNEL"), 0);
    return;
  }
  if (cnt == 0) {
    // No match empties the page: without an airport the rebuild finds no approaches and both lists
    // show NONE. The typed channel stays in its field.
    d->v.sel.apt = NO_WPT;
    d->v.sel.appr = 0;
    snprintf(d->v.sel.appr_id, CDP_APPR_ID_SIZE, "_____");
    rebuild(ctx);
    if (key == KEY_ENT) {
      cdp_proc_select_fld(ctx, CDP_APPR_FLD_CHNL);
      closing_rule(ctx, d);
    }
    return;
  }
  // The match nearest to the aircraft.
  uint32_t ids[ADB_FREQ_MATCH_MAX];
  // Only the ids are sorted, so the approach index that belongs to the nearest one has to be
  // looked up again in m. If an airport occurs twice, its first match is taken.
  for (uint32_t i = 0; i < cnt; ++i) ids[i] = m[i].id;
  prx_intf_sort_by_dst(cnt, ids);
  uint32_t pick = 0;
  for (uint32_t i = 0; i < cnt; ++i)
    if (m[i].id == ids[0]) {
      pick = i;
      break;
    }
  // The record's approach index is the second word of its 16 bytes.
  const uint32_t apt = m[pick].id;
  const int16_t appr = static_cast<int16_t>(m[pick].kind);
  if (!cdp_proc_is_apt(apt)) return;
  cdp_apt_set_sel_wpt(0, apt);
  cdp_apt_grp_state.follow_nrst = 0;
  take_apt(ctx, d, apt, appr);
  if (key == KEY_ENT) {
    d->v.sel.trans = 0;
    cdp_proc_queue_crsr_move(ctx, true);
    cdp_proc_select_fld(ctx, CDP_APPR_FLD_TRANS);
    closing_rule(ctx, d);
  }
}

// DUPLICATE WAAS CHANNEL answered with an airport.
void dup_done(cdp_ctx* ctx, appr_data* d) {
  if (!d->v.dup_pend) {
    UTL_rpt_err(SRC, __LINE__, 0, "a duplicate channel answer this page did not ask for");
    return;
  }
  d->v.dup_pend = 0;
  const uint32_t apt = d->dup_cell;
  if (!cdp_proc_is_apt(apt)) return;
  if (!d->v.loading || d->v.small) {
    cdp_apt_set_sel_wpt(0, apt);
    cdp_apt_clr_sel_wpt();
  }
  cdp_apt_grp_state.follow_nrst = 0;
  int16_t appr = 0;
  adb_freq_match m[ADB_FREQ_MATCH_MAX];
  memset(m, 0, sizeof m);
  uint32_t cnt = 0;
  bool several = false;
  // The second search is limited to the chosen airport, to learn which of its approaches uses the
  // channel. If it finds nothing, the first approach is taken.
  if (adb_find_navaid_by_freq(apt, static_cast<uint32_t>(d->chnl_fld), CHNL_DIGITS, m, &cnt, &several) && cnt)
    appr = static_cast<int16_t>(m[0].kind);
  take_apt(ctx, d, apt, appr);
  cdp_proc_select_fld(ctx, CDP_APPR_FLD_TRANS);
  // A true result from the closing rule means the page is closing, so the cursor is moved only
  // when it is not.
  if (!closing_rule(ctx, d)) cdp_proc_queue_crsr_move(ctx, true);
}

void dup_cancel(cdp_ctx* ctx, appr_data* d) {
  if (!d->v.dup_pend) return;
  d->v.dup_pend = 0;
  cdp_proc_select_fld(ctx, CDP_APPR_FLD_CHNL);
  if (!closing_rule(ctx, d)) cdp_proc_queue_crsr_move(ctx, true);
}

// ---- layout ----

uint8_t leg_row_fill(cdp_ctx* ctx, void* item, int32_t r);

// Runs before alloc_lists, so the item pointers stored in the two pick lists are still null at
// this point; alloc_lists puts the real ones in. The leg list descriptor is a template that is
// copied for each mode, which is why its row count can be changed between the copies.
void build_flds(appr_data* d, const size_geom& g) {
  const uint32_t c = g.code;
  auto& f = d->flds;
  cdp_fld_list_desc ld = cdp_proc_leg_list(&d->item, leg_row_fill, g.row_h);
  if (d->v.small) {
    f.ident = {{95, 0x1026, 40, 4, 0x201, {}}, pos_of(7, 40)};
    f.name = {{95, 0x1026, 190, 19, 0x253, {}}, pos_of(106, 40)};
    f.city = {{95, 0x1026, 190, 19, 0x221, {}}, pos_of(7, 69)};
    f.chnl = {{93, 0x1026, 5, 0, 0}, pos_of(250, 69)};
    f.apprs = {{66, 0x1026, 0, 0, 251, 1, 0, d->appr_ptr, 0}, pos_of(51, 98)};
    f.trans = {{66, 0x1026, 0, 0, 150, 1, 0, d->trans_ptr, 0}, pos_of(61, 127)};
    f.vhf = {{61, 0x1026, CDP_FLD_FREQ_NAV | CDP_FLD_FREQ_READ_ONLY, 6, 2, 0, 0}, pos_of(97, 156)};
    f.ndb = {{70, 0x1026, 1 | CDP_NUM_READ_ONLY, 5, 1, 0, {}}, pos_of(97, 156)};
    ld.rows = 1;
    f.legs_info = {ld, pos_of(305, 221)};
    f.legs_load = {ld, pos_of(305, 221)};
    f.load = {{86, SMALL_LOAD_ATTR, 52, {}}, pos_of(7, 185)};
    f.actv = {{86, SMALL_ACTV_ATTR, 52, {}}, pos_of(298, 185)};
  } else {
    f.ident = {{95, c, g.id_w, 4, 0x201, {}}, pos_of(g.col, g.apt_y[0])};
    f.name = {{95, c, g.line_w, 25, 0x221, {}}, pos_of(g.col, g.apt_y[1])};
    f.city = {{95, c, g.line_w, 25, 0x241, {}}, pos_of(g.col, g.apt_y[2])};
    f.chnl = {{93, c, 5, 0, 0}, pos_of(g.chnl_x, g.chnl_y)};
    f.apprs = {{66, g.appr_attr, 0, 0, g.appr_w, 1, 0, d->appr_ptr, 0}, pos_of(g.col, g.appr_y)};
    f.trans = {{66, c, 0, 0, g.trans_w, 1, 0, d->trans_ptr, 0}, pos_of(g.col, g.trans_y)};
    f.vhf = {{61, c | ALIGN_END, CDP_FLD_FREQ_NAV | CDP_FLD_FREQ_READ_ONLY, 6, 2, 0, 0}, pos_of(g.freq_x, g.freq_y)};
    f.ndb = {{70, c | ALIGN_END, 1 | CDP_NUM_READ_ONLY, 5, 1, 0, {}}, pos_of(g.freq_x, g.freq_y)};
    ld.rows = static_cast<uint16_t>(g.rows_info);
    f.legs_info = {ld, pos_of(g.col, g.legs_y)};
    ld.rows = static_cast<uint16_t>(g.rows_load);
    f.legs_load = {ld, pos_of(g.col, g.legs_y)};
    f.load = {{86, g.btn_attr, 52, {}}, pos_of(g.load_x, g.btn_y)};
    f.actv = {{86, g.btn_attr, 52, {}}, pos_of(g.actv_x, g.btn_y)};
  }
  f.end = END;
}

void build_drawn(appr_data* d, const size_geom& g) {
  const uint32_t c = g.code;
  d->frame.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  d->frame.box[0] = {{88, uint16_t(g.box_w), uint16_t(g.box_h0), 0x082F, {}, 0x080F, 18, {}}, pos_of(g.box_x, g.box_y0)};
  for (uint32_t i = 0; i < 4; ++i)
    d->frame.box[i + 1] = {{88, uint16_t(g.box_w), uint16_t(g.box_h), 0x082F, {}, 0x080F, 18, {}},
                           pos_of(g.box_x, g.box_y[i])};
  d->frame.chnl_lbl = {{84, smaller(c, 2), 0, 8}, pos_of(g.col, g.chnl_y)};
  d->frame.id_lbl = {{84, smaller(c, 2) | ALIGN_END, 0, 3}, pos_of(g.col == 604 ? 795 : 676, g.chnl_y)};
  // The frame surrounds the map by one pixel on each side: a map of 588 by 686 at (0, 0) gets a
  // frame of 590 by 688 at (-1, -1).
  d->frame.map_frame = {{76, int16_t(g.map_w + 2), uint16_t(g.map_h + 2), 0x4000 | 14, {}}, pos_of(-1, -1)};
  d->frame.end = END;
  d->seq = {{{88, uint16_t(g.box_w), uint16_t(d->v.loading ? g.seq_h_load : g.seq_h_info), 0x082F, {}, 0x080F, 18, {}},
             pos_of(g.box_x, g.seq_y)},
            END};
  d->live.smbl = {{96, 1, {}}, d->size ? pos_of(600, 26) : pos_of(712, 35)};
  d->live.use = {{94, c, 0, {}}, d->size ? pos_of(645, 45) : pos_of(762, 54)};
  d->live.ref = {{95, c, int16_t(d->size ? 36 : 40), 4, 0x201, {}}, d->size ? pos_of(503, 323) : pos_of(604, 386)};
  d->live.appr_id = {{84, smaller(c, 1) | ALIGN_END, int16_t(d->size ? 45 : 50), 5}, d->size ? pos_of(729, 152) : pos_of(854, 182)};
  d->live.map = {{67, g.map_w, g.map_h, 0, 0, {}}, pos_of(0, 0)};
  d->live.end = END;
  d->btns.box = {{76, g.bbox_w, uint16_t(g.bbox_h), 0x4000 | 14, {}}, pos_of(g.bbox_x, g.bbox_y)};
  d->btns.or_lbl = {{84, c, 0, 2}, pos_of(g.or_x, g.or_y)};
  d->btns.end = END;
  // Copied from btns.box, so that box has to be filled first.
  d->btn_plain = {d->btns.box, END};
  // The small layout.
  const int16_t dx = d->size ? -1 : 0;
  d->sframe.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  d->sframe.title = {{84, 0x8826, 0, 19}, pos_of(153, 15)};
  const int16_t ly[3] = {18, 76, 163};
  for (uint32_t i = 0; i < 3; ++i) d->sframe.line[i] = {{65, 0x128, 0, 0xF, {}}, pos_of(5, ly[i])};
  const int16_t lx[5] = {7, 7, 7, 207, 214}, lyy[5] = {98, 127, 156, 69, 127};
  for (uint32_t i = 0; i < 5; ++i) d->sframe.lbl[i] = {{84, 0x1026, 0, 10}, pos_of(lx[i] + dx, lyy[i])};
  d->sframe.end = END;
}

// Draws the parts that follow the selection; the frame around them is drawn separately and less
// often.
void draw_live(cdp_ctx* ctx, appr_data* d) {
  // A loading page shows nothing before its hand-over, the map's notifications included.
  if (d->v.small || (d->v.loading && !d->v.handed)) return;
  // One state for each member of live_list, in the same order.
  void* st[16] = {&d->v.sel.apt, &d->v.sel.apt, &d->v.ref, d->v.sel.appr_id, &d->map};
  cdp_fld_draw_all(ctx, ctx->msg, &d->live, st, nullptr, CDP_FLD_NONE);
  // The use text's box reaches past the AIRPORT box's right edge.
  cdp_proc_draw_box_edge(ctx, &d->frame.box[0].d, d->frame.box[0].pos, &d->box_txt[0]);
}

void draw_frame(cdp_ctx* ctx, appr_data* d) {
  if (d->v.small) {
    void* st[16] = {nullptr, d->small_title, nullptr, nullptr, nullptr};
    for (uint32_t i = 0; i < 5; ++i) st[5 + i] = const_cast<char*>(d->small_lbls[i]);
    cdp_fld_draw_all(ctx, ctx->msg, &d->sframe, st, nullptr, CDP_FLD_NONE);
    return;
  }
  static const char CHNL_LBL[] = "CHANNEL", ID_LBL[] = "ID";
  void* st[16] = {nullptr};
  for (uint32_t i = 0; i < 5; ++i) st[1 + i] = &d->box_txt[i];
  st[6] = const_cast<char*>(CHNL_LBL);
  st[7] = const_cast<char*>(ID_LBL);
  cdp_fld_draw_all(ctx, ctx->msg, &d->frame, st, nullptr, CDP_FLD_NONE);
  void* sq[16] = {&d->box_txt[5]};
  cdp_fld_draw_all(ctx, ctx->msg, &d->seq, sq, nullptr, CDP_FLD_NONE);
}

// "OR" appears only when there are two buttons to choose between: the airport has approaches and
// the target is plan 0, the only one that can be activated.
void draw_btn_box(cdp_ctx* ctx, appr_data* d) {
  if (!d->v.loading || d->v.small) return;
  static const char OR_TXT[] = "OR";
  const bool both = get_flag(ctx, CDP_APPR_FLD_APPRS) == FLAG_SEL && d->v.target == 0;
  void* st[16] = {nullptr, const_cast<char*>(OR_TXT)};
  if (both)
    cdp_fld_draw_all(ctx, ctx->msg, &d->btns, st, nullptr, CDP_FLD_NONE);
  else
    cdp_fld_draw_all(ctx, ctx->msg, &d->btn_plain, st, nullptr, CDP_FLD_NONE);
}

// ---- menu and softkeys ----

void menu_flags(cdp_ctx* ctx, appr_data* d) {
  uint8_t* f = d->menu_flags;
  memset(f, FLAG_SEL, CDP_APPR_MENU);
  if (d->v.loading) f[MENU_INFO] = f[MENU_WX] = FLAG_HIDDEN;
  if (d->v.small)
    for (uint8_t i = MENU_INFO; i <= MENU_CHRT; ++i) f[i] = FLAG_HIDDEN;
  if (!d->v.stacked) f[MENU_BACK] = FLAG_HIDDEN;
  if (!d->v.charts || d->v.small || d->v.loading) f[MENU_NOTAM] = f[MENU_CHRT] = FLAG_HIDDEN;
  else f[MENU_NOTAM] = f[MENU_CHRT] = FLAG_SHOWN;
  if (iop_get_wyk12_dest_mask() == 0) f[MENU_WX] = FLAG_HIDDEN;
  // Without an approach or a usable service level neither loading entry can be chosen. With
  // another target than plan 0 only the entry that also activates is ruled out.
  if (d->v.appr_cnt == 0 || d->v.no_lvl) {
    f[MENU_LOAD_ACTV] = f[MENU_LOAD] = FLAG_SHOWN;
  } else if (d->v.target != 0) {
    f[MENU_LOAD_ACTV] = FLAG_SHOWN;
  }
  // The destination entry can be chosen only if the default airport really is an airport in the
  // database.
  if (adb_wpt_get_cls(cdp_apt_get_dflt_apt()) != ADB_CLS_APT) f[MENU_DEST] = FLAG_SHOWN;
  (void)ctx;
}

// A zero in the header still gives room for one row, which the lists need for NONE or VECTORS.
uint16_t cap_of(uint8_t hdr_byte) {
  const uint8_t v = adb_hdr_get_info_byte(hdr_byte);
  return static_cast<uint16_t>(v ? v : 1);
}

// The capacities come from the database header, so the lists need no new memory when the airport
// changes; the fill functions stay within these limits.
bool alloc_lists(cdp_ctx* ctx, appr_data* d) {
  d->appr_cap = cap_of(HDR_APPRS);
  d->trans_cap = cap_of(HDR_TRANS);
  d->appr_txt = static_cast<char (*)[CDP_APPR_TEXT_SIZE]>(cdp_mem_alloc(ctx, d->appr_cap * CDP_APPR_TEXT_SIZE));
  d->appr_ptr = static_cast<const char**>(cdp_mem_alloc_for_ptrs(ctx, d->appr_cap * sizeof(char*)));
  d->items = static_cast<cdp_appr_trans_item*>(cdp_mem_alloc(ctx, d->trans_cap * sizeof(cdp_appr_trans_item)));
  d->trans_txt = static_cast<char (*)[CDP_APPR_ENTRY_TEXT]>(cdp_mem_alloc(ctx, d->trans_cap * CDP_APPR_ENTRY_TEXT));
  d->trans_ptr = static_cast<const char**>(cdp_mem_alloc_for_ptrs(ctx, d->trans_cap * sizeof(char*)));
  if (!d->appr_txt || !d->appr_ptr || !d->items || !d->trans_txt || !d->trans_ptr) return false;
  memset(d->items, 0, d->trans_cap * sizeof(cdp_appr_trans_item));
  // build_flds ran before the arrays existed, so the list fields get their item pointers here.
  d->flds.apprs.d.items = d->appr_ptr;
  d->flds.trans.d.items = d->trans_ptr;
  return true;
}

// The order is strict: clear the block and set the magic, build the descriptors, register the
// fields, set flags and selection, allocate the lists, and only then rebuild. The rebuild finds
// the page through the magic and writes to the flags and the lists.
void open_page(cdp_ctx* ctx, uint8_t loading) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<appr_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(appr_data), CDP_APPR_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->magic = APPR_MAGIC;
  d->v.loading = loading ? 1 : 0;
  d->v.stacked = p->below ? 1 : 0;
  // 255 means that no procedure has been handed over, so choose_appr has no transition to restore.
  d->v.given_appr = d->v.given_trans = NONE8;
  d->prev_apt = NO_WPT;
  cdp_page_list_set_title(p, TXT_WPT, loading ? "APPROACH LOADING" : "APPROACH INFORMATION");
  if (loading) p->app_a[CDP_PAGE_SEL_NTFY] = 1;
  d->v.small = cdp_apt_small_wnd() ? 1 : 0;
  d->size = size_of();
  d->v.charts = sys_usr_ftr61_in_mode();
  const size_geom& g = GEOM[d->size];
  memcpy(d->menu_txt, MENU_TXT, sizeof d->menu_txt);
  d->menu = {d->menu_txt, 0, d->menu_flags, CDP_APPR_MENU, {0, 0}};
  p->menu_def = &d->menu;
  cdp_proc_set_wnd(ctx, d->v.small, g.x, g.y, g.w, g.h);
  cdp_proc_build_leg_row(&d->members, &d->item, g.code, g.cell_x, g.cell_y, g.legs_w);
  build_flds(d, g);
  build_drawn(d, g);
  memcpy(d->box_txt, BOX_TXT, sizeof d->box_txt);
  snprintf(d->small_title, sizeof d->small_title, "SELECT APPROACH");
  static const char* const SMALL_LBLS[5] = {"APR", "TRANS", "PRIM FREQ", "CHNL", "ID"};
  for (uint32_t i = 0; i < 5; ++i) d->small_lbls[i] = SMALL_LBLS[i];
  d->load_txt = TXT_LOAD;
  d->actv_txt = TXT_ACTV;
  d->v.load_attr = d->v.small ? SMALL_LOAD_ATTR : g.btn_attr;
  d->v.actv_attr = d->v.small ? SMALL_ACTV_ATTR : g.btn_attr;
  // The flag and state arrays used below belong to the registered fields, so this has to come
  // first.
  cdp_fld_utl_reg_flds(p, &d->flds);
  // In the order of the members of page_flds.
  void* st[CDP_APPR_FLDS] = {&d->v.sel.apt, &d->v.sel.apt, &d->v.sel.apt, &d->chnl_fld,
                             &d->appr_pick,  &d->trans_pick, &d->v.freq, &d->v.ndb,
                             &d->legs_st[0], &d->legs_st[1], &d->load_txt, &d->actv_txt};
  memcpy(d->fld_states, st, sizeof st);
  for (uint32_t i = 0; i < CDP_APPR_FLDS && i < p->fld_cnt; ++i) p->fld_state[i] = d->fld_states[i];
  p->fld_sel = loading && !d->v.small ? uint8_t{CDP_APPR_FLD_IDENT} : uint8_t{CDP_FLD_NONE};
  if (p->fld_flags) {
    // Both leg lists lie at the same place, so the one that does not belong to the mode is hidden.
    // The small layout has no leg list at all.
    set_flag(ctx, d->v.loading ? CDP_APPR_FLD_LEGS_INFO : CDP_APPR_FLD_LEGS_LOAD, FLAG_HIDDEN);
    if (d->v.small) {
      set_flag(ctx, CDP_APPR_FLD_LEGS_INFO, FLAG_HIDDEN);
      set_flag(ctx, CDP_APPR_FLD_LEGS_LOAD, FLAG_HIDDEN);
    }
    // Hidden until fill_apprs finds an approach in loading mode and shows them.
    set_btns_hidden(ctx);
    set_flag(ctx, CDP_APPR_FLD_NDB, FLAG_HIDDEN);
  }
  d->v.sel.apt = cdp_proc_open_apt(!d->v.small);
  d->v.sel.chnl = CDP_APPR_CHNL_NONE;
  d->chnl_fld = CDP_APPR_CHNL_NONE;
  snprintf(d->v.sel.appr_id, CDP_APPR_ID_SIZE, "_____");
  const uint8_t* rs = cdp_apt_grp_state.appr_sel;
  const uint32_t cnt = adb_apt_get_appr_cnt(d->v.sel.apt);
  // The remembered approach may come from an airport with more approaches, so it is checked
  // against this one's count. The transition cannot be checked yet; fill_trans does that once the
  // list exists.
  d->v.sel.appr = static_cast<int16_t>(rs[0] < cnt ? rs[0] : 0);
  d->v.sel.flag = rs[1] & CDP_APPR_NO_RVSL;
  d->v.sel.trans = rs[2];
  for (auto& s : d->legs_st) s = {nullptr, 0, &d->row, 0, 0};
  if (!d->v.small) {
    // The map needs a procedure to start with, but the lists are not built yet. This short record
    // does for now and the rebuild replaces it with the full one.
    cdp_proc_prvw r{};
    r.apt = d->v.sel.apt;
    r.proc = static_cast<uint8_t>(d->v.sel.appr);
    r.rnwy = NO_WPT;
    cdp_fld_map_init_proc(&d->map, reinterpret_cast<const uint8_t*>(&r));
  }
  if (!alloc_lists(ctx, d)) {
    UTL_rpt_err(SRC, __LINE__, 0, "no room for the approach lists");
    return;
  }
  d->v.apprs = d->appr_ptr;
  d->v.trans = d->trans_ptr;
  d->v.items = d->items;
  d->v.legs = &d->legs;
  d->v.menu_flags = d->menu_flags;
  d->full_redraw = 1;
  cdp_proc_skeys(ctx, CDP_PROC_SKEY_APR, d->v.charts && !d->v.small, d->v.stacked);
  rebuild(ctx);
  // Comes after the rebuild because it reads the approach count.
  menu_flags(ctx, d);
  cdp_proc_open_done(ctx, &d->live.map, d->v.small ? nullptr : &d->map);
}

// ---- messages ----

void proc_load(cdp_ctx* ctx, appr_data* d) {
  cdp_proc_load_msg m;
  memcpy(&m, ctx->msg, sizeof m);
  d->v.loading = 1;
  cdp_proc_enter_loading(ctx, CDP_APPR_FLD_LEGS_INFO, CDP_APPR_FLD_LEGS_LOAD, d->v.small);
  // An airport that is no airport counts as none.
  if (m.apt != NO_WPT && !cdp_proc_is_apt(m.apt)) {
    UTL_rpt_err(SRC, __LINE__, 0, "procedure hand-over without an airport");
    m.apt = NO_WPT;
  }
  d->v.sel.flag = 0;
  if (m.apt == NO_WPT) {
    d->v.sel.apt = NO_WPT;
    d->v.sel.appr = 0;
    d->v.sel.trans = 0;
    d->v.given_appr = d->v.given_trans = NONE8;
    rebuild(ctx);
    cdp_proc_select_fld(ctx, CDP_APPR_FLD_IDENT);
    ctx->cur->fld_sel = CDP_APPR_FLD_IDENT;
  } else {
    d->v.sel.apt = m.apt;
    d->v.sel.trans = 0;
    cdp_pg_appr_fill_apprs(ctx);
    // With no approach given, or one this airport does not have, the page starts with the first
    // approach and with the airport field selected.
    if (m.proc == NONE8 || m.proc >= d->v.appr_cnt) {
      d->v.sel.appr = 0;
      cdp_pg_appr_fill_trans(ctx);
      ctx->cur->fld_sel = CDP_APPR_FLD_IDENT;
    } else {
      d->v.sel.appr = m.proc;
      // fill_apprs has set the pick row and the channel for the approach selected before, so both
      // are brought up to date for the new one.
      appr_pick_sync(d);
      cdp_pg_appr_chnl(ctx);
      cdp_pg_appr_fill_trans(ctx);
      // The low seven bits are the transition's number and the top bit tells that the course
      // reversal is not flown. For example 0x83 means transition 3 without the reversal.
      const uint8_t want = m.trans & 0x7F;
      int16_t pos = 0;
      // The list is sorted and merged, so the row has to be found by number. Row 0 is VECTORS and
      // is what remains if nothing matches.
      for (uint16_t i = 1; i < d->v.trans_cnt; ++i)
        if (d->items[i].trans == want) {
          pos = static_cast<int16_t>(i);
          break;
        }
      if (m.trans == NONE8) pos = 0;
      d->v.sel.trans = pos;
      // The flag is taken only together with a transition that was found. 0xFE and 0xFF are
      // outside the range and do not set it.
      if (pos && m.trans >= 0x80 && m.trans <= 0xFD) d->v.sel.flag = CDP_APPR_NO_RVSL;
      trans_pick_sync(d);
      const uint8_t fld = d->v.appr_cnt < 2 || m.flag ? CDP_APPR_FLD_TRANS : CDP_APPR_FLD_APPRS;
      // If the wanted list cannot be selected, the airport field takes its place.
      ctx->cur->fld_sel = get_flag(ctx, fld) == FLAG_SEL ? fld : uint8_t{CDP_APPR_FLD_IDENT};
      cdp_proc_queue_crsr_move(ctx, false);
    }
    cdp_pg_appr_prvw(ctx);
    freq_refresh(ctx, d);
    // Kept so that choose_appr can bring back the handed-over transition if the pilot looks at
    // other approaches and returns to this one.
    d->v.given_appr = m.proc;
    d->v.given_trans = static_cast<uint8_t>(d->v.sel.trans);
  }
  // Until this is set, draw_live draws nothing on a full-size loading page.
  d->v.handed = 1;
  d->full_redraw = 1;
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The first data byte is the target plan, 0 being the active one. A stored plan cannot be
// activated, so ACTIVATE? disappears; it comes back for plan 0 only if there is an approach to
// load.
void proc_fpl(cdp_ctx* ctx, appr_data* d) {
  d->v.target = ctx->msg->data[0];
  if (d->v.target != 0) set_flag(ctx, CDP_APPR_FLD_ACTV, FLAG_HIDDEN);
  else if (d->v.loading && d->v.appr_cnt) set_flag(ctx, CDP_APPR_FLD_ACTV, FLAG_SEL);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void apt_changed(cdp_ctx* ctx, appr_data* d, uint16_t op) {
  if (!cdp_proc_apt_event(ctx, op, d->v.sel.apt, d->v.loading, d->v.small)) return;
  // The approach and transition are indices into the old airport's lists and mean nothing for the
  // new one. The same goes for the handed-over pair.
  d->v.sel.appr = d->v.sel.trans = 0;
  d->v.sel.flag = 0;
  d->v.given_appr = d->v.given_trans = NONE8;
  rebuild(ctx);
  appr_chgd = op == CDP_WPT_EV_ENTERED || op == 0x802C ? 1 : 0;
  cdp_proc_post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Takes the airport from another view. If it is the airport already shown, approach and transition
// are kept; otherwise they start again at 0.
void hand_over(cdp_ctx* ctx, appr_data* d, uint16_t op) {
  cdp_apt_hand_over_msg m;
  memcpy(&m, ctx->msg, sizeof m);
  if (!cdp_proc_is_apt(m.apt)) {
    UTL_rpt_err(SRC, __LINE__, 0, "airport hand-over without an airport");
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (m.apt != d->v.sel.apt) {
    d->v.sel.appr = d->v.sel.trans = 0;
    d->v.sel.flag = 0;
  }
  d->v.sel.apt = m.apt;
  ctx->cur->fld_sel = CDP_FLD_NONE;
  ctx->cur->crsr = CDP_APT_CRSR_OFF;
  // Coming from the chart view, the page takes the approach remembered for the group, if this
  // airport has that many.
  if (op == CDP_OP_CHRT_HAND_OVER) {
    const uint8_t a = cdp_apt_grp_state.appr_sel[0];
    d->v.sel.appr = static_cast<int16_t>(a < adb_apt_get_appr_cnt(m.apt) ? a : 0);
  }
  rebuild(ctx);
  cdp_proc_post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Shows the highlighted row while the list is open, without storing it in the group's remembered
// selection, so that list_cancel can go back.
void hilite(cdp_ctx* ctx, appr_data* d) {
  uint16_t row = 0;
  memcpy(&row, ctx->msg->data, sizeof row);
  const uint8_t f = ctx->cur->fld_sel;
  if (f == CDP_APPR_FLD_APPRS) {
    if (row >= d->v.appr_cnt) row = 0;
    d->v.sel.appr = static_cast<int16_t>(row);
    d->v.sel.trans = 0;
  } else if (f == CDP_APPR_FLD_TRANS) {
    d->v.sel.trans = static_cast<int16_t>(row);
  } else {
    return;
  }
  d->v.sel.flag = 0;
  // Has to come before the range check below, because another approach brings another number of
  // transitions.
  if (f == CDP_APPR_FLD_APPRS) cdp_pg_appr_fill_trans(ctx);
  if (d->v.sel.trans >= d->v.trans_cnt) d->v.sel.trans = 0;
  cdp_pg_appr_prvw(ctx);
  if (f == CDP_APPR_FLD_APPRS) freq_refresh(ctx, d);
  cdp_proc_post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Returns to what keys() saved before the list opened. A full rebuild is needed because browsing
// the approaches has replaced the transition list as well.
void list_cancel(cdp_ctx* ctx, appr_data* d) {
  const uint8_t f = ctx->cur->fld_sel;
  if (f != CDP_APPR_FLD_APPRS && f != CDP_APPR_FLD_TRANS) return;
  d->v.sel.appr = d->saved_appr;
  d->v.sel.trans = d->saved_trans;
  d->v.sel.flag = d->saved_flag;
  rebuild(ctx);
  cdp_proc_post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The present position's course to the transition's fix against the hold's course.
bool ask_rvsl(const cdp_appr_trans_item& it) {
  if (it.crs_rvsl != 1 || it.fix == NO_WPT) return false;
  double posn[2] = {0, 0};
  if (!pvt_intf_get_posn(0, posn)) return false;
  float dist = 0, crs = 0;
  nav_wpt_dst_crs(posn, it.fix, 1, &dist, &crs);
  // With the tolerance of 1.745, courses that differ by 1.5 lead to the question and courses that
  // differ by 2.0 do not.
  return mth_ang_is_within_s(crs, it.rvsl_crs, RVSL_TOL);
}

void choose_trans(cdp_ctx* ctx, appr_data* d) {
  d->v.sel.trans = static_cast<int16_t>(d->trans_pick < d->v.trans_cnt ? d->trans_pick : 0);
  d->v.sel.flag = 0;
  const cdp_appr_trans_item& it = d->items[d->v.sel.trans];
  if (ask_rvsl(it)) {
    char ident[8];
    ident_of(it.fix, ident);
    char text[CDP_MSG_POPUP_TEXT_SIZE];
    snprintf(text, sizeof text, ASK_RVSL, ident);
    d->rvsl_pend = 1;
    // The choice is only half done here. The answer arrives in cdp_pg_appr_rply, which sets the
    // flag, loads the preview and moves on to the buttons.
    cdp_open_msg_popup(ctx, POP_NO_FIRST, text, CDP_APPR_ANS_RVSL);
    return;
  }
  // In information mode the choice is remembered at once; in loading mode only after the plan has
  // taken it, through remember().
  if (!d->v.loading) cdp_apt_grp_state.appr_sel[2] = static_cast<uint8_t>(d->v.sel.trans);
  cdp_pg_appr_prvw(ctx);
  appr_chgd = 1;
  if (d->v.loading) to_load_btn(ctx);
}

void choose_appr(cdp_ctx* ctx, appr_data* d) {
  const uint16_t row = d->appr_pick < d->v.appr_cnt ? d->appr_pick : 0;
  d->v.sel.appr = static_cast<int16_t>(row);
  d->v.sel.flag = 0;
  cdp_pg_appr_fill_trans(ctx);
  // The handed-over transition applies only to the approach it came with; each other approach
  // starts at VECTORS. It is stored as a byte that may be 255, which the check on the next line
  // turns into 0.
  d->v.sel.trans = d->v.loading && row == d->v.given_appr ? d->v.given_trans : 0;
  if (d->v.sel.trans >= d->v.trans_cnt) d->v.sel.trans = 0;
  // fill_trans has synchronised the pick row with the old transition, so this is repeated after
  // the change.
  trans_pick_sync(d);
  if (!d->v.loading) {
    cdp_apt_grp_state.appr_sel[0] = static_cast<uint8_t>(d->v.sel.appr);
    cdp_apt_grp_state.appr_sel[2] = static_cast<uint8_t>(d->v.sel.trans);
  }
  cdp_pg_appr_prvw(ctx);
  freq_refresh(ctx, d);
  appr_chgd = 1;
  cdp_pg_appr_chnl(ctx);
  if (d->v.loading) {
    cdp_proc_select_fld(ctx, CDP_APPR_FLD_TRANS);
    cdp_proc_queue_crsr_move(ctx, true);
  }
}

void list_choice(cdp_ctx* ctx, appr_data* d) {
  const uint8_t f = ctx->cur->fld_sel;
  // The field library writes the chosen row into the pick cell first; choose_appr and choose_trans
  // read it from there. The field number is taken beforehand, so the choice goes to the field that
  // was selected when the message came.
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
  if (f == CDP_APPR_FLD_APPRS)
    choose_appr(ctx, d);
  else if (f == CDP_APPR_FLD_TRANS)
    choose_trans(ctx, d);
  else
    return;
  cdp_proc_post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ENT leads through the page: airport, approach, transition, button. An airport with a single
// approach skips the approach list, and one without any stays at the airport.
void ent_loading(cdp_ctx* ctx, appr_data* d, uint8_t f) {
  switch (f) {
    case 0:
    case 1:
    case 2:
      if (d->v.appr_cnt > 1) {
        cdp_proc_select_fld(ctx, CDP_APPR_FLD_APPRS);
        cdp_proc_queue_crsr_move(ctx, false);
      } else if (d->v.appr_cnt == 1) {
        cdp_proc_select_fld(ctx, CDP_APPR_FLD_TRANS);
        cdp_proc_queue_crsr_move(ctx, false);
      }
      break;
    case CDP_APPR_FLD_APPRS:
      cdp_proc_select_fld(ctx, CDP_APPR_FLD_TRANS);
      cdp_proc_queue_crsr_move(ctx, true);
      break;
    case CDP_APPR_FLD_TRANS: to_load_btn(ctx); break;
    case CDP_APPR_FLD_LOAD: cdp_pg_appr_load(ctx, 0); break;
    case CDP_APPR_FLD_ACTV: cdp_pg_appr_load(ctx, 1); break;
    default: break;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void keys(cdp_ctx* ctx, appr_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  const bool crsr_on = p->crsr == CDP_APT_CRSR_OFF;
  const uint8_t f = p->fld_sel;
  // Refreshed just before the menu can open, because the service level and the target change
  // without a rebuild.
  if (code == KEY_MENU) menu_flags(ctx, d);
  if (cdp_proc_key_closes(ctx, code, d->v.stacked, d->v.small)) return;
  if (code == KEY_INNER) {
    if (f == CDP_APPR_FLD_APPRS || f == CDP_APPR_FLD_TRANS) {
      // Saved before the library sees the key, as the list it may open starts changing v.sel with
      // its first highlight.
      d->saved_appr = d->v.sel.appr;
      d->saved_trans = d->v.sel.trans;
      d->saved_flag = d->v.sel.flag;
    } else if (d->v.stacked && crsr_on && f == CDP_FLD_NONE) {
      return cdp_proc_close_page(ctx);
    }
  }
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  const bool taken = ctx->dspch_state != CDP_DSPCH_DELIVER;
  // The channel field is left out because chnl_search decides for itself where ENT leads.
  if (code == KEY_ENT && d->v.loading && f != CDP_APPR_FLD_CHNL) return ent_loading(ctx, d, f);
  cdp_proc_key_rest(ctx, code, taken, d->v.sel.apt, &d->live.map, d->v.small ? nullptr : &d->map);
  if (f == CDP_APPR_FLD_CHNL && taken) {
    int32_t c;
    // Stored before the search, since dup_done uses this cell after the edit buffer is gone.
    if (read_chnl(ctx, d, &c)) d->chnl_fld = c;
    chnl_search(ctx, d, code);
  }
}

void switch_view(cdp_ctx* ctx, appr_data* d, uint8_t view, uint8_t tab) {
  cdp_proc_switch_view(ctx, d->v.sel.apt, view, tab);
}

// In loading mode the DP and STAR keys open that kind's loading page for the same target.
void open_loading(cdp_ctx* ctx, appr_data* d, const char* title, bool dprt) {
  cdp_page_hndlr h = cdp_page_hndlr_by_title(title);
  cdp_apt_grp_state.stk_view = dprt ? CDP_APT_VIEW_DP : CDP_APT_VIEW_STAR;
  cdp_proc_fpl_msg f = {CDP_OP_PROC_FPL, 0, 0, d->v.target, {}};
  if (dprt) {
    cdp_main_send_msg(ctx, &f, sizeof f);
    cdp_fpl_dprt_msg(ctx, d->v.target);
    cdp_main_goto_page(ctx, MOVE_REPLACE, h, 0);
  } else {
    cdp_fpl_arvl_msg(ctx, d->v.target);
    cdp_main_goto_page(ctx, MOVE_REPLACE, h, 0);
    cdp_main_send_msg(ctx, &f, sizeof f);
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Also reached from menu(), which rewrites the message into the matching softkey row. A row that
// is not listed leaves the message unhandled.
void skey(cdp_ctx* ctx, appr_data* d) {
  const uint8_t row = ctx->msg->data[0];
  if (cdp_proc_skey_refused(ctx, row)) return;
  switch (row) {
    case ROW_CHRT: return switch_view(ctx, d, CDP_APT_VIEW_CHRT, CDP_APT_TAB_APR);
    case ROW_INFO: return switch_view(ctx, d, CDP_APT_VIEW_INFO, 0);
    case ROW_WX: return switch_view(ctx, d, CDP_APT_VIEW_WX, 0);
    case ROW_DP:
      if (d->v.loading) return open_loading(ctx, d, "DEPARTURE", true);
      return switch_view(ctx, d, CDP_APT_VIEW_DP, 0);
    case ROW_STAR:
      if (d->v.loading) return open_loading(ctx, d, "ARRIVAL", false);
      return switch_view(ctx, d, CDP_APT_VIEW_STAR, 0);
    case ROW_APR: break;   // the page's own kind
    case ROW_NOTAM: cdp_apt_notam_rqst(ctx, d->v.sel.apt); break;
    case ROW_BACK:
      if (d->v.stacked) return cdp_proc_close_page(ctx);
      break;
    default: return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void menu(cdp_ctx* ctx, appr_data* d) {
  uint16_t item = 0xFFFF;
  memcpy(&item, ctx->msg->data, sizeof item);
  // An entry that is not fully usable becomes an unknown number and so falls through to the
  // default branch, where nothing happens.
  if (item < CDP_APPR_MENU && d->menu_flags[item] != FLAG_SEL) item = 0xFFFF;
  // Entries with a 0 have their own case below. The others repeat a softkey: entry 5, for example,
  // becomes row 52 and opens the departures through skey().
  const uint8_t rows[CDP_APPR_MENU] = {0, 0, 0, 0, ROW_INFO, ROW_DP, ROW_STAR, ROW_WX, ROW_NOTAM, ROW_CHRT, ROW_BACK};
  switch (item) {
    case MENU_LOAD_ACTV: cdp_pg_appr_load(ctx, 1); break;
    case MENU_LOAD: cdp_pg_appr_load(ctx, 0); break;
    case MENU_DPRT:
    case MENU_DEST: {
      const uint32_t apt = cdp_proc_menu_apt(item == MENU_DPRT, d->v.loading);
      // Without such an airport the present selection is kept.
      if (apt == NO_WPT) break;
      d->v.sel.apt = apt;
      d->v.sel.appr = d->v.sel.trans = 0;
      d->v.sel.flag = 0;
      rebuild(ctx);
      appr_chgd = 1;
      break;
    }
    default:
      if (item < CDP_APPR_MENU && rows[item]) {
        ctx->msg->data[0] = rows[item];
        return skey(ctx, d);
      }
      break;
  }
  cdp_proc_post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void uncover(cdp_ctx* ctx, appr_data* d) {
  uint32_t slot = NO_WPT;
  if (!cdp_proc_uncover_takes(ctx, d->v.loading, d->v.stacked, d->v.sel.apt, &slot)) {
    // The selection stays, but the preview route is loaded again for it.
    cdp_pg_appr_prvw(ctx);
  } else {
    // Another airport was taken over, so the old list indices are dropped before the rebuild.
    d->v.sel.apt = slot;
    d->v.sel.appr = d->v.sel.trans = 0;
    d->v.sel.flag = 0;
    rebuild(ctx);
    ctx->cur->fld_sel = CDP_FLD_NONE;
  }
  d->full_redraw = 1;
  if (d->v.loading) cdp_skey_set_state(ctx, ROW_CHRT, 2);
  draw_live(ctx, d);
  if (!d->v.small) cdp_skey_sync_map(ctx, d->map.view_id);
  ctx->dspch_state = CDP_DSPCH_DELIVER;
}

void update(cdp_ctx* ctx, appr_data* d) {
  // Comes first because it sets the button flags and colours that the drawing below uses, and may
  // move the selection away from LOAD?.
  cdp_pg_appr_btn_avail(ctx);
  if (cdp_proc_update_waits(ctx, d->v.loading, d->v.handed)) return;
  if (cdp_proc_take_redraw(ctx, &d->full_redraw, d->v.loading)) draw_frame(ctx, d);
  draw_live(ctx, d);
  draw_btn_box(ctx, d);
  // The colours are worked out in v but drawn from the descriptors, so they have to be copied
  // before the fields are drawn.
  d->flds.load.d.style = d->v.load_attr;
  d->flds.actv.d.style = d->v.actv_attr;
  cdp_proc_draw_flds(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Loads the selection into the target flight plan (activating it with activate when the target
// is the active plan) and goes on to the flight plan page.
void load_now(cdp_ctx* ctx, appr_data* d, bool activate) {
  const uint8_t tgt = d->v.target;
  const uint32_t r = udb_intf_rte_load_appr(tgt, d->v.sel.apt, static_cast<uint8_t>(d->v.sel.appr), trans_arg(d),
                                            activate && tgt == 0 ? 1 : 0, same_fix_arg(d));
  if (r != 0) UTL_rpt_err(SRC, __LINE__, static_cast<int32_t>(r), "approach load refused");
  // The selection is remembered only when the load has gone through. The flight plan page is
  // opened in either case.
  if (cdp_proc_loaded(ctx, r, tgt, d->v.sel.apt)) remember(d);
  cdp_proc_goto_fpl(ctx, d->v.small, tgt == 0 || d->v.small);
}

// The list calls this for each row it shows. Without page data it passes no rows at all and NO_WPT
// as the airport.
uint8_t leg_row_fill(cdp_ctx* ctx, void* item, int32_t r) {
  const appr_data* d = cur_data(ctx);
  return cdp_proc_fill_leg_row(ctx, item, r, d ? &d->legs : nullptr, d ? d->v.sel.apt : NO_WPT);
}

}  // namespace

// ---- the lists ----

extern "C" void cdp_pg_appr_fill_apprs(cdp_ctx* ctx) {
  // Fills the approach list for the present airport, cuts it to the allocated size and brings the
  // selected index into range. Something that is not an airport, NO_WPT included, counts as having
  // no approaches.
  appr_data* d = cur_data(ctx);
  if (!d || !d->appr_ptr) return;
  const uint32_t apt = d->v.sel.apt;
  uint32_t cnt = cdp_proc_is_apt(apt) ? adb_apt_get_appr_cnt(apt) : 0;
  if (cnt > d->appr_cap) cnt = d->appr_cap;
  d->v.appr_cnt = static_cast<uint16_t>(cnt);
  if (cnt == 0) {
    snprintf(d->appr_txt[0], CDP_APPR_TEXT_SIZE, "%s", TXT_NONE);
    d->appr_ptr[0] = d->appr_txt[0];
    d->v.sel.appr = 0;
    // The single NONE row is visible but cannot be selected, and without an approach there is
    // nothing to load.
    set_flag(ctx, CDP_APPR_FLD_APPRS, FLAG_SHOWN);
    set_btns_hidden(ctx);
  } else {
    for (uint32_t i = 0; i < cnt; ++i) {
      cdp_fpl_appr_text(apt, static_cast<uint8_t>(i), d->appr_txt[i]);
      d->appr_ptr[i] = d->appr_txt[i];
    }
    if (d->v.sel.appr < 0 || d->v.sel.appr >= static_cast<int16_t>(cnt)) d->v.sel.appr = 0;
    set_flag(ctx, CDP_APPR_FLD_APPRS, FLAG_SEL);
    if (d->v.loading) {
      set_flag(ctx, CDP_APPR_FLD_LOAD, FLAG_SEL);
      set_flag(ctx, CDP_APPR_FLD_ACTV, d->v.target == 0 ? FLAG_SEL : FLAG_HIDDEN);
    }
  }
  appr_pick_sync(d);
  // Last, because the channel belongs to the approach index that has just been checked.
  cdp_pg_appr_chnl(ctx);
}

// Computes the check value over the legs from ofst to the end of the segment: with five legs and
// ofst 2, over the last three. A missing segment or an offset past its end gives 0, and fix_chk is
// cleared beforehand for that case.
extern "C" uint16_t cdp_pg_appr_trans_crc(uint32_t apt, uint32_t appr, uint32_t seg, uint32_t ofst, uint16_t* fix_chk) {
  if (fix_chk) *fix_chk = 0;
  seg_legs s;
  if (!read_seg(apt, appr, seg, &s) || ofst >= s.n) return 0;
  return cdp_pg_appr_leg_checks(s.at(ofst), s.n - ofst, fix_chk, nullptr, nullptr);
}

// Decides whether a hold at this fix can serve as a course reversal into the final segment. It
// looks for the first fix in that segment other than the hold's own and judges the distance and
// course to it against the hold's course.
extern "C" bool cdp_pg_appr_crs_rvsl(uint32_t final_seg, uint32_t appr, uint32_t apt, uint32_t fix, float rvsl_crs) {
  seg_legs s;
  if (fix == NO_WPT || !read_seg(apt, appr, final_seg, &s)) return false;
  uint32_t next = NO_WPT, faf = NO_WPT, map = NO_WPT;
  for (uint32_t i = 0; i < s.n; ++i) {
    const uint8_t* l = s.at(i);
    const uint32_t f = fix_of(l);
    // Tested before the roles, so the MAP leg's fix can still become the next fix; legs after it
    // are not looked at.
    if (next == NO_WPT && f != NO_WPT && f != fix) next = f;
    if (l[RTE_LEG_OFS_KIND] == ROLE_FAF) faf = f;
    if (l[RTE_LEG_OFS_KIND] == ROLE_MAP) {
      map = f;
      break;
    }
  }
  // A hold at the FAF or the MAP itself does not count, nor does one with no other fix ahead of
  // it.
  if (fix == faf || fix == map || next == NO_WPT) return false;
  double p[2] = {0, 0};
  adb_wpt_get_posn(0, fix, p);
  float dist = 0, crs = 0;
  nav_wpt_dst_crs(p, next, 1, &dist, &crs);
  return cdp_pg_appr_crs_rvsl_ok(dist, crs, rvsl_crs);
}

// Order for the sort in fill_trans. Entries that compare equal are told apart by the ident of a
// fix further along their segments, and the legs are read from the database only for such ties.
extern "C" int32_t cdp_pg_appr_trans_order(const void* a, const void* b) {
  const int32_t r = cdp_pg_appr_trans_cmp(a, b);
  if (r != 0) return r;
  const auto* x = static_cast<const cdp_appr_trans_item*>(a);
  const auto* y = static_cast<const cdp_appr_trans_item*>(b);
  const auto* d = reinterpret_cast<const appr_data*>(static_cast<uintptr_t>(x->owner));
  if (!d || d->magic != APPR_MAGIC) return 0;
  const uint32_t apt = d->v.sel.apt, appr = static_cast<uint32_t>(d->v.sel.appr);
  char ix[8], iy[8];
  ident_of(dsgn_fix(apt, appr, x->seg), ix);
  ident_of(dsgn_fix(apt, appr, y->seg), iy);
  return strcmp(ix, iy);
}

// Builds the transition list for the selected approach: VECTORS in row 0, then the entries, merged
// and sorted. It relies on fill_apprs having set appr_cnt and a valid approach index, and it ends
// by bringing the selected transition into range.
extern "C" void cdp_pg_appr_fill_trans(cdp_ctx* ctx) {
  appr_data* d = cur_data(ctx);
  if (!d || !d->items) return;
  if (d->v.appr_cnt == 0) {
    set_trans_none(d);
    set_flag(ctx, CDP_APPR_FLD_TRANS, FLAG_SHOWN);
    trans_pick_sync(d);
    return;
  }
  const uint32_t apt = d->v.sel.apt, appr = static_cast<uint32_t>(d->v.sel.appr);
  adb_appr_info info;
  memset(&info, 0, sizeof info);
  adb_appr_get_info(apt, appr, &info);
  // entry_cnt counts the entries to offer, while trans_cnt is used as the index of the final
  // segment. 255 there stands for none, and segment 0 is used instead.
  const uint32_t n_trans = info.entry_cnt, final_seg = info.trans_cnt == NONE8 ? 0 : info.trans_cnt;
  uint32_t n = 0;
  d->items[n++] = cdp_appr_vectors_item;
  seg_legs s;
  // An approach without listed entries offers its own first fix as one, unless that fix is already
  // the FAF or the leg has no fix.
  if (n_trans == 0) {
    if (read_seg(apt, appr, 0, &s)) {
      const uint8_t* l = s.at(0);
      const uint32_t fix = fix_of(l);
      if (l[RTE_LEG_OFS_KIND] != ROLE_FAF && fix != NO_WPT && n < d->trans_cap) {
        cdp_appr_trans_item it{};
        it.kind = l[RTE_LEG_OFS_KIND];
        it.trans = it.seg = CDP_APPR_IDX_OWN_FIX;
        it.leg_type = l[RTE_LEG_OFS_TYPE];
        it.fix = fix;
        it.owner = self_ref(d);
        d->items[n++] = it;
      }
    }
  } else {
    seg_legs fin;
    read_seg(apt, appr, final_seg, &fin);
    const uint32_t e_fix = fin.n ? fix_of(fin.at(0)) : NO_WPT;
    const uint8_t e_role = fin.n ? fin.at(0)[RTE_LEG_OFS_KIND] : 0;
    uint32_t prev_seg = NONE8, prev_fix = NO_WPT;
    // i is stored in a byte where 255 means none, so the loop ends before it.
    for (uint32_t i = 0; i < n_trans && i < NONE8; ++i) {
      // sg is the segment and k the leg within it at which this entry starts. Both begin at 255,
      // so a lookup that fills in nothing is skipped by the tests below.
      uint8_t k = NONE8, sg = NONE8;
      adb_appr_get_trans_info(apt, appr, i, &k, &sg);
      if (sg >= CDP_APPR_IDX_OWN_FIX || !read_seg(apt, appr, sg, &s) || k >= s.n) continue;
      const uint8_t* l = s.at(k);
      const uint32_t fix = fix_of(l);
      const uint8_t type = l[RTE_LEG_OFS_TYPE];
      const bool last = k + 1u == s.n;
      if (fix == e_fix && last && e_role == ROLE_FAF &&
          (type == RTE_LEG_CF || type == RTE_LEG_IF || type == RTE_LEG_TF))
        continue;   // it only leads to the approach's own entry
      // Drops an entry that repeats the one before it, with the same segment and the same fix.
      // Entries skipped earlier do not count as the one before.
      if (sg == prev_seg && fix == prev_fix) continue;
      prev_seg = sg;
      prev_fix = fix;
      cdp_appr_trans_item it{};
      it.kind = l[RTE_LEG_OFS_KIND];
      it.trans = static_cast<uint8_t>(i);
      it.seg = sg;
      it.leg_type = type;
      // Covers the legs from the entry's own leg to the end of the segment, so two entries with
      // the same path onward get the same values.
      it.path_chk = cdp_pg_appr_leg_checks(l, s.n - k, &it.fix_chk, nullptr, nullptr);
      it.fix = fix;
      it.owner = self_ref(d);
      // Only an HF leg supplies a course here; for the others it stays 0 and crs_rvsl is not set.
      it.rvsl_crs = type == RTE_LEG_HF ? rte_get_f32(l, RTE_LEG_OFS_28) : 0.0f;
      if (it.kind == ROLE_IAF && type == RTE_LEG_HF)
        it.crs_rvsl = cdp_pg_appr_crs_rvsl(final_seg, appr, apt, fix, it.rvsl_crs) ? 1 : 0;
      // The merge decides whether the entry is added and returns the new count, which stays the
      // running length of the list.
      n = cdp_pg_appr_trans_merge(d->items, n, d->trans_cap, &it);
    }
    // Sorting starts at the second item, so VECTORS keeps row 0. With n at 2 there is just one
    // entry to sort and nothing to do.
    if (n > 2) utl_shell_sort(d->items + 1, n - 1, sizeof(cdp_appr_trans_item), cdp_pg_appr_trans_order);
  }
  snprintf(d->trans_txt[0], CDP_APPR_ENTRY_TEXT, "%s", TXT_VECTORS);
  d->trans_ptr[0] = d->trans_txt[0];
  for (uint32_t i = 1; i < n; ++i) {
    char ident[8];
    ident_of(d->items[i].fix, ident);
    const char* sfx = cdp_pg_appr_trans_sfx(d->items[i].kind);
    // The blank is written only together with a suffix, so an entry without one is the bare ident.
    snprintf(d->trans_txt[i], CDP_APPR_ENTRY_TEXT, "%s%s%s", ident, sfx ? " " : "", sfx ? sfx : "");
    d->trans_ptr[i] = d->trans_txt[i];
  }
  d->v.trans_cnt = static_cast<uint16_t>(n);
  set_flag(ctx, CDP_APPR_FLD_TRANS, FLAG_SEL);
  if (d->v.sel.trans < 0 || d->v.sel.trans >= static_cast<int16_t>(n)) d->v.sel.trans = 0;
  trans_pick_sync(d);
}

// ---- selection and loading ----

extern "C" void cdp_pg_appr_prvw(cdp_ctx* ctx) {
  appr_data* d = cur_data(ctx);
  if (!d) return;
  const uint8_t lf = legs_fld(d);
  if (d->v.appr_cnt == 0) {
    d->legs.cnt = 0;
    // Without an approach the empty list stays visible; it is hidden only when the preview load is
    // refused.
    if (!d->v.small) set_flag(ctx, lf, FLAG_SHOWN);
  } else if (!d->v.small) {
    udb_intf_rte_clr(CDP_APPR_PRVW_RTE);
    const uint32_t r = udb_intf_rte_load_appr(CDP_APPR_PRVW_RTE, d->v.sel.apt, static_cast<uint8_t>(d->v.sel.appr),
                                              trans_arg(d), 0, same_fix_arg(d));
    if (r == 0) {
      cdp_fpl_fill_rows(CDP_APPR_PRVW_RTE, 1, &d->legs);
      set_flag(ctx, lf, FLAG_SEL);
    } else {
      d->legs.cnt = 0;
      set_flag(ctx, lf, FLAG_HIDDEN);
    }
  }
  leg_lists_count(d);
  prvw_rec(d);
  if (!d->v.small) cdp_fld_map_set_proc(&d->map, reinterpret_cast<const uint8_t*>(&d->v.prvw));
  // Without an approach the fields after the channel have nothing to select, so the selection goes
  // back to the airport. CDP_FLD_NONE is tested separately so that a page with no field selected
  // stays that way.
  if (d->v.appr_cnt == 0 && ctx->cur->fld_sel != CDP_FLD_NONE && ctx->cur->fld_sel > CDP_APPR_FLD_CHNL)
    ctx->cur->fld_sel = CDP_APPR_FLD_IDENT;
}

// Used by the buttons and by the menu. If info.f6 is 0 nothing is loaded yet: the question is
// opened with an ID that tells cdp_pg_appr_rply whether to load or to activate.
extern "C" void cdp_pg_appr_load(cdp_ctx* ctx, uint8_t activate) {
  appr_data* d = cur_data(ctx);
  if (!d || d->v.appr_cnt == 0) return;
  adb_appr_info info;
  memset(&info, 0, sizeof info);
  adb_appr_get_info(d->v.sel.apt, static_cast<uint32_t>(d->v.sel.appr), &info);
  if (info.f6 == 0) {
    cdp_open_msg_popup(ctx, POP_YES_NO, activate ? ASK_ACTV : ASK_LOAD, activate ? CDP_APPR_ANS_ACTV : CDP_APPR_ANS_LOAD);
    return;
  }
  load_now(ctx, d, activate != 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The first data byte is the answer and the second the ID given when the question was opened.
extern "C" void cdp_pg_appr_rply(const cdp_msg* msg, cdp_ctx* ctx) {
  appr_data* d = cur_data(ctx);
  if (!d || !msg) return;
  const uint8_t ans = msg->data[0], id = msg->data[1];
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (id == CDP_APPR_ANS_RVSL) {
    if (!d->rvsl_pend) return;
    d->rvsl_pend = 0;
    // Any answer other than YES means that the reversal is not flown.
    d->v.sel.flag = ans == ANS_YES ? 0 : CDP_APPR_NO_RVSL;
    if (!d->v.loading) {
      cdp_apt_grp_state.appr_sel[1] = d->v.sel.flag;
      cdp_apt_grp_state.appr_sel[2] = static_cast<uint8_t>(d->v.sel.trans);
    }
    // The flag is part of the byte passed to the preview load, so the legs have to be loaded
    // again.
    cdp_pg_appr_prvw(ctx);
    if (d->v.loading) to_load_btn(ctx);
    cdp_proc_post_updt(ctx);
    return;
  }
  // Any answer but YES ends here and leaves the flight plan as it was.
  if ((id == CDP_APPR_ANS_ACTV || id == CDP_APPR_ANS_LOAD) && ans == ANS_YES) load_now(ctx, d, id == CDP_APPR_ANS_ACTV);
}

// Works from scratch at each update: it first takes back the greying of the last run and then
// applies it anew, so a button recovers by itself once the reason has gone.
extern "C" void cdp_pg_appr_btn_avail(cdp_ctx* ctx) {
  appr_data* d = cur_data(ctx);
  if (!d) return;
  const size_geom& g = GEOM[d->size];
  d->v.no_lvl = 0;
  d->v.load_attr = d->v.small ? SMALL_LOAD_ATTR : g.btn_attr;
  d->v.actv_attr = d->v.small ? SMALL_ACTV_ATTR : g.btn_attr;
  if (d->v.loading) {
    // Only a greyed button is given back. A hidden one stays hidden, as that was decided by the
    // target or by the lack of an approach.
    if (get_flag(ctx, CDP_APPR_FLD_LOAD) == FLAG_SHOWN) set_flag(ctx, CDP_APPR_FLD_LOAD, FLAG_SEL);
    if (get_flag(ctx, CDP_APPR_FLD_ACTV) == FLAG_SHOWN) set_flag(ctx, CDP_APPR_FLD_ACTV, FLAG_SEL);
  }
  if (d->v.appr_cnt) {
    adb_appr_info info;
    memset(&info, 0, sizeof info);
    adb_appr_get_info(d->v.sel.apt, static_cast<uint32_t>(d->v.sel.appr), &info);
    uint8_t lvl = LVL_NONE, avail = LVL_NONE, fb = LVL_NONE;
    adb_appr_get_srvc_lvls(d->v.sel.apt, static_cast<uint32_t>(d->v.sel.appr), &lvl, &avail, &fb);
    // Greys both buttons when no service level is available, and sets no_lvl so that the menu
    // blocks the same two actions.
    if (info.f6 != 0 && avail == LVL_NONE) {
      d->v.no_lvl = 1;
      d->v.load_attr = d->v.small ? SMALL_LOAD_NA : g.btn_attr_na;
      d->v.actv_attr = d->v.small ? SMALL_ACTV_NA : g.btn_attr_na;
      if (d->v.loading) {
        set_flag(ctx, CDP_APPR_FLD_LOAD, FLAG_SHOWN);
        set_flag(ctx, CDP_APPR_FLD_ACTV, d->v.target ? FLAG_HIDDEN : FLAG_SHOWN);
      }
    }
  }
  // While navigation cannot take a load into the active plan, only LOAD? is greyed. ACTIVATE?
  // keeps its state, and a selection on LOAD? moves there, or to no field if ACTIVATE? is not
  // usable either.
  if (d->v.loading && d->v.target == 0 && !nav_intf_rte_can_load() && load_can(ctx)) {
    set_flag(ctx, CDP_APPR_FLD_LOAD, FLAG_SHOWN);
    d->v.load_attr = d->v.small ? SMALL_LOAD_NA : g.btn_attr_na;
    if (ctx->cur->fld_sel == CDP_APPR_FLD_LOAD) ctx->cur->fld_sel = actv_can(ctx) ? uint8_t{CDP_APPR_FLD_ACTV} : uint8_t{CDP_FLD_NONE};
  }
}

extern "C" void cdp_pg_appr_chnl(cdp_ctx* ctx) {
  appr_data* d = cur_data(ctx);
  // While the channel field is selected its cell holds the pilot's typing, which must not be
  // overwritten by the approach's own channel.
  if (!d || ctx->cur->fld_sel == CDP_APPR_FLD_CHNL) return;
  d->v.sel.chnl = CDP_APPR_CHNL_NONE;
  snprintf(d->v.sel.appr_id, CDP_APPR_ID_SIZE, "_____");
  const uint32_t apt = d->v.sel.apt;
  if (d->v.appr_cnt && adb_apt_has_sbas(apt)) {
    adb_appr_info info;
    memset(&info, 0, sizeof info);
    info.fas_idx = NONE8;
    adb_appr_get_info(apt, static_cast<uint32_t>(d->v.sel.appr), &info);
    adb_fas_blk f;
    memset(&f, 0, sizeof f);
    // The channel number is shown only if it lies between 1 and CDP_DUP_WAAS_CHNL_MAX; otherwise
    // channel and ID stay at their placeholders.
    if (info.fas_idx != NONE8 && adb_apt_get_fas_data(apt, info.fas_idx, &f) && f.nmbr17 > 0 &&
        f.nmbr17 <= CDP_DUP_WAAS_CHNL_MAX) {
      d->v.sel.chnl = static_cast<int32_t>(f.nmbr17);
      char id[CDP_APPR_ID_SIZE] = {};
      memcpy(id, f.rpi, 4);
      snprintf(d->v.sel.appr_id, CDP_APPR_ID_SIZE, "%s", id);
    }
  }
  d->chnl_fld = d->v.sel.chnl;
  cdp_proc_post_updt(ctx);
}

// Copies the view as it stands. Its list pointers still lead into the page's own memory, so the
// copy is good only while the page is open and until the next rebuild.
extern "C" bool cdp_pg_appr_view_of(const cdp_page_inst* p, cdp_appr_view* out) {
  const appr_data* d = data_of(p);
  if (!d || !out) return false;
  *out = d->v;
  return true;
}

// ---- the page ----

extern "C" void cdp_pg_appr_open(cdp_ctx* ctx, uint8_t loading) {
  if (!ctx || !ctx->cur) return;
  open_page(ctx, loading);
}

extern "C" void cdp_pg_appr_main(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  const uint16_t op = ctx->msg->op;
  // This call is served before the test for a current page, since it needs none; it clears the
  // remembered selection.
  if (op == CDP_OP_INIT_CALL) {
    memset(cdp_apt_grp_state.appr_sel, 0, sizeof cdp_apt_grp_state.appr_sel);
    return;
  }
  if (!ctx->cur) return;
  // Served before data_of, because an opening page has no data yet. Opened through here the page
  // is in information mode.
  if (op == CDP_OP_OPEN) return open_page(ctx, 0);
  appr_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_CONFIRM_RESULT: cdp_pg_appr_rply(ctx->msg, ctx); break;
    case CDP_OP_DRAW: cdp_proc_redraw(ctx, &d->full_redraw); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_WPT_EV_CANCELLED:
    case CDP_WPT_EV_CHANGED:
    case CDP_WPT_EV_ENTERED:
    case 0x802C: apt_changed(ctx, d, op); break;
    case CDP_OP_DUP_WAAS_CNCL: dup_cancel(ctx, d); ctx->dspch_state = CDP_DSPCH_HANDLED; break;
    case CDP_OP_DUP_WAAS_DONE: dup_done(ctx, d); ctx->dspch_state = CDP_DSPCH_HANDLED; break;
    case CDP_OP_SEL_NTFY:
      if (closing_rule(ctx, d)) ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY: keys(ctx, d); break;
    case CDP_OP_LIST_CANCEL: list_cancel(ctx, d); break;
    case CDP_OP_LIST_HILITE: hilite(ctx, d); break;
    case CDP_OP_LIST_CHOICE: list_choice(ctx, d); break;
    case CDP_OP_PAGE_MENU_CHOICE: menu(ctx, d); break;
    case CDP_OP_PROC_LOAD: proc_load(ctx, d); break;
    case CDP_OP_PROC_FPL: proc_fpl(ctx, d); break;
    case OP_SKEY: skey(ctx, d); break;
    case CDP_OP_APT_HAND_OVER:
    case CDP_OP_CHRT_HAND_OVER: hand_over(ctx, d, op); break;
    case CDP_OP_UNCOVERED: uncover(ctx, d); break;
    case CDP_OP_CLOSE: cdp_proc_give_map_back(ctx, &d->live.map, d->v.small ? nullptr : &d->map); break;
    default:
      if (cdp_proc_live_op(op)) {
        draw_live(ctx, d);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      }
      break;
  }
}

// The handler of the page's own table row. It differs from cdp_pg_appr_main only in opening the
// page in loading mode; all other messages take the same path.
extern "C" void cdp_pg_appr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  if (ctx->msg->op == CDP_OP_OPEN) {
    if (ctx->cur) open_page(ctx, 1);
    return;
  }
  cdp_pg_appr_main(ctx);
}
