// The ARRIVAL and DEPARTURE pages: one pattern with two field orders. The airport's identifier,
// name and city, the procedure list and the chosen procedure's part lists (an arrival's enroute
// transitions and runways, a departure's runways, expanded into the airport's runway ends, and
// enroute transitions), the legs of the selection as the preview route holds them and a preview
// map. In loading mode LOAD? puts the selection into the target flight plan; in information mode
// (the airport page's STAR and DP views) the page only shows.
#include "cdp_pg_proc.h"
#include "cdp_mfd_pages.h"

#include <cstdio>
#include <cstring>

#include "adb_appr.h"
#include "adb_apt.h"
#include "adb_hdr.h"
#include "adb_leg.h"
#include "adb_wpt.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_list.h"
#include "cdp_fld_map.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_wpt.h"
#include "cdp_mem.h"
#include "cdp_page_list.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_popup.h"
#include "cdp_pg_proc_utl.h"
#include "cdp_skey.h"
#include "cdp_skey_std.h"
#include "iop_wyk12_intf.h"
#include "prx_intf.h"
#include "rte_intf.h"
#include "rte_leg.h"
#include "sys_usr.h"
#include "sys_usr_posn.h"
#include "udb_rte_edit.h"
#include "utl.h"
#include "utl_rpt.h"
#include "wpt_ident.h"

namespace {

constexpr const char* SRC = "cdp_pg_proc";
constexpr uint32_t PROC_MAGIC = 0x434F5250;   // "PROC"
constexpr uint32_t END = CDP_FLD_LIST_END;
constexpr uint32_t NO_WPT = 0x3FFFF;
constexpr uint8_t SIZES = 3;
constexpr uint8_t FLAG_SEL = 3, FLAG_SHOWN = 2, FLAG_HIDDEN = 0;
constexpr uint8_t NONE8 = 255;
constexpr uint16_t KEY_MENU = 29, KEY_ENT = 33, KEY_INNER = 56;
constexpr uint16_t OP_SKEY = 0x805D, OP_DUP_WPT_DONE = 0x802C;
constexpr uint16_t TXT_WPT = 4426, TXT_LOAD = 2628, TXT_APT = 325, TXT_ARVL = 503, TXT_DPRT = 1132;
constexpr uint16_t TXT_TRANS = 1155, TXT_SEQ = 1159, TXT_RNWY = 1160;
constexpr int32_t MOVE_REPLACE = -3;
constexpr uint8_t ROW_CHRT = 50, ROW_INFO = 51, ROW_DP = 52, ROW_STAR = 53, ROW_APR = 54, ROW_WX = 55,
                  ROW_NOTAM = 56, ROW_BACK = 57;
constexpr uint8_t HDR_DPRT_TRANS = 2, HDR_DPRTS = 3, HDR_ARVL_RNWYS = 4, HDR_ARVL_TRANS = 5, HDR_ARVLS = 6;
constexpr uint8_t MENU_LOAD = 0, MENU_DPRT = 1, MENU_DEST = 2, MENU_INFO = 3, MENU_OTHER = 4, MENU_APR = 5,
                  MENU_WX = 6, MENU_NOTAM = 7, MENU_CHRT = 8, MENU_BACK = 9;
// Text ids in the order of the MENU_ indexes. The two tables differ at index 0, the load item, and
// at index 4, the switch to the other kind of procedure.
constexpr uint16_t ARVL_MENU[CDP_PROC_MENU] = {2624, 4289, 4291, 3780, 3779, 3774, 3782, 4292, 821, 2026};
constexpr uint16_t DPRT_MENU[CDP_PROC_MENU] = {2625, 4289, 4291, 3780, 3775, 3774, 3782, 4292, 821, 2026};
const char* const TXT_NONE = "NONE";

constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

#pragma pack(push, 1)
// Packed for the same reason in each list below: pos follows its descriptor and end follows the
// last record without gaps.
template <class D>
struct rec {
  D d;
  uint32_t pos;
};
struct line_desc {
  uint32_t type;
  uint32_t style;
  int16_t box_w;
  int16_t max_len;
};
// The order of the records is the order of the field numbers. It has to match the state pointers
// set in open_page and the offsets taken from CDP_PROC_FLD_PROCS.
struct page_flds {
  rec<cdp_fld_wpt_entry_desc> ident, name, city;
  rec<cdp_fld_pick_list_desc> list[3];
  rec<cdp_fld_list_desc> legs_info, legs_load;
  rec<cdp_fld_lbl_id_desc> load;
  uint32_t end;
};
struct frame_list {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_tab_box_desc> box[4];
  rec<cdp_fld_tab_box_desc> seq;
  rec<cdp_fld_box_desc> map_frame;
  uint32_t end;
};
struct small_frame {
  rec<cdp_fld_wndw_desc> fill;
  rec<line_desc> title;
  rec<cdp_fld_pal_line_desc> line[3];
  rec<line_desc> lbl[3];
  uint32_t end;
};
struct live_list {
  rec<cdp_fld_wpt_smbl_desc> smbl;
  rec<cdp_fld_wpt_info_desc> use;
  rec<cdp_fld_map_desc> map;
  uint32_t end;
};
struct btn_box {
  rec<cdp_fld_box_desc> box;
  uint32_t end;
};
#pragma pack(pop)

// One list of names: capacity, texts and the pointers the list field shows.
struct name_list {
  uint16_t cap;
  uint16_t cnt;
  char (*txt)[CDP_PROC_NAME_SIZE];
  const char** ptr;
};

struct proc_data {
  uint32_t magic;
  cdp_proc_view v;
  name_list procs, trans, rnwys;
  cdp_dprt_rnwy_rec rnwy_recs[CDP_DPRT_RNWY_MAX];
  // Rows chosen in the three list fields, indexed by field position. Index 1 is therefore the
  // transition on an arrival and the runway on a departure.
  uint16_t pick[3];
  uint16_t load_txt;
  // One state for each of the two leg lists, information and loading. Both use the same row buffer
  // and the same legs.
  cdp_fld_list_state legs_st[2];
  cdp_proc_leg_row row;
  cdp_fpl_rows legs;
  cdp_fld_map_state map;
  // The selection as it was before a list was opened, put back when the list is cancelled.
  cdp_proc_sel saved;
  uint8_t full_redraw;
  uint8_t size;
  uint8_t menu_flags[CDP_PROC_MENU];
  uint16_t menu_txt[CDP_PROC_MENU];
  cdp_pg_menu_def menu;
  uint16_t box_txt[5];   // the boxes from the top, then SEQUENCE
  cdp_proc_leg_members members;
  alignas(8) cdp_proc_leg_item item;
  alignas(8) page_flds flds;
  frame_list frame;
  small_frame sframe;
  live_list live;
  btn_box btns;
  void* fld_states[CDP_PROC_FLDS];
};

struct size_geom {
  int16_t x, y, w, h;
  uint32_t code;
  int16_t col;
  int16_t apt_y[3];
  int16_t id_w, line_w;
  int16_t list_y[3];
  int16_t list_w;
  int16_t legs_y, rows_info, rows_load, row_h;
  int16_t load_x, load_y;
  int16_t box_x, box_w, box_y0, box_h0, box_y[3], box_h;
  int16_t map_w, map_h;
  int16_t seq_y, seq_h_info, seq_h_load;
  int16_t bbox_x, bbox_y, bbox_w, bbox_h;
  int16_t cell_y, cell_x[CDP_FPL_CELL_CNT], legs_w;
};
// In loading mode the leg list and its box are shorter to leave room for LOAD?. In the first
// layout nine rows of 30 from y 370 end at 640, and six end at 550, above the button text at 584.
// The box heights follow: 356 + 284 = 640 and 356 + 194 = 550.
constexpr size_geom GEOM[SIZES] = {
    {151, 0, 873, 686, 0x1026, 604, {54, 84, 114}, 40, 250, {182, 250, 318}, 246, 370, 9, 6, 30, 732, 584, 597, 270, 24,
     104, {152, 220, 288}, 44, 588, 686, 356, 284, 194, 599, 555, 261, 126, 16, {0, 159, 159, 159, 239}, 254},
    {279, 0, 745, 686, 0x0826, 503, {45, 70, 95}, 36, 225, {152, 209, 266}, 219, 309, 14, 11, 25, 618, 615, 497, 243, 20,
     87, {127, 184, 241}, 37, 489, 686, 298, 362, 287, 499, 590, 234, 91, 14, {0, 142, 142, 142, 214}, 227},
    {279, 0, 745, 714, 0x0826, 503, {45, 70, 95}, 36, 225, {152, 209, 266}, 219, 309, 15, 12, 25, 618, 640, 497, 243, 20,
     87, {127, 184, 241}, 37, 489, 714, 298, 387, 312, 499, 615, 234, 94, 14, {0, 142, 142, 142, 214}, 227},
};
constexpr uint32_t RNWY_ROW_ATTR = 0x200000;

uint8_t size_of() {
  const uint8_t s = SYS_get_dspl_size();
  // An unknown display size falls back to the first layout, so GEOM is indexed within its bounds.
  return s < SIZES ? s : 0;
}

// Three handlers may own such a page, because the airport page hosts the information views itself.
// Its data can then belong to another view, which is why the magic decides and the handler alone
// does not.
proc_data* data_of(const cdp_page_inst* p) {
  if (!p || !p->data) return nullptr;
  if (!cdp_pg_is(p, cdp_pg_arvl) && !cdp_pg_is(p, cdp_pg_dprt) && !cdp_pg_is(p, cdp_pg_apt_hndlr)) return nullptr;
  auto* d = static_cast<proc_data*>(p->data);
  return d->magic == PROC_MAGIC ? d : nullptr;
}
proc_data* cur_data(cdp_ctx* ctx) { return ctx ? data_of(ctx->cur) : nullptr; }

bool arvl(const proc_data* d) { return d->v.kind == CDP_PROC_ARVL; }

void set_flag(cdp_ctx* ctx, uint8_t fld, uint8_t f) {
  // Does nothing when the page has no flags or fewer fields, so callers can set flags without
  // checking.
  if (ctx && ctx->cur && ctx->cur->fld_flags && fld < ctx->cur->fld_cnt) ctx->cur->fld_flags[fld] = f;
}
uint8_t get_flag(cdp_ctx* ctx, uint8_t fld) {
  return ctx && ctx->cur && ctx->cur->fld_flags && fld < ctx->cur->fld_cnt ? ctx->cur->fld_flags[fld] : FLAG_HIDDEN;
}

// The field of each list: the arrival's transitions are field 4 and runways 5, the
// departure's runways 4 and transitions 5.
uint8_t trans_fld(const proc_data* d) { return arvl(d) ? CDP_PROC_FLD_SECOND : CDP_PROC_FLD_THIRD; }
uint8_t rnwy_fld(const proc_data* d) { return arvl(d) ? CDP_PROC_FLD_THIRD : CDP_PROC_FLD_SECOND; }
uint8_t legs_fld(const proc_data* d) { return d->v.loading ? CDP_PROC_FLD_LEGS_LOAD : CDP_PROC_FLD_LEGS_INFO; }

void trim(char* s) {
  size_t n = strlen(s);
  while (n && (s[n - 1] == ' ' || s[n - 1] == '_')) s[--n] = 0;
}

// Reads at most seven characters of name and strips trailing blanks and underscores, so "ABC1__"
// becomes "ABC1". The caller keeps i below the list's capacity.
void put_name(name_list& l, uint32_t i, const char* name) {
  char t[CDP_PROC_NAME_SIZE] = {};
  snprintf(t, sizeof t, "%.7s", name);
  trim(t);
  snprintf(l.txt[i], CDP_PROC_NAME_SIZE, "%s", t);
  l.ptr[i] = l.txt[i];
}

// Needs a capacity of at least 1, which alloc_list provides. The list then counts one row although
// there is nothing to choose, so tests for "no procedure" must use v.proc_cnt.
void set_none(name_list& l) {
  put_name(l, 0, TXT_NONE);
  l.cnt = 1;
}

// Cleared first, so a failed read leaves an empty name and zero part counts.
bool get_name(const proc_data* d, uint32_t j, adb_proc_name* out) {
  memset(out, 0, sizeof *out);
  return arvl(d) ? adb_apt_get_proc_name(d->v.sel.apt, j, out) : adb_apt_get_dprt_name(d->v.sel.apt, j, out);
}

// Reads part k of the given kind for the selected procedure. sel.proc has to be a valid index by
// now, which fill_procs sees to.
bool get_part(const proc_data* d, uint32_t kind, uint32_t k, adb_trans_rec* out) {
  memset(out, 0, sizeof *out);
  const uint32_t apt = d->v.sel.apt, j = static_cast<uint32_t>(d->v.sel.proc);
  return arvl(d) ? adb_apt_get_proc_trans_name(apt, j, kind, k, out) : adb_apt_get_dprt_trans_name(apt, j, kind, k, out);
}

// The fix of the first (or last) leg of a part, and whether that leg ends at a fix.
uint32_t part_fix(const proc_data* d, uint32_t kind, uint32_t k, bool last, bool* at_fix) {
  if (at_fix) *at_fix = false;
  adb_trans_rec t;
  // A part without legs has no fix, and at_fix stays false.
  if (!get_part(d, kind, k, &t) || t.leg_ofst == ADB_LEG_NO_OFST || t.leg_cnt == 0) return NO_WPT;
  uint32_t ofst = t.leg_ofst;
  uint8_t leg[RTE_LEG_SIZE] = {};
  const uint32_t n = last ? t.leg_cnt : 1;
  for (uint32_t i = 0; i < n; ++i) {
    // The call moves ofst on to the next leg, so reaching the last leg means reading all before
    // it. The loop ends early on an empty leg or when the offset runs out, and leg then holds what
    // was read last.
    adb_appr_get_leg(d->v.sel.apt, &ofst, leg);
    if (leg[RTE_LEG_OFS_TYPE] == RTE_LEG_EMPTY || ofst == ADB_LEG_NO_OFST) break;
  }
  const uint8_t type = leg[RTE_LEG_OFS_TYPE];
  // The excluded types are ARINC 424 legs that end at an altitude, a distance, an intercept or a
  // radial, or run on a heading, so they name no fix to end at. The range test needs the heading
  // types to be numbered without a gap.
  if (at_fix)
    *at_fix = type != RTE_LEG_EMPTY && type != RTE_LEG_CA && type != RTE_LEG_CD && type != RTE_LEG_CI &&
              type != RTE_LEG_CR && !(type >= RTE_LEG_VA && type <= RTE_LEG_VR);
  return adb_rec_get_wpt_id(leg);
}

// Makes a list of one row out of a fix. Without a fix the row is blank.
void fix_entry(name_list& l, uint32_t fix) {
  char id[8] = {};
  if (fix != NO_WPT) adb_wpt_get_ident(fix, id);
  put_name(l, 0, id);
  l.cnt = 1;
}

// A position outside the list goes to the first row, not to the last: with three rows, 5 becomes 0
// and 2 stays 2.
int16_t clamp_pos(int16_t p, uint16_t cnt) { return p < 0 || p >= static_cast<int16_t>(cnt) ? 0 : p; }

// Carries names, counts and chosen rows over to the list fields and the published view. It must
// run after any change to the lists or to sel, or the fields go on showing the former rows.
void sync_picks(proc_data* d) {
  d->flds.list[0].d.cnt = static_cast<int16_t>(d->procs.cnt);
  d->pick[0] = static_cast<uint16_t>(d->v.sel.proc);
  auto& tr = d->flds.list[trans_fld(d) - CDP_PROC_FLD_PROCS].d;
  auto& rw = d->flds.list[rnwy_fld(d) - CDP_PROC_FLD_PROCS].d;
  tr.items = d->trans.ptr;
  tr.cnt = static_cast<int16_t>(d->trans.cnt);
  rw.items = d->rnwys.ptr;
  rw.cnt = static_cast<int16_t>(d->rnwys.cnt);
  d->pick[trans_fld(d) - CDP_PROC_FLD_PROCS] = static_cast<uint16_t>(d->v.sel.trans);
  d->pick[rnwy_fld(d) - CDP_PROC_FLD_PROCS] = static_cast<uint16_t>(d->v.sel.rnwy);
  d->v.trans_cnt = d->trans.cnt;
  d->v.rnwy_cnt = d->rnwys.cnt;
}

// ---- the lists ----

void fill_procs(cdp_ctx* ctx, proc_data* d) {
  const uint32_t apt = d->v.sel.apt;
  uint32_t cnt = !cdp_proc_is_apt(apt) ? 0 : arvl(d) ? adb_apt_get_arvl_cnt(apt) : adb_apt_get_proc_cnt(apt);
  // The names are stored in an array of fixed capacity, so surplus procedures are cut off here.
  if (cnt > d->procs.cap) cnt = d->procs.cap;
  d->v.proc_cnt = static_cast<uint16_t>(cnt);
  if (cnt == 0) {
    set_none(d->procs);
    // The list shows "NONE" and cannot be entered, and LOAD? disappears. The proc_cnt of 0 set
    // above makes the later steps skip their database reads.
    d->v.sel.proc = 0;
    set_flag(ctx, CDP_PROC_FLD_PROCS, FLAG_SHOWN);
    set_flag(ctx, CDP_PROC_FLD_LOAD, FLAG_HIDDEN);
  } else {
    for (uint32_t j = 0; j < cnt; ++j) {
      adb_proc_name n;
      get_name(d, j, &n);
      put_name(d->procs, j, n.name);
    }
    d->procs.cnt = static_cast<uint16_t>(cnt);
    // A remembered or handed-over position may not exist at this airport, so it is brought into
    // range before the parts are read with it.
    d->v.sel.proc = clamp_pos(d->v.sel.proc, d->procs.cnt);
    set_flag(ctx, CDP_PROC_FLD_PROCS, FLAG_SEL);
    if (d->v.loading) set_flag(ctx, CDP_PROC_FLD_LOAD, FLAG_SEL);
  }
  sync_picks(d);
}

// Puts both part lists on "NONE" and resets the part kinds and indexes, so nothing from the
// previous procedure remains in the selection.
void parts_none(cdp_ctx* ctx, proc_data* d) {
  set_none(d->trans);
  set_none(d->rnwys);
  d->v.sel.trans = d->v.sel.rnwy = 0;
  d->v.sel.enrt_kind = d->v.sel.rnwy_kind = CDP_PART_COMMON;
  d->v.sel.enrt_idx = d->v.sel.rnwy_idx = 0;
  set_flag(ctx, trans_fld(d), FLAG_SHOWN);
  set_flag(ctx, rnwy_fld(d), FLAG_SHOWN);
  sync_picks(d);
}

uint16_t names_of(proc_data* d, name_list& l, uint32_t kind, uint32_t cnt) {
  if (cnt > l.cap) cnt = l.cap;
  for (uint32_t k = 0; k < cnt; ++k) {
    adb_trans_rec t;
    get_part(d, kind, k, &t);
    put_name(l, k, t.name);
  }
  l.cnt = static_cast<uint16_t>(cnt);
  return l.cnt;
}

// Turns the chosen rows into the part kind and index that the load call takes. It depends on
// fill_procs having set proc_cnt and a valid sel.proc.
void fill_arvl_parts(cdp_ctx* ctx, proc_data* d) {
  if (d->v.proc_cnt == 0) return parts_none(ctx, d);
  adb_proc_name n;
  get_name(d, static_cast<uint32_t>(d->v.sel.proc), &n);
  cdp_proc_sel& s = d->v.sel;
  const uint8_t enrts = n.seg_cnt[CDP_PART_ENRT], commons = n.seg_cnt[CDP_PART_COMMON], rnwys = n.seg_cnt[CDP_PART_RNWY];
  // Runways first: a transition without its own list names the selected runway's first fix.
  if (rnwys) {
    names_of(d, d->rnwys, CDP_PART_RNWY, rnwys);
    s.rnwy = clamp_pos(s.rnwy, d->rnwys.cnt);
    s.rnwy_kind = CDP_PART_RNWY;
    s.rnwy_idx = static_cast<uint8_t>(s.rnwy);
  } else {
    // Without runway parts the common part stands in, and its name becomes the single runway row.
    adb_trans_rec t;
    get_part(d, CDP_PART_COMMON, 0, &t);
    put_name(d->rnwys, 0, t.name);
    d->rnwys.cnt = 1;
    s.rnwy = 0;
    s.rnwy_kind = CDP_PART_COMMON;
    s.rnwy_idx = 0;
  }
  if (enrts) {
    names_of(d, d->trans, CDP_PART_ENRT, enrts);
    s.trans = clamp_pos(s.trans, d->trans.cnt);
    s.enrt_kind = CDP_PART_ENRT;
    s.enrt_idx = static_cast<uint8_t>(s.trans);
  } else {
    s.trans = 0;
    if (commons) {
      s.enrt_kind = CDP_PART_COMMON;
      s.enrt_idx = 0;
    } else {
      // With neither enroute nor common parts the route starts in the runway part itself. With
      // three runway parts and row 2 chosen, the enroute side also becomes runway part 2, and the
      // row shows that part's first fix.
      s.enrt_kind = CDP_PART_RNWY;
      s.enrt_idx = static_cast<uint8_t>(s.rnwy);
    }
    fix_entry(d->trans, part_fix(d, s.enrt_kind, s.enrt_idx, false, nullptr));
  }
  set_flag(ctx, trans_fld(d), FLAG_SEL);
  set_flag(ctx, rnwy_fld(d), FLAG_SEL);
  sync_picks(d);
}

// Like the arrival's version, but a runway row is not a part index. One database part can stand
// for several runway ends, so each row carries the number of its part, and that number is what
// gets loaded.
void fill_dprt_parts(cdp_ctx* ctx, proc_data* d) {
  if (d->v.proc_cnt == 0) return parts_none(ctx, d);
  adb_proc_name n;
  get_name(d, static_cast<uint32_t>(d->v.sel.proc), &n);
  cdp_proc_sel& s = d->v.sel;
  const uint8_t kind = n.seg_cnt[CDP_PART_RNWY] ? CDP_PART_RNWY : CDP_PART_COMMON;
  const uint32_t parts = n.seg_cnt[kind];
  s.rnwy_kind = kind;
  uint32_t cnt = 0;
  char last[CDP_PROC_NAME_SIZE] = {};
  bool added = false;
  // The bound keeps i below 255, so it fits the byte that is stored as the part number.
  for (uint32_t i = 0; i < parts && i < NONE8; ++i) {
    adb_trans_rec t;
    get_part(d, kind, i, &t);
    char name[CDP_PROC_NAME_SIZE] = {};
    snprintf(name, sizeof name, "%.6s", t.name);
    trim(name);
    memcpy(last, name, sizeof last);
    if (cdp_pg_dprt_rnwy_expand(name, &cnt, d->v.sel.apt, static_cast<uint8_t>(i), d->rnwy_recs)) added = true;
  }
  // No part could be expanded. A single row shows the name of the last part read and refers to
  // part 0, with no runway waypoint.
  if (!added) {
    cnt = 1;
    memset(&d->rnwy_recs[0], 0, sizeof d->rnwy_recs[0]);
    memcpy(d->rnwy_recs[0].ident, last, sizeof d->rnwy_recs[0].ident - 1);
    d->rnwy_recs[0].part = 0;
    d->rnwy_recs[0].wpt = NO_WPT;
  }
  // Sorting moves whole records, so each row keeps its part and waypoint. sel.rnwy is a position
  // in the sorted list and must be clamped and looked up after this step.
  if (cnt > 1) utl_shell_sort(d->rnwy_recs, cnt, sizeof(cdp_dprt_rnwy_rec), cdp_pg_dprt_rnwy_cmp);
  if (cnt > d->rnwys.cap) cnt = d->rnwys.cap;
  for (uint32_t i = 0; i < cnt; ++i) put_name(d->rnwys, i, d->rnwy_recs[i].ident);
  d->rnwys.cnt = static_cast<uint16_t>(cnt);
  s.rnwy = clamp_pos(s.rnwy, d->rnwys.cnt);
  // Say part 0 expands to two ends and part 1 to one. The list then has three rows, and two of
  // them give index 0 here.
  s.rnwy_idx = d->rnwy_recs[s.rnwy].part;
  set_flag(ctx, rnwy_fld(d), FLAG_SEL);
  const uint8_t enrts = n.seg_cnt[CDP_PART_ENRT];
  if (enrts) {
    names_of(d, d->trans, CDP_PART_ENRT, enrts);
    s.trans = clamp_pos(s.trans, d->trans.cnt);
    s.enrt_kind = CDP_PART_ENRT;
    s.enrt_idx = static_cast<uint8_t>(s.trans);
    set_flag(ctx, trans_fld(d), FLAG_SEL);
  } else {
    s.trans = 0;
    if (n.seg_cnt[CDP_PART_COMMON]) {
      s.enrt_kind = CDP_PART_COMMON;
      s.enrt_idx = 0;
    } else {
      s.enrt_kind = CDP_PART_RNWY;
      s.enrt_idx = s.rnwy_idx;
    }
    bool at_fix = false;
    // A departure is left at its last fix, where an arrival is entered at its first. If the last
    // leg does not end at a fix there is no name to show, and the row reads "NONE" and cannot be
    // entered.
    const uint32_t fix = part_fix(d, s.enrt_kind, s.enrt_idx, true, &at_fix);
    if (at_fix && fix != NO_WPT) {
      fix_entry(d->trans, fix);
      set_flag(ctx, trans_fld(d), FLAG_SEL);
    } else {
      set_none(d->trans);
      set_flag(ctx, trans_fld(d), FLAG_SHOWN);
    }
  }
  sync_picks(d);
}

void fill_parts(cdp_ctx* ctx, proc_data* d) {
  if (arvl(d))
    fill_arvl_parts(ctx, d);
  else
    fill_dprt_parts(ctx, d);
}

// ---- preview ----

uint32_t rnwy_wpt(const proc_data* d) {
  return arvl(d) || d->rnwys.cnt == 0 ? NO_WPT : d->rnwy_recs[clamp_pos(d->v.sel.rnwy, d->rnwys.cnt)].wpt;
}

// Loads the selection into route rte and returns 0 on success. The two calls take the parts in
// flying order: enroute then runway for an arrival, runway then enroute for a departure. Swapping
// them would load the wrong parts.
uint32_t load_into(const proc_data* d, uint8_t rte) {
  const cdp_proc_sel& s = d->v.sel;
  if (arvl(d))
    return udb_intf_rte_load_arvl(rte, s.apt, static_cast<uint8_t>(s.proc), s.enrt_kind, s.enrt_idx, s.rnwy_kind,
                                  s.rnwy_idx);
  return udb_intf_rte_load_dprt(rte, s.apt, static_cast<uint8_t>(s.proc), s.rnwy_kind, s.rnwy_idx, s.enrt_kind,
                                s.enrt_idx, rnwy_wpt(d));
}

// Describes the selection to the map. The parts are again in flying order, so part[0] and part[1]
// are the enroute side of an arrival but the runway side of a departure.
void prvw_rec(proc_data* d) {
  cdp_proc_prvw& r = d->v.prvw;
  const cdp_proc_sel& s = d->v.sel;
  memset(&r, 0, sizeof r);
  r.kind = d->v.kind;
  r.apt = s.apt;
  r.rnwy = arvl(d) ? 0 : NO_WPT;
  // With no procedure, the record carries just the kind, the airport and the runway default set
  // above.
  if (d->v.proc_cnt == 0) return;
  r.trans_pos = static_cast<uint8_t>(s.trans);
  r.proc = static_cast<uint8_t>(s.proc);
  if (arvl(d)) {
    r.part[0] = s.enrt_kind;
    r.part[1] = s.enrt_kind == CDP_PART_RNWY ? static_cast<uint8_t>(s.rnwy) : s.enrt_idx;
    r.part[2] = s.rnwy_kind;
    r.part[3] = static_cast<uint8_t>(s.rnwy);
  } else {
    r.part[0] = s.rnwy_kind;
    r.part[1] = s.rnwy_idx;
    r.part[2] = s.enrt_kind;
    r.part[3] = s.enrt_kind == CDP_PART_RNWY ? s.rnwy_idx : s.enrt_idx;
    r.rnwy = rnwy_wpt(d);
  }
}

// Loads the selection into the preview route, reads the leg rows back from it and passes the
// record to the map. It uses the part kinds and indexes, so the parts must be filled first. The
// small layout has neither legs nor map and skips both.
void prvw(cdp_ctx* ctx, proc_data* d) {
  const uint8_t lf = legs_fld(d);
  if (d->v.proc_cnt == 0) {
    d->legs.cnt = 0;
    if (!d->v.small) set_flag(ctx, lf, FLAG_SHOWN);
  } else if (!d->v.small) {
    // Cleared first, so that a refused load does not leave the previous procedure's legs in the
    // preview route.
    udb_intf_rte_clr(CDP_APPR_PRVW_RTE);
    const uint32_t r = load_into(d, CDP_APPR_PRVW_RTE);
    // The departure's rows are filled whatever the result; a failed load keeps the list hidden.
    if (r == 0 || !arvl(d))
      cdp_fpl_fill_rows(CDP_APPR_PRVW_RTE, 1, &d->legs);
    else
      d->legs.cnt = 0;
    set_flag(ctx, lf, r == 0 ? FLAG_SEL : FLAG_HIDDEN);
  }
  // Both leg lists show the same rows, so both states get the count.
  cdp_proc_count_legs(d->legs_st, 2, d->legs.cnt);
  d->v.leg_cnt = d->legs.cnt;
  prvw_rec(d);
  if (!d->v.small) cdp_fld_map_set_proc(&d->map, reinterpret_cast<const uint8_t*>(&d->v.prvw));
  // Without legs, a selection beyond field 2 returns to the identifier. CDP_FLD_NONE is left
  // alone, since it means that no field is selected.
  if (d->legs.cnt == 0 && ctx->cur->fld_sel != CDP_FLD_NONE && ctx->cur->fld_sel > 2) ctx->cur->fld_sel = 0;
}

// The order matters. The parts need a valid procedure, and the preview needs the part indexes.
void rebuild(cdp_ctx* ctx, proc_data* d) {
  fill_procs(ctx, d);
  fill_parts(ctx, d);
  prvw(ctx, d);
}

// Stores the rows for the next opening. The arrival's bytes are procedure, runway, transition and
// the departure's are transition, runway, procedure; open_page reads them back in the same two
// orders.
void remember(const proc_data* d) {
  const cdp_proc_sel& s = d->v.sel;
  if (arvl(d)) {
    uint8_t* r = cdp_apt_grp_state.star_sel;
    r[0] = static_cast<uint8_t>(s.proc);
    r[1] = static_cast<uint8_t>(s.rnwy);
    r[2] = static_cast<uint8_t>(s.trans);
  } else {
    uint8_t* r = cdp_apt_grp_state.dp_sel;
    r[0] = static_cast<uint8_t>(s.trans);
    r[1] = static_cast<uint8_t>(s.rnwy);
    r[2] = static_cast<uint8_t>(s.proc);
  }
}

// Returns a reference, so callers can assign to the flag of the page's own kind.
uint8_t& chgd(const proc_data* d) { return arvl(d) ? star_chgd : dp_chgd; }

// From an airport field to the first list with a choice, else on to LOAD?.
void ent_advance(cdp_ctx* ctx, proc_data* d, uint8_t from) {
  if (d->v.proc_cnt == 0) return;
  // Row counts in field order, so index i belongs to field CDP_PROC_FLD_PROCS + i on both pages.
  const uint16_t cnts[3] = {d->procs.cnt, arvl(d) ? d->trans.cnt : d->rnwys.cnt, arvl(d) ? d->rnwys.cnt : d->trans.cnt};
  // Leaving an airport field starts at the procedure list, and leaving a list starts at the one
  // after it. Lists with a single row are skipped. From the procedures with one transition and
  // three runways, an arrival goes straight to the runways.
  uint8_t start = from < CDP_PROC_FLD_PROCS ? 0 : static_cast<uint8_t>(from - CDP_PROC_FLD_PROCS + 1);
  for (uint8_t i = start; i < 3; ++i)
    if (cnts[i] > 1) {
      cdp_proc_select_fld(ctx, static_cast<uint8_t>(CDP_PROC_FLD_PROCS + i));
      cdp_proc_queue_crsr_move(ctx, false);
      return;
    }
  cdp_proc_select_fld(ctx, CDP_PROC_FLD_LOAD);
}

void load(cdp_ctx* ctx, proc_data* d) {
  if (d->v.proc_cnt == 0) return;
  // Derives the part kinds and indexes from the rows once more, so the load uses what is selected
  // now.
  fill_parts(ctx, d);
  const uint8_t tgt = d->v.target;
  const uint32_t r = load_into(d, tgt);
  if (r != 0) UTL_rpt_err(SRC, __LINE__, static_cast<int32_t>(r), "procedure load refused");
  // The rows are remembered if cdp_proc_loaded accepts the result. The change to the flight plan
  // page below happens in either case.
  if (cdp_proc_loaded(ctx, r, tgt, d->v.sel.apt)) remember(d);
  // In the small layout the departure page goes to the active flight plan whatever the target.
  cdp_proc_goto_fpl(ctx, d->v.small, tgt == 0 || (d->v.small && !arvl(d)));
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

bool closing_rule(cdp_ctx* ctx, proc_data* d) { return cdp_proc_closing_rule(ctx, d->v.loading, d->v.small); }

// ---- layout ----

uint8_t leg_row_fill(cdp_ctx* ctx, void* item, int32_t r) {
  const proc_data* d = cur_data(ctx);
  return cdp_proc_fill_leg_row(ctx, item, r, d ? &d->legs : nullptr, d ? d->v.sel.apt : NO_WPT);
}

// Fills all descriptors for one layout. It reads v.small, v.loading, v.kind and size and the
// procedure list's pointer array, so those have to be set before.
void build(proc_data* d, const size_geom& g) {
  const uint32_t c = g.code;
  cdp_proc_build_leg_row(&d->members, &d->item, c, g.cell_x, g.cell_y, g.legs_w);
  auto& f = d->flds;
  cdp_fld_list_desc ld = cdp_proc_leg_list(&d->item, leg_row_fill, g.row_h);
  // Index of the runway list among the three, 2 on an arrival and 1 on a departure. That list gets
  // the extra attribute.
  const uint8_t rl = static_cast<uint8_t>(rnwy_fld(d) - CDP_PROC_FLD_PROCS);
  if (d->v.small) {
    f.ident = {{95, 0x1026, 40, 4, 0x201, {}}, pos_of(7, 40)};
    f.name = {{95, 0x1026, 190, 19, 0x253, {}}, pos_of(106, 40)};
    f.city = {{95, 0x1026, 250, 25, 0x221, {}}, pos_of(7, 69)};
    const int16_t ys[3] = {98, 127, 156};
    for (uint32_t i = 0; i < 3; ++i)
      f.list[i] = {{66, 0x1026 | (i == rl ? RNWY_ROW_ATTR : 0), 0, 0, 150, 1, 0, nullptr, 0}, pos_of(124, ys[i])};
    ld.rows = 1;
    f.legs_info = {ld, pos_of(305, 221)};
    f.legs_load = {ld, pos_of(305, 221)};
    f.load = {{86, 0x1026, 52, {}}, pos_of(298, 185)};
  } else {
    f.ident = {{95, c, g.id_w, 4, 0x201, {}}, pos_of(g.col, g.apt_y[0])};
    f.name = {{95, c, g.line_w, 25, 0x221, {}}, pos_of(g.col, g.apt_y[1])};
    f.city = {{95, c, g.line_w, 25, 0x241, {}}, pos_of(g.col, g.apt_y[2])};
    for (uint32_t i = 0; i < 3; ++i)
      f.list[i] = {{66, c | (i == rl ? RNWY_ROW_ATTR : 0), 0, 0, g.list_w, 1, 0, nullptr, 0}, pos_of(g.col, g.list_y[i])};
    // Each record takes a copy of ld, so the row count can be changed between the two lists.
    ld.rows = static_cast<uint16_t>(g.rows_info);
    f.legs_info = {ld, pos_of(g.col, g.legs_y)};
    ld.rows = static_cast<uint16_t>(g.rows_load);
    f.legs_load = {ld, pos_of(g.col, g.legs_y)};
    f.load = {{86, c, 52, {}}, pos_of(g.load_x, g.load_y)};
  }
  // The procedure list keeps its array for the life of the page and is linked once. The other two
  // lists are linked in sync_picks.
  f.list[0].d.items = d->procs.ptr;
  f.end = END;
  d->frame.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  d->frame.box[0] = {{88, uint16_t(g.box_w), uint16_t(g.box_h0), 0x082F, {}, 0x080F, 18, {}}, pos_of(g.box_x, g.box_y0)};
  for (uint32_t i = 0; i < 3; ++i)
    d->frame.box[i + 1] = {{88, uint16_t(g.box_w), uint16_t(g.box_h), 0x082F, {}, 0x080F, 18, {}},
                           pos_of(g.box_x, g.box_y[i])};
  d->frame.seq = {{88, uint16_t(g.box_w), uint16_t(d->v.loading ? g.seq_h_load : g.seq_h_info), 0x082F, {}, 0x080F, 18, {}},
                  pos_of(g.box_x, g.seq_y)};
  // The frame lies one pixel outside the map on each side: it starts at -1 and is two wider and
  // higher, so a map of 588 gets a frame of 590.
  d->frame.map_frame = {{76, int16_t(g.map_w + 2), uint16_t(g.map_h + 2), 0x4000 | 14, {}}, pos_of(-1, -1)};
  d->frame.end = END;
  d->live.smbl = {{96, 1, {}}, d->size ? pos_of(600, 26) : pos_of(712, 35)};
  d->live.use = {{94, c, 0, {}}, d->size ? pos_of(645, 45) : pos_of(762, 54)};
  d->live.map = {{67, g.map_w, g.map_h, 0, 0, {}}, pos_of(0, 0)};
  d->live.end = END;
  d->btns = {{{76, g.bbox_w, uint16_t(g.bbox_h), 0x4000 | 14, {}}, pos_of(g.bbox_x, g.bbox_y)}, END};
  const int16_t dx = d->size ? -1 : 0;
  d->sframe.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  d->sframe.title = {{84, 0x8826, 0, 19}, pos_of(153, 15)};
  const int16_t ly[3] = {18, 76, 163};
  for (uint32_t i = 0; i < 3; ++i) d->sframe.line[i] = {{65, 0x128, 0, 0xF, {}}, pos_of(5, ly[i])};
  const int16_t lyy[3] = {98, 127, 156};
  for (uint32_t i = 0; i < 3; ++i) d->sframe.lbl[i] = {{84, 0x1026, 0, 10}, pos_of(7 + dx, lyy[i])};
  d->sframe.end = END;
}

void draw_live(cdp_ctx* ctx, proc_data* d) {
  // A loading page shows nothing before its hand-over, the map's notifications included.
  if (d->v.small || (d->v.loading && !d->v.handed)) return;
  // One state per record of live_list: the airport for the symbol and for the use text, then the
  // map state.
  void* st[16] = {&d->v.sel.apt, &d->v.sel.apt, &d->map};
  cdp_fld_draw_all(ctx, ctx->msg, &d->live, st, nullptr, CDP_FLD_NONE);
  // The use text's box reaches past the AIRPORT box's right edge.
  cdp_proc_draw_box_edge(ctx, &d->frame.box[0].d, d->frame.box[0].pos, &d->box_txt[0]);
}

void draw_frame(cdp_ctx* ctx, proc_data* d) {
  if (d->v.small) {
    static const char* const A[3] = {"ARRIVAL", "TRANSITION", "RUNWAY"};
    static const char* const D[3] = {"DEPARTURE", "RUNWAY", "TRANSITION"};
    const char* const* l = arvl(d) ? A : D;
    // The states follow small_frame: the fill, the title, three lines without a state, then the
    // labels from index 5.
    void* st[16] = {nullptr, const_cast<char*>(arvl(d) ? "SELECT ARRIVAL" : "SELECT DEPARTURE"), nullptr, nullptr, nullptr};
    for (uint32_t i = 0; i < 3; ++i) st[5 + i] = const_cast<char*>(l[i]);
    cdp_fld_draw_all(ctx, ctx->msg, &d->sframe, st, nullptr, CDP_FLD_NONE);
    return;
  }
  void* st[16] = {nullptr, &d->box_txt[0], &d->box_txt[1], &d->box_txt[2], &d->box_txt[3], &d->box_txt[4], nullptr};
  cdp_fld_draw_all(ctx, ctx->msg, &d->frame, st, nullptr, CDP_FLD_NONE);
  if (d->v.loading) {
    void* bs[16] = {nullptr};
    cdp_fld_draw_all(ctx, ctx->msg, &d->btns, bs, nullptr, CDP_FLD_NONE);
  }
}

// ---- menu and softkeys ----

void menu_flags(proc_data* d) {
  uint8_t* f = d->menu_flags;
  memset(f, FLAG_SEL, CDP_PROC_MENU);
  if (d->v.loading) f[MENU_INFO] = f[MENU_WX] = FLAG_HIDDEN;
  // The small layout drops the whole run of indexes 3 to 8, from the information view to the
  // charts.
  if (d->v.small)
    for (uint8_t i = MENU_INFO; i <= MENU_CHRT; ++i) f[i] = FLAG_HIDDEN;
  if (!d->v.stacked) f[MENU_BACK] = FLAG_HIDDEN;
  f[MENU_NOTAM] = f[MENU_CHRT] = FLAG_HIDDEN;
  if (iop_get_wyk12_dest_mask() == 0) f[MENU_WX] = FLAG_HIDDEN;
  if (d->v.proc_cnt == 0) f[MENU_LOAD] = FLAG_SHOWN;
  if (adb_wpt_get_cls(cdp_apt_get_dflt_apt()) != ADB_CLS_APT) f[MENU_DEST] = FLAG_SHOWN;
}

// Sizes a list by the maximum stored in the database header, or by fixed when that is given. A
// header value of 0 becomes 1, because even an empty list needs a row for "NONE". False if either
// allocation failed.
bool alloc_list(cdp_ctx* ctx, name_list& l, uint8_t hdr_byte, uint16_t fixed = 0) {
  const uint8_t v = fixed ? 0 : adb_hdr_get_info_byte(hdr_byte);
  l.cap = fixed ? fixed : static_cast<uint16_t>(v ? v : 1);
  l.cnt = 0;
  l.txt = static_cast<char (*)[CDP_PROC_NAME_SIZE]>(cdp_mem_alloc(ctx, l.cap * CDP_PROC_NAME_SIZE));
  l.ptr = static_cast<const char**>(cdp_mem_alloc_for_ptrs(ctx, l.cap * sizeof(char*)));
  return l.txt && l.ptr;
}

// Sets up a page of either kind. Mode and layout come first since build reads them, then the lists
// whose pointers build stores, then fields and remembered rows, and last the rebuild that fills
// everything from them.
void open_page(cdp_ctx* ctx, uint8_t kind, uint8_t loading) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<proc_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(proc_data), CDP_PROC_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->magic = PROC_MAGIC;
  d->v.kind = kind;
  d->v.loading = loading ? 1 : 0;
  d->v.stacked = p->below ? 1 : 0;
  // NONE8 marks that no procedure was handed over, so list_choice has no given rows to return to.
  d->v.given_proc = d->v.given_trans = d->v.given_rnwy = NONE8;
  const bool a = kind == CDP_PROC_ARVL;
  cdp_page_list_set_title(p, TXT_WPT, a ? (loading ? "ARRIVAL LOADING" : "ARRIVAL INFORMATION")
                                        : (loading ? "DEPARTURE LOADING" : "DEPARTURE INFORMATION"));
  if (loading) p->app_a[CDP_PAGE_SEL_NTFY] = 1;
  d->v.small = cdp_apt_small_wnd() ? 1 : 0;
  d->size = size_of();
  const size_geom& g = GEOM[d->size];
  memcpy(d->menu_txt, a ? ARVL_MENU : DPRT_MENU, sizeof d->menu_txt);
  d->menu = {d->menu_txt, 0, d->menu_flags, CDP_PROC_MENU, {0, 0}};
  p->menu_def = &d->menu;
  cdp_proc_set_wnd(ctx, d->v.small, g.x, g.y, g.w, g.h);
  const bool ok = a ? alloc_list(ctx, d->procs, HDR_ARVLS) && alloc_list(ctx, d->trans, HDR_ARVL_TRANS) &&
                          alloc_list(ctx, d->rnwys, HDR_ARVL_RNWYS)
                    : alloc_list(ctx, d->procs, HDR_DPRTS) && alloc_list(ctx, d->trans, HDR_DPRT_TRANS) &&
                          alloc_list(ctx, d->rnwys, 0, CDP_DPRT_RNWY_MAX);
  if (!ok) {
    UTL_rpt_err(SRC, __LINE__, 0, "no room for the procedure lists");
    return;
  }
  build(d, g);
  // AIRPORT, the procedure kind, TRANSITION and RUNWAY in the page's order, SEQUENCE.
  const uint16_t boxes[5] = {TXT_APT, a ? TXT_ARVL : TXT_DPRT, a ? TXT_TRANS : TXT_RNWY, a ? TXT_RNWY : TXT_TRANS,
                             TXT_SEQ};
  memcpy(d->box_txt, boxes, sizeof d->box_txt);
  d->load_txt = TXT_LOAD;
  cdp_fld_utl_reg_flds(p, &d->flds);
  // State pointers in the order of page_flds. The three airport fields share one id, so entering
  // any of them changes what all three show. The array must be kept in step with the record order.
  void* st[CDP_PROC_FLDS] = {&d->v.sel.apt, &d->v.sel.apt, &d->v.sel.apt, &d->pick[0], &d->pick[1],
                             &d->pick[2],   &d->legs_st[0], &d->legs_st[1], &d->load_txt};
  memcpy(d->fld_states, st, sizeof st);
  for (uint32_t i = 0; i < CDP_PROC_FLDS && i < p->fld_cnt; ++i) p->fld_state[i] = d->fld_states[i];
  p->fld_sel = loading ? uint8_t{CDP_PROC_FLD_IDENT} : uint8_t{CDP_FLD_NONE};
  // Just one of the two leg lists belongs to the current mode, so the other is hidden.
  set_flag(ctx, d->v.loading ? CDP_PROC_FLD_LEGS_INFO : CDP_PROC_FLD_LEGS_LOAD, FLAG_HIDDEN);
  if (d->v.small) {
    set_flag(ctx, CDP_PROC_FLD_LEGS_INFO, FLAG_HIDDEN);
    set_flag(ctx, CDP_PROC_FLD_LEGS_LOAD, FLAG_HIDDEN);
  }
  // Hidden at first. fill_procs shows LOAD? in loading mode once the airport has procedures.
  set_flag(ctx, CDP_PROC_FLD_LOAD, FLAG_HIDDEN);
  d->v.sel.apt = cdp_proc_open_apt(!d->v.small);
  // The byte orders are those written by remember. The positions may not fit this airport, and
  // rebuild brings them into range.
  const uint8_t* rs = a ? cdp_apt_grp_state.star_sel : cdp_apt_grp_state.dp_sel;
  d->v.sel.proc = a ? rs[0] : rs[2];
  d->v.sel.rnwy = rs[1];
  d->v.sel.trans = a ? rs[2] : rs[0];
  for (auto& s : d->legs_st) s = {nullptr, 0, &d->row, 0, 0};
  if (!d->v.small) {
    cdp_proc_prvw r{};
    r.kind = kind;
    r.apt = d->v.sel.apt;
    r.rnwy = NO_WPT;
    // Starts the map with a record that names just the airport. The rebuild below replaces it with
    // the selected procedure.
    cdp_fld_map_init_proc(&d->map, reinterpret_cast<const uint8_t*>(&r));
  }
  // The published view lends the page's own arrays. Arrivals have no runway records, so that
  // pointer is null for them.
  d->v.procs = d->procs.ptr;
  d->v.trans = d->trans.ptr;
  d->v.rnwys = d->rnwys.ptr;
  d->v.rnwy_recs = a ? nullptr : d->rnwy_recs;
  d->v.menu_flags = d->menu_flags;
  d->full_redraw = 1;
  cdp_proc_skeys(ctx, a ? CDP_PROC_SKEY_STAR : CDP_PROC_SKEY_DP, false, d->v.stacked);
  rebuild(ctx, d);
  menu_flags(d);
  cdp_proc_open_done(ctx, &d->live.map, d->v.small ? nullptr : &d->map);
}

// ---- messages ----

void proc_load(cdp_ctx* ctx, proc_data* d) {
  cdp_proc_load_msg m;
  memcpy(&m, ctx->msg, sizeof m);
  d->v.loading = 1;
  cdp_proc_enter_loading(ctx, CDP_PROC_FLD_LEGS_INFO, CDP_PROC_FLD_LEGS_LOAD, d->v.small);
  // A waypoint that is not an airport is treated like no airport, which leaves the lists on "NONE"
  // and the selection on the identifier.
  if (m.apt != NO_WPT && !cdp_proc_is_apt(m.apt)) {
    UTL_rpt_err(SRC, __LINE__, 0, "procedure hand-over without an airport");
    m.apt = NO_WPT;
  }
  d->v.sel.apt = m.apt;
  d->v.sel.proc = d->v.sel.trans = d->v.sel.rnwy = 0;
  d->v.given_proc = d->v.given_trans = d->v.given_rnwy = NONE8;
  fill_procs(ctx, d);
  // fill_procs has to run before this test, since it sets the count that the given procedure is
  // checked against.
  if (m.apt == NO_WPT || m.proc == NONE8 || m.proc >= d->v.proc_cnt) {
    fill_parts(ctx, d);
    ctx->cur->fld_sel = CDP_PROC_FLD_IDENT;
  } else {
    d->v.sel.proc = m.proc;
    d->v.sel.trans = m.trans;
    d->v.sel.rnwy = m.rwy;
    // The runway end is given by its waypoint, but the selection needs a row. The first fill
    // builds the sorted records to search, and the fill after the loop turns the row found into
    // its part number.
    if (!arvl(d) && m.word != NO_WPT) {
      fill_parts(ctx, d);
      for (uint16_t i = 0; i < d->rnwys.cnt; ++i)
        if (d->rnwy_recs[i].wpt == m.word) d->v.sel.rnwy = static_cast<int16_t>(i);
    }
    fill_parts(ctx, d);
    d->v.given_proc = m.proc;
    // Taken after the parts were filled, so the given rows are already within range.
    d->v.given_trans = static_cast<uint8_t>(d->v.sel.trans);
    d->v.given_rnwy = static_cast<uint8_t>(d->v.sel.rnwy);
    // Field 2 is the last airport field, so the advance starts at the procedure list.
    ctx->cur->fld_sel = 2;
    ent_advance(ctx, d, 2);
    if (ctx->cur->fld_sel == CDP_FLD_NONE) ctx->cur->fld_sel = CDP_PROC_FLD_IDENT;
  }
  prvw(ctx, d);
  d->v.handed = 1;
  d->full_redraw = 1;
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void proc_fpl(cdp_ctx* ctx, proc_data* d) {
  // The first data byte is the number of the route that LOAD? writes to.
  d->v.target = ctx->msg->data[0];
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Rows of the former airport mean nothing at the new one, so selection and given rows are dropped
// before the lists are filled again.
void apt_changed(cdp_ctx* ctx, proc_data* d, uint16_t op) {
  if (!cdp_proc_apt_event(ctx, op, d->v.sel.apt, d->v.loading, d->v.small)) return;
  d->v.sel.proc = d->v.sel.trans = d->v.sel.rnwy = 0;
  d->v.given_proc = d->v.given_trans = d->v.given_rnwy = NONE8;
  rebuild(ctx, d);
  // Set for a completed entry, including one that needed a choice between duplicates, and cleared
  // for the other two events.
  chgd(d) = op == CDP_WPT_EV_ENTERED || op == OP_DUP_WPT_DONE ? 1 : 0;
  cdp_proc_post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void hand_over(cdp_ctx* ctx, proc_data* d) {
  cdp_apt_hand_over_msg m;
  memcpy(&m, ctx->msg, sizeof m);
  // Set before the check, so a refused message is consumed too.
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (!cdp_proc_is_apt(m.apt)) {
    UTL_rpt_err(SRC, __LINE__, 0, "airport hand-over without an airport");
    return;
  }
  // The same airport keeps its selected rows. A different one starts at the first rows.
  if (m.apt != d->v.sel.apt) d->v.sel.proc = d->v.sel.trans = d->v.sel.rnwy = 0;
  d->v.sel.apt = m.apt;
  ctx->cur->fld_sel = CDP_FLD_NONE;
  ctx->cur->crsr = CDP_APT_CRSR_OFF;
  rebuild(ctx, d);
  cdp_proc_post_updt(ctx);
}

// The list a field shows: 0 procedures, 1 transitions, 2 runways; -1 none.
int list_of(const proc_data* d, uint8_t fld) {
  if (fld == CDP_PROC_FLD_PROCS) return 0;
  if (fld == trans_fld(d)) return 1;
  if (fld == rnwy_fld(d)) return 2;
  return -1;
}

// Follows the bar while a list is open, so legs and map preview the row under it. It changes the
// selection for good unless list_cancel restores it. Nothing is remembered and the changed flag
// stays as it is.
void hilite(cdp_ctx* ctx, proc_data* d) {
  if (d->v.small) return;
  uint16_t row = 0;
  memcpy(&row, ctx->msg->data, sizeof row);
  const int l = list_of(d, ctx->cur->fld_sel);
  if (l < 0) return;
  if (l == 0) {
    d->v.sel.proc = static_cast<int16_t>(row < d->v.proc_cnt ? row : 0);
    // Another procedure has other parts, so both start at their first row. Rows of the part lists
    // are stored unchecked, as fill_parts clamps them.
    d->v.sel.trans = d->v.sel.rnwy = 0;
  } else if (l == 1) {
    d->v.sel.trans = static_cast<int16_t>(row);
  } else {
    d->v.sel.rnwy = static_cast<int16_t>(row);
  }
  fill_parts(ctx, d);
  prvw(ctx, d);
  cdp_proc_post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void list_cancel(cdp_ctx* ctx, proc_data* d) {
  if (list_of(d, ctx->cur->fld_sel) < 0) return;
  // Undoes what the moving bar changed. The lists have to be rebuilt, because another procedure's
  // parts may be showing.
  d->v.sel = d->saved;
  rebuild(ctx, d);
  cdp_proc_post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void list_choice(cdp_ctx* ctx, proc_data* d) {
  // Kept from before the field code runs, because handling the message may change the page's
  // selected field.
  const uint8_t f = ctx->cur->fld_sel;
  const int l = list_of(d, f);
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
  if (l < 0) return;
  // The field code has written the chosen row here, so this must be read after it has handled the
  // message.
  const uint16_t v = d->pick[f - CDP_PROC_FLD_PROCS];
  cdp_proc_sel& s = d->v.sel;
  if (l == 0) {
    s.proc = static_cast<int16_t>(v < d->v.proc_cnt ? v : 0);
    // Returning to the handed-over procedure brings back its transition and runway. If procedure 4
    // came with transition 2 and runway 1, choosing 6 gives 0 and 0, and choosing 4 again gives 2
    // and 1.
    const bool given = d->v.loading && s.proc == d->v.given_proc;
    s.trans = given ? d->v.given_trans : 0;
    s.rnwy = given ? d->v.given_rnwy : 0;
  } else if (l == 1) {
    s.trans = static_cast<int16_t>(v);
  } else {
    s.rnwy = static_cast<int16_t>(v);
  }
  fill_parts(ctx, d);
  // In information mode each choice is remembered at once. In loading mode that waits until the
  // load has been accepted.
  if (!d->v.loading) remember(d);
  prvw(ctx, d);
  chgd(d) = 1;
  if (d->v.loading) ent_advance(ctx, d, f);
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void keys(cdp_ctx* ctx, proc_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  const bool crsr_on = p->crsr == CDP_APT_CRSR_OFF;
  const uint8_t f = p->fld_sel;
  // Refreshed before the key goes any further, so the menu opens with flags that match the present
  // lists and default airport.
  if (code == KEY_MENU) menu_flags(d);
  if (cdp_proc_key_closes(ctx, code, d->v.stacked, d->v.small)) return;
  if (code == KEY_INNER) {
    // This key can open a list. The selection is saved before the field code sees it, as the
    // moving bar changes the selection from then on.
    if (list_of(d, f) >= 0)
      d->saved = d->v.sel;
    else if (d->v.stacked && crsr_on && f == CDP_FLD_NONE)
      return cdp_proc_close_page(ctx);
  }
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  const bool taken = ctx->dspch_state != CDP_DSPCH_DELIVER;
  // The field is judged by f, the selection before the field code ran. ENT on LOAD? loads, and on
  // any field up to the third list it moves on to the next choice.
  if (code == KEY_ENT && d->v.loading) {
    if (f == CDP_PROC_FLD_LOAD)
      load(ctx, d);
    else if (f <= CDP_PROC_FLD_THIRD)
      ent_advance(ctx, d, f);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  cdp_proc_key_rest(ctx, code, taken, d->v.sel.apt, &d->live.map, d->v.small ? nullptr : &d->map);
}

void switch_view(cdp_ctx* ctx, proc_data* d, uint8_t view, uint8_t tab) {
  cdp_proc_switch_view(ctx, d->v.sel.apt, view, tab);
}

// Replaces this page by the loading page of another procedure kind and tells it the same target
// route. The message is filled in before the page change, so the old page's data is not read after
// it.
void open_loading(cdp_ctx* ctx, proc_data* d, uint8_t row) {
  cdp_proc_fpl_msg f = {CDP_OP_PROC_FPL, 0, 0, d->v.target, {}};
  const char* title = row == ROW_APR ? "APPROACH" : row == ROW_DP ? "DEPARTURE" : "ARRIVAL";
  cdp_apt_grp_state.stk_view = row == ROW_APR ? CDP_APT_VIEW_APR : row == ROW_DP ? CDP_APT_VIEW_DP : CDP_APT_VIEW_STAR;
  if (row == ROW_APR)
    cdp_fpl_appr_msg(ctx, d->v.target);
  else if (row == ROW_DP)
    cdp_fpl_dprt_msg(ctx, d->v.target);
  else
    cdp_fpl_arvl_msg(ctx, d->v.target);
  cdp_main_goto_page(ctx, MOVE_REPLACE, cdp_page_hndlr_by_title(title), 0);
  cdp_main_send_msg(ctx, &f, sizeof f);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void skey(cdp_ctx* ctx, proc_data* d) {
  const uint8_t row = ctx->msg->data[0];
  if (cdp_proc_skey_refused(ctx, row)) return;
  const uint8_t own = arvl(d) ? ROW_STAR : ROW_DP;
  switch (row) {
    case ROW_CHRT: return switch_view(ctx, d, CDP_APT_VIEW_CHRT, arvl(d) ? CDP_APT_TAB_STAR : CDP_APT_TAB_DP);
    case ROW_INFO: return switch_view(ctx, d, CDP_APT_VIEW_INFO, 0);
    case ROW_WX: return switch_view(ctx, d, CDP_APT_VIEW_WX, 0);
    case ROW_DP:
    case ROW_STAR:
    case ROW_APR:
      // The softkey of the page's own kind changes nothing but still counts as handled.
      if (row == own) break;
      // A loading page is replaced by another loading page, while an information page just
      // switches its view.
      if (d->v.loading) return open_loading(ctx, d, row);
      return switch_view(ctx, d, row == ROW_APR ? CDP_APT_VIEW_APR : row == ROW_DP ? CDP_APT_VIEW_DP : CDP_APT_VIEW_STAR,
                         0);
    case ROW_NOTAM: cdp_apt_notam_rqst(ctx, d->v.sel.apt); break;
    case ROW_BACK:
      if (d->v.stacked) return cdp_proc_close_page(ctx);
      break;
    default: return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void menu(cdp_ctx* ctx, proc_data* d) {
  uint16_t item = 0xFFFF;
  memcpy(&item, ctx->msg->data, sizeof item);
  // A hidden or greyed item is turned into an invalid number. It then falls to the default case
  // and does nothing but request an update.
  if (item < CDP_PROC_MENU && d->menu_flags[item] != FLAG_SEL) item = 0xFFFF;
  const uint8_t other = arvl(d) ? ROW_DP : ROW_STAR;
  // Maps the menu items to softkey rows. The zeros are the first three items, which have cases of
  // their own.
  const uint8_t rows[CDP_PROC_MENU] = {0, 0, 0, ROW_INFO, other, ROW_APR, ROW_WX, ROW_NOTAM, ROW_CHRT, ROW_BACK};
  switch (item) {
    case MENU_LOAD: load(ctx, d); return;
    case MENU_DPRT:
    case MENU_DEST: {
      const uint32_t apt = cdp_proc_menu_apt(item == MENU_DPRT, d->v.loading);
      if (apt == NO_WPT) break;
      d->v.sel.apt = apt;
      d->v.sel.proc = d->v.sel.trans = d->v.sel.rnwy = 0;
      rebuild(ctx, d);
      chgd(d) = 1;
      break;
    }
    default:
      if (item < CDP_PROC_MENU && rows[item]) {
        // The softkey row is written into the message so that skey handles it with the same checks
        // as a real press.
        ctx->msg->data[0] = rows[item];
        return skey(ctx, d);
      }
      break;
  }
  cdp_proc_post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Runs when the page comes back on top. Either it takes another airport and starts at the first
// rows, or it keeps its selection and loads the preview again.
void uncover(cdp_ctx* ctx, proc_data* d) {
  uint32_t slot = NO_WPT;
  if (!cdp_proc_uncover_takes(ctx, d->v.loading, d->v.stacked, d->v.sel.apt, &slot)) {
    prvw(ctx, d);
  } else {
    d->v.sel.apt = slot;
    d->v.sel.proc = d->v.sel.trans = d->v.sel.rnwy = 0;
    rebuild(ctx, d);
    ctx->cur->fld_sel = CDP_FLD_NONE;
  }
  d->full_redraw = 1;
  if (d->v.loading) cdp_skey_set_state(ctx, ROW_CHRT, 2);
  draw_live(ctx, d);
  if (!d->v.small) cdp_skey_sync_map(ctx, d->map.view_id);
  ctx->dspch_state = CDP_DSPCH_DELIVER;
}

void update(cdp_ctx* ctx, proc_data* d) {
  // Brings LOAD? back if something hid it while there is still a procedure to load.
  if (d->v.loading && d->v.proc_cnt && get_flag(ctx, CDP_PROC_FLD_LOAD) == FLAG_HIDDEN)
    set_flag(ctx, CDP_PROC_FLD_LOAD, FLAG_SEL);
  if (cdp_proc_update_waits(ctx, d->v.loading, d->v.handed)) return;
  // The order is background first, then symbol, use text and map, then the fields, so that the
  // frame does not paint over them.
  if (cdp_proc_take_redraw(ctx, &d->full_redraw, d->v.loading)) draw_frame(ctx, d);
  draw_live(ctx, d);
  cdp_proc_draw_flds(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void body(cdp_ctx* ctx, uint8_t kind) {
  if (!ctx || !ctx->msg) return;
  const uint16_t op = ctx->msg->op;
  // Needs no page: it clears the three remembered rows of this kind.
  if (op == CDP_OP_INIT_CALL) {
    uint8_t* r = kind == CDP_PROC_ARVL ? cdp_apt_grp_state.star_sel : cdp_apt_grp_state.dp_sel;
    memset(r, 0, 3);
    return;
  }
  if (!ctx->cur) return;
  // Reached through the _main entries, which open in information mode. The page handlers catch the
  // open message themselves and open for loading.
  if (op == CDP_OP_OPEN) return open_page(ctx, kind, 0);
  proc_data* d = data_of(ctx->cur);
  // The airport page can hold the data of either kind, so a message meant for the other kind is
  // dropped.
  if (!d || d->v.kind != kind) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_proc_redraw(ctx, &d->full_redraw); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_WPT_EV_CANCELLED:
    case CDP_WPT_EV_CHANGED:
    case CDP_WPT_EV_ENTERED:
    case OP_DUP_WPT_DONE: apt_changed(ctx, d, op); break;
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
    case CDP_OP_CHRT_HAND_OVER: hand_over(ctx, d); break;
    case CDP_OP_UNCOVERED: uncover(ctx, d); break;
    // Hands the map back on closing. The small layout never set one up and passes null.
    case CDP_OP_CLOSE: cdp_proc_give_map_back(ctx, &d->live.map, d->v.small ? nullptr : &d->map); break;
    default:
      if (cdp_proc_live_op(op)) {
        draw_live(ctx, d);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      }
      break;
  }
}

// Runs one step for the entry points below, provided the current page is of the wanted kind.
// Otherwise nothing happens.
void with_page(cdp_ctx* ctx, uint8_t kind, void (*fn)(cdp_ctx*, proc_data*)) {
  proc_data* d = cur_data(ctx);
  if (d && d->v.kind == kind) fn(ctx, d);
}

}  // namespace

extern "C" void cdp_pg_arvl_fill_arvls(cdp_ctx* ctx) { with_page(ctx, CDP_PROC_ARVL, fill_procs); }
extern "C" void cdp_pg_arvl_fill_parts(cdp_ctx* ctx) { with_page(ctx, CDP_PROC_ARVL, fill_parts); }
extern "C" void cdp_pg_dprt_fill_dprts(cdp_ctx* ctx) { with_page(ctx, CDP_PROC_DPRT, fill_procs); }
extern "C" void cdp_pg_dprt_fill_parts(cdp_ctx* ctx) { with_page(ctx, CDP_PROC_DPRT, fill_parts); }
extern "C" void cdp_pg_arvl_prvw(cdp_ctx* ctx) { with_page(ctx, CDP_PROC_ARVL, prvw); }
extern "C" void cdp_pg_dprt_prvw(cdp_ctx* ctx) { with_page(ctx, CDP_PROC_DPRT, prvw); }
extern "C" void cdp_pg_arvl_load(cdp_ctx* ctx) { with_page(ctx, CDP_PROC_ARVL, load); }
extern "C" void cdp_pg_dprt_load(cdp_ctx* ctx) { with_page(ctx, CDP_PROC_DPRT, load); }

// Copies the view, but the name arrays, runway records and flags in it still belong to the page,
// so the copy must not outlive it.
extern "C" bool cdp_pg_proc_view_of(const cdp_page_inst* p, cdp_proc_view* out) {
  const proc_data* d = data_of(p);
  if (!d || !out) return false;
  *out = d->v;
  return true;
}

extern "C" void cdp_pg_arvl_open(cdp_ctx* ctx, uint8_t loading) {
  if (ctx && ctx->cur) open_page(ctx, CDP_PROC_ARVL, loading);
}
extern "C" void cdp_pg_dprt_open(cdp_ctx* ctx, uint8_t loading) {
  if (ctx && ctx->cur) open_page(ctx, CDP_PROC_DPRT, loading);
}
extern "C" void cdp_pg_arvl_main(cdp_ctx* ctx) { body(ctx, CDP_PROC_ARVL); }
extern "C" void cdp_pg_dprt_main(cdp_ctx* ctx) { body(ctx, CDP_PROC_DPRT); }

extern "C" void cdp_pg_arvl(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  // Caught here, because body would open the page in information mode.
  if (ctx->msg->op == CDP_OP_OPEN) return cdp_pg_arvl_open(ctx, 1);
  body(ctx, CDP_PROC_ARVL);
}
extern "C" void cdp_pg_dprt(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  if (ctx->msg->op == CDP_OP_OPEN) return cdp_pg_dprt_open(ctx, 1);
  body(ctx, CDP_PROC_DPRT);
}
