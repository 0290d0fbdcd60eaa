// The INTERSECTION, NDB and VOR INFORMATION pages: one database waypoint each (the class's stored
// selection, so the page opens on the waypoint last viewed), its facility data, the nearest
// reference facility (the nearest VOR of an intersection, the nearest airport of an NDB or VOR)
// with course or radial and distance, and a map window on the waypoint. One design for the three
// members with per-member data.
#include <cmath>
#include <cstring>

#include "adb_wpt.h"
#include "cdp_apt_sel.h"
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
#include "cdp_pg_popup.h"
#include "cdp_pg_proc_utl.h"
#include "cdp_pg_wpt.h"
#include "cdp_skey.h"
#include "cdp_skey_std.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "prx_intf.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

constexpr uint32_t END = CDP_FLD_LIST_END;
constexpr const char* SRC = "cdp_pg_wpt_fac";
constexpr uint32_t MAGIC = 0x43414657;   // "WFAC"
constexpr uint32_t NONE = CDP_WPT_NONE;
constexpr uint8_t FLAG_SEL = 3, FLAG_SHOWN = 2, FLAG_HIDDEN = 0;
constexpr uint8_t ST_ON = 0, ST_OFF = 2;
constexpr uint8_t FLDS = 4, FLD_FREQ = 3, ROW_BACK = 50;
constexpr uint8_t CRSR_OFF = 0x80;
constexpr uint16_t KEY_DRCT = 28, KEY_CLR = 32, KEY_ENT = 33, KEY_FMS = 40, KEY_JOY_FIRST = 45, KEY_JOY_LAST = 53,
                   KEY_INNER = 56, KEY_OUTER = 57, KEY_JOY_TURN = 60;
constexpr uint16_t OP_MAP_EV_A = 0x8005, OP_MAP_EV_B = 0x8006, OP_MAP_EV_C = 0x8048, OP_MAP_EV_D = 0x8049,
                   OP_MAP_EV_E = 0x804A, OP_MENU = 0x804D, OP_SKEY = 0x805D, OP_FLD_NOTE = 0x8047;
constexpr uint32_t MAP_FLD_TYPE = 67;
constexpr float NO_DST = 9.9e24f, NO_CRS = static_cast<float>(2 * M_PI), NO_RAD_DST = 1e25f;
// Just under 200 NM (370400 m).
constexpr float NRST_APT_M = 370397.8125f;
constexpr uint16_t TXT_GO_BACK = 2023, TXT_GO_BACK_MENU = 2026, TXT_INT = 2417, TXT_INFO = 2388, TXT_NRST_VOR = 2896,
                   TXT_RAD = 3380, TXT_DIS = 1190, TXT_NDB = 2885, TXT_VOR = 3892, TXT_FREQ = 1702, TXT_NRST_APT = 2894;
// The map level's softkeys that each member switches off: TRAFFIC (row 10), TERRAIN (12),
// STRMSCP (14), NEXRAD (15) and XM LTNG (16); the VOR page leaves TRAFFIC.
constexpr uint8_t MAP_OFF_INT[] = {10, 12, 14, 15, 16};
constexpr uint8_t MAP_OFF_VOR[] = {12, 14, 15, 16};
// The last, empty text stands for class values outside the three named ones.
const char* const VOR_CLS_TXT[4] = {"LOW ALTITUDE", "HIGH ALTITUDE", "TERMINAL", ""};

constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

#pragma pack(push, 1)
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
// The positions of these records are the page's field indices: identifier 0, name 1, city 2,
// frequency 3. FLD_FREQ relies on the frequency being last.
struct main_flds {
  rec<cdp_fld_wpt_entry_desc> ident, name, city;
  rec<cdp_fld_freq_desc> freq;
  uint32_t end;
};
struct int_main {
  rec<cdp_fld_wpt_entry_desc> ident;
  uint32_t end;
};
// An NDB's frequency is shown in the detail list, so its main list stops after the city.
struct ndb_main {
  rec<cdp_fld_wpt_entry_desc> ident, name, city;
  uint32_t end;
};
// The order must match the eight state pointers of the intersection branch in draw_dtl.
struct int_dtl {
  rec<cdp_fld_angle_desc> rad;
  rec<cdp_fld_num_desc> dst;
  rec<cdp_fld_wpt_info_desc> rgn, posn;
  rec<cdp_fld_wpt_entry_desc> ref;
  rec<cdp_fld_wpt_smbl_desc> ref_smbl, smbl;
  rec<cdp_fld_map_desc> map;
  uint32_t end;
};
// Shared by NDB and VOR. draw_dtl hides records by index (2 declination, 4 type, 7 NDB frequency),
// so inserting a record shifts its flags as well as its state pointers.
struct nav_dtl {
  rec<cdp_fld_wpt_smbl_desc> smbl;
  rec<line_desc> kind_txt;
  rec<cdp_fld_angle_desc> decl;
  rec<cdp_fld_wpt_info_desc> rgn, type, posn;
  rec<line_desc> bcst;
  rec<cdp_fld_num_desc> ndb_freq;
  rec<cdp_fld_wpt_entry_desc> ref;
  rec<cdp_fld_wpt_smbl_desc> ref_smbl;
  rec<cdp_fld_angle_desc> crs;
  rec<cdp_fld_num_desc> dst;
  rec<cdp_fld_map_desc> map;
  uint32_t end;
};
struct bg_flds {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_tab_box_desc> box[4];
  rec<cdp_fld_box_desc> frame;
  rec<cdp_fld_lbl_id_desc> lbl[2];
  uint32_t end;
};
#pragma pack(pop)

// One block serves the three members; v.member tells which lists are in use. The page instance
// keeps pointers to the menu, the field lists and the view, so the block must not move after open.
struct page_data {
  uint32_t magic;
  cdp_wpt_fac_view v;
  uint8_t full_redraw;
  uint8_t menu_flags[1];
  uint16_t menu_txt[1];
  cdp_pg_menu_def menu;
  uint16_t bg_txt[6];
  char kind_txt[24];
  char bcst_txt[16];
  cdp_fld_map_state map;
  uint8_t dtl_flags[16];
  alignas(8) main_flds flds;
  alignas(8) int_main iflds;
  alignas(8) ndb_main nflds;
  alignas(8) int_dtl idtl;
  alignas(8) nav_dtl ndtl;
  bg_flds bg;
};

// Window rectangle, map size and the shift dx of the data columns for one display size. In each
// entry x + w is 1024, so the narrower windows give up width on the left.
struct size_lay {
  int16_t x, y, w, h, map_w, map_h, dx;
};
constexpr size_lay LAY[3] = {{151, 0, 873, 686, 588, 686, 0}, {279, 0, 745, 686, 489, 686, -101},
                             {279, 0, 745, 714, 489, 714, -101}};

// Size values of 3 and above fall back to 0, which keeps the index within LAY.
uint8_t size_of() {
  const uint8_t s = SYS_get_dspl_size();
  return s < 3 ? s : 0;
}

uint8_t cls_of(uint8_t m) { return m == CDP_WPT_FAC_INT ? ADB_CLS_INT : m == CDP_WPT_FAC_NDB ? ADB_CLS_NDB : ADB_CLS_VOR; }

// Accepts the three member handlers, since they share one data layout, and rejects a block without
// the magic.
page_data* data_of(const cdp_page_inst* p) {
  if (!p || !p->data) return nullptr;
  if (p->handler != cdp_pg_wpt_int_hndlr && p->handler != cdp_pg_wpt_ndb_hndlr && p->handler != cdp_pg_wpt_vor_hndlr)
    return nullptr;
  auto* d = static_cast<page_data*>(p->data);
  return d->magic == MAGIC ? d : nullptr;
}

// Fills the lists of all members, whichever is open; open then registers the matching one.
// v.member must already be set, because the entry options and box layout depend on it.
void build(page_data* d, uint8_t size) {
  const size_lay& l = LAY[size];
  const uint32_t c = size ? 0x0826 : 0x1026;
  const uint8_t m = d->v.member, cls = cls_of(m);
  // Shifts a column for the narrower layouts: 604 becomes 503 with dx = -101. The map and its
  // frame sit at the window's left edge and use pos_of without the shift.
  auto at = [&](int32_t x, int32_t y) { return pos_of(x + l.dx, y); };
  // The identifier, name and city are spelled in place (the field completes the text and tells
  // the page on every change); a counter-clockwise inner-knob step opens WAYPOINT SELECTION.
  const uint16_t text_entry = uint16_t(CDP_WPT_OPT_IN_PLACE | CDP_WPT_OPT_RECENT | cls << CDP_WPT_OPT_CLS_SHIFT);
  const uint16_t show = uint16_t(ADB_CLS_ALL << CDP_WPT_OPT_CLS_SHIFT);
  d->iflds.ident = {{95, c, 50, 5, text_entry, {}}, at(604, 54)};
  d->iflds.end = END;
  d->flds.ident = {{95, c, 40, 4, text_entry, {}}, at(604, 54)};
  d->flds.name = {{95, c, 250, 25, uint16_t(text_entry | CDP_WPT_KIND_NAME), {}}, at(604, 84)};
  d->flds.city = {{95, c, 250, 25, uint16_t(text_entry | CDP_WPT_KIND_CITY), {}}, at(604, 114)};
  d->flds.freq = {{61, c, 0x424, 7, 3, 0, 0}, at(604, 329)};
  d->flds.end = END;
  // Copies finished records, so it has to follow the three assignments above.
  d->nflds = {d->flds.ident, d->flds.name, d->flds.city, END};
  d->idtl.rad = {{40, c, 288, 0}, at(704, 280)};
  d->idtl.dst = {{70, c, 2, 5, 1, 0, {}}, at(704, 310)};
  d->idtl.rgn = {{94, c, 1, {}}, at(604, 122)};
  d->idtl.posn = {{94, c, 4, {}}, at(604, 152)};
  d->idtl.ref = {{95, c, 40, 4, show, {}}, at(604, 250)};
  d->idtl.ref_smbl = {{96, 1, {}}, at(654, 231)};
  d->idtl.smbl = {{96, 1, {}}, at(712, 35)};
  d->idtl.map = {{MAP_FLD_TYPE, l.map_w, l.map_h, 0, 0, {}}, pos_of(0, 0)};
  d->idtl.end = END;
  d->ndtl.smbl = {{96, 1, {}}, at(712, 35)};
  d->ndtl.kind_txt = {{84, c, 250, 23}, at(604, 182)};
  d->ndtl.decl = {{40, c, 288, 0}, at(764, 182)};
  d->ndtl.rgn = {{94, c, 1, {}}, at(604, 212)};
  d->ndtl.type = {{94, c, 6, {}}, at(762, 54)};
  d->ndtl.posn = {{94, c, 4, {}}, at(604, 242)};
  d->ndtl.bcst = {{84, c, 150, 15}, at(687, 329)};
  d->ndtl.ndb_freq = {{70, c, 7 | CDP_NUM_READ_ONLY, 6, 1, 0, {}}, at(604, 329)};
  d->ndtl.ref = {{95, c, 40, 4, show, {}}, at(604, 397)};
  d->ndtl.ref_smbl = {{96, 1, {}}, at(687, 378)};
  d->ndtl.crs = {{40, c, 288, 0}, at(624, 427)};
  d->ndtl.dst = {{70, c, 2, 5, 1, 0, {}}, at(744, 427)};
  d->ndtl.map = {{MAP_FLD_TYPE, l.map_w, l.map_h, 0, 0, {}}, pos_of(0, 0)};
  d->ndtl.end = END;
  d->bg.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  const bool isect = m == CDP_WPT_FAC_INT;
  // An intersection uses three boxes at 92, 220 and the common first one; its fourth box is laid
  // out too, but refresh hides it.
  const int16_t by[4] = {24, int16_t(isect ? 92 : 152), int16_t(isect ? 220 : 299), 367};
  const int16_t bh[4] = {int16_t(isect ? 44 : 104), int16_t(isect ? 104 : 123), int16_t(isect ? 104 : 44), 74};
  for (uint32_t i = 0; i < 4; ++i)
    d->bg.box[i] = {{88, uint16_t(size ? 243 : 270), uint16_t(bh[i]), uint16_t(isect && i == 3 ? 0x482F : 0x082F), {}, 0x080F, 18, {}},
                    at(597, by[i])};
  d->bg.frame = {{76, int16_t(l.map_w + 2), uint16_t(l.map_h + 2), 0x4000 | 14, {}}, pos_of(-1, -1)};
  d->bg.lbl[0] = {{86, c, 0, {}}, at(604, 280)};
  d->bg.lbl[1] = {{86, c, 0, {}}, at(604, 310)};
  d->bg.end = END;
}

// Hands the current message to the map field alone. The descriptor comes from the member's own
// detail list, while the map state is the same one that draw_dtl uses.
uint32_t run_map(cdp_ctx* ctx, page_data* d) {
  return d->v.member == CDP_WPT_FAC_INT ? cdp_fld_utl_call_fld(ctx, ctx->msg, &d->idtl.map, &d->map)
                                        : cdp_fld_utl_call_fld(ctx, ctx->msg, &d->ndtl.map, &d->map);
}

void post_updt(cdp_ctx* ctx) { cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_PAGE_UPDT); }

// Sends the current message through the detail fields, the map among them. That is why dispatch
// also calls it for map events and for covering, uncovering and closing, not just to draw.
void draw_dtl(cdp_ctx* ctx, page_data* d) {
  cdp_wpt_fac_view& v = d->v;
  if (v.member == CDP_WPT_FAC_INT) {
    void* st[8] = {&v.ref_crs, &v.ref_dst, &v.id, &v.id, &v.ref_id, &v.ref_id, &v.id, &d->map};
    cdp_fld_draw_all(ctx, ctx->msg, &d->idtl, st, nullptr, CDP_FLD_NONE);
    return;
  }
  const bool vor = v.member == CDP_WPT_FAC_VOR;
  void* st[13] = {&v.id, d->kind_txt, &v.decl, &v.id, &v.id, &v.id, d->bcst_txt, &v.ndb_freq,
                  &v.ref_id, &v.ref_id, &v.ref_crs, &v.ref_dst, &d->map};
  // The flags are set afresh on each call, so the hiding below depends on the member alone.
  memset(d->dtl_flags, FLAG_SEL, sizeof d->dtl_flags);
  if (!vor) d->dtl_flags[2] = d->dtl_flags[4] = FLAG_HIDDEN;   // declination and VOR type
  if (vor) d->dtl_flags[7] = FLAG_HIDDEN;                       // the NDB's frequency
  cdp_fld_draw_all(ctx, ctx->msg, &d->ndtl, st, d->dtl_flags, CDP_FLD_NONE);
  // The VOR class text's box of eight widest characters reaches past the first box's right edge.
  if (vor) cdp_proc_draw_box_edge(ctx, &d->bg.box[0].d, d->bg.box[0].pos, &d->bg_txt[0]);
}

void draw_main(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

// The nearest airport within 370397.8125 m of the facility, with course and distance to it.
void nrst_apt(page_data* d, const double* posn) {
  cdp_wpt_fac_view& v = d->v;
  // The search takes the position in single precision; the distance below is worked out from the
  // original doubles.
  const float p[2] = {static_cast<float>(posn[0]), static_cast<float>(posn[1])};
  prx_nrst_list l{};
  prx_intf_find_nrst(ADB_CLS_APT, p, NRST_APT_M, 0, &l);
  v.ref_id = l.count > 0 ? l.id[0] : NONE;
  if (v.ref_id == NONE) return;
  nav_wpt_dst_crs(posn, v.ref_id, NAV_hdg_ref(), &v.ref_dst, &v.ref_crs);
  // The proximity service takes a limit of 200 NM or more as none: the reach is held here.
  if (!(v.ref_dst <= NRST_APT_M)) {
    // Written as a negated comparison, the test also drops a distance that is not a number. An
    // airport at 370398 m is beyond the reach, and its course and distance go back to "none" with
    // it.
    v.ref_id = NONE;
    v.ref_dst = NO_DST;
    v.ref_crs = NO_CRS;
  }
}

// Rebuilds everything derived from v.id: frequencies, texts, reference facility and map focus. The
// values are first reset to "none", so an identifier without a match leaves no data of the
// previous waypoint beside it.
void show(cdp_ctx* ctx, page_data* d) {
  cdp_wpt_fac_view& v = d->v;
  cdp_page_inst* p = ctx->cur;
  v.ref_id = NONE;
  v.ref_dst = NO_DST;
  v.ref_crs = NO_CRS;
  v.ndb_freq = NO_DST;
  v.vor_freq = 0;
  v.decl = NO_CRS;
  d->kind_txt[0] = d->bcst_txt[0] = 0;
  // The class is checked as well as the id, because the lookups below are specific to one class.
  const bool have = v.id != NONE && adb_wpt_get_cls(v.id) == cls_of(v.member);
  double posn[2] = {0, 0};
  if (have) adb_wpt_get_db_posn(v.id, posn);
  if (v.member == CDP_WPT_FAC_INT) {
    // The intersection's radial and distance use a "none" value of their own, 1e25, in place of
    // the ones set above.
    v.ref_dst = NO_RAD_DST;
    v.ref_crs = NO_RAD_DST;
    if (have) {
      prx_intf_find_nrst_vor(v.id, &v.ref_id);
      // Here the reference VOR is the starting point and the intersection the target, the reverse
      // of nrst_apt, which measures from the facility to the airport.
      if (v.ref_id != NONE) nav_wpt_radial_dst(v.ref_id, posn, NAV_hdg_ref(), &v.ref_dst, &v.ref_crs);
    }
  } else if (v.member == CDP_WPT_FAC_NDB) {
    if (have) {
      adb_ndb_info n;
      adb_ndb_get_info(v.id, &n);
      // The database frequency counts tenths of a kHz, with 0xFFFF for none: 3650 is shown as
      // 365.0.
      v.ndb_freq = n.freq == 0xFFFF ? NO_DST : static_cast<float>(n.freq) * 0.1f;
      if (n.has_cls) strcpy(d->kind_txt, "COMPASS LOCATOR (LOM)");
      if (n.flag_n) strcpy(d->bcst_txt, "WX BROADCAST");
      nrst_apt(d, posn);
    }
  } else {
    if (have) {
      adb_vor_info r;
      adb_vor_get_info(v.id, &r);
      v.vor_freq = r.freq;
      v.decl = r.decl;
      strcpy(d->kind_txt, VOR_CLS_TXT[r.vor_cls < 3 ? r.vor_cls : 3]);
      if (r.flag_v1) strcpy(d->bcst_txt, "WX BROADCAST");
      nrst_apt(d, posn);
    }
    // Without a VOR the frequency stays visible but cannot be selected, and a cursor resting on it
    // is taken off.
    if (p->fld_flags && p->fld_cnt > FLD_FREQ) p->fld_flags[FLD_FREQ] = have ? FLAG_SEL : FLAG_SHOWN;
    if (!have && p->fld_sel == FLD_FREQ) p->fld_sel = CDP_FLD_NONE;
  }
  // While a spelled identifier names no waypoint the map stays on the one shown before: the
  // window keeps a map rather than going blank.
  if (have) cdp_fld_map_set_focus_wpt(ctx, &d->map, v.id);
  post_updt(ctx);
}

// Makes v.id the stored selection of its class and shows it. NONE is not stored, so a half-spelled
// identifier does not wipe out the waypoint that the page would reopen on.
void take(cdp_ctx* ctx, page_data* d) {
  if (d->v.id != NONE) cdp_apt_set_sel_wpt(cls_of(d->v.member), d->v.id);
  show(ctx, d);
}

constexpr uint8_t N = 0xFF;
// The GO BACK key starts switched off; open turns it on if there is a page below to return to.
const cdp_skey_row OWN_ROWS[] = {{TXT_GO_BACK, 0, 0, ST_OFF, 11, N, 0, N, 0}};

// Sets up the page for one member: an intersection has 1 entry field, an NDB 3 and a VOR 4. The
// member goes into the view before build, and build runs before the field list is registered.
void open(cdp_ctx* ctx, uint8_t member) {
  cdp_page_inst* p = ctx->cur;
  const bool isect = member == CDP_WPT_FAC_INT;
  const uint32_t nflds = isect ? 1 : member == CDP_WPT_FAC_NDB ? 3 : FLDS;
  auto* d = static_cast<page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(page_data), nflds));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->magic = MAGIC;
  cdp_wpt_fac_view& v = d->v;
  v.member = member;
  const uint8_t size = size_of();
  cdp_cnvs_utl_set_page_wnd(ctx, LAY[size].x, LAY[size].y, LAY[size].w, LAY[size].h, CDP_WND_SCREEN_BM);
  d->menu_txt[0] = TXT_GO_BACK_MENU;
  d->menu_flags[0] = FLAG_HIDDEN;
  d->menu = {d->menu_txt, 0, d->menu_flags, 1, {0, 0}};
  p->menu_def = &d->menu;
  build(d, size);
  if (isect)
    cdp_fld_utl_reg_flds(p, &d->iflds);
  else if (member == CDP_WPT_FAC_NDB)
    cdp_fld_utl_reg_flds(p, &d->nflds);
  else
    cdp_fld_utl_reg_flds(p, &d->flds);
  for (uint32_t i = 0; i < nflds && i < p->fld_cnt; ++i) {
    // Identifier, name and city share v.id as their state, so a waypoint picked in one of them
    // shows in the others. The frequency has its own value.
    p->fld_state[i] = i == FLD_FREQ ? static_cast<void*>(&v.vor_freq) : static_cast<void*>(&v.id);
    p->fld_flags[i] = FLAG_SEL;
  }
  p->fld_sel = CDP_FLD_NONE;
  // A page below means this one was opened on top of another; GO BACK and the closing keys work in
  // that case alone.
  v.stacked = p->below ? 1 : 0;
  v.prev_id = NONE;
  v.prev_sel = CDP_FLD_NONE;
  v.rtn = 0;
  const uint8_t cls = cls_of(member);
  v.id = cdp_apt_get_sel_wpt(cls);
  // With no stored waypoint, or one of another class, the page takes the database's default for
  // the class and stores it. If there is no default either, v.id stays NONE and show leaves the
  // data empty.
  if (v.id == NONE || adb_wpt_get_cls(v.id) != cls) {
    uint32_t cnt = 0, dflt = NONE;
    adb_wpt_get_dflt(cls, &cnt, &dflt);
    v.id = dflt;
    if (v.id != NONE) cdp_apt_set_sel_wpt(cls, v.id);
  }
  // Entries 0 to 3 caption the boxes and 4 and 5 the two labels. Entry 3 of an intersection and
  // entries 4 and 5 of the others belong to records that refresh hides.
  if (isect) {
    const uint16_t t[6] = {TXT_INT, TXT_INFO, TXT_NRST_VOR, 0, TXT_RAD, TXT_DIS};
    memcpy(d->bg_txt, t, sizeof t);
  } else {
    const uint16_t t[6] = {member == CDP_WPT_FAC_NDB ? TXT_NDB : TXT_VOR, TXT_INFO, TXT_FREQ, TXT_NRST_APT, 0, 0};
    memcpy(d->bg_txt, t, sizeof t);
  }
  // A VOR shows in the VOR information mode, intersections and NDBs in the waypoint one.
  if (member == CDP_WPT_FAC_VOR)
    cdp_fld_map_init_wpt(&d->map, v.id);
  else
    cdp_fld_map_init_mrkr(&d->map, v.id);
  d->full_redraw = 1;
  // These two calls carry the open message to the entry fields, the detail fields and the map.
  // show follows at the end, when the map has had that message and can be given its focus.
  draw_main(ctx);
  draw_dtl(ctx, d);
  // The page's softkey rows are set up first; the states of single rows are then changed on top of
  // that.
  cdp_skey_init_page(ctx, OWN_ROWS, 1, 0, 1);
  if (member == CDP_WPT_FAC_VOR)
    for (uint8_t r : MAP_OFF_VOR) cdp_skey_set_state(ctx, r, ST_OFF);
  else
    for (uint8_t r : MAP_OFF_INT) cdp_skey_set_state(ctx, r, ST_OFF);
  if (v.stacked) {
    cdp_skey_set_state(ctx, ROW_BACK, ST_ON);
    d->menu_flags[0] = FLAG_SEL;
  }
  show(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Draws the background once after a full redraw was asked for, and the fields each time.
void refresh(cdp_ctx* ctx, page_data* d) {
  if (d->full_redraw) {
    d->full_redraw = 0;
    void* st[8] = {nullptr, &d->bg_txt[0], &d->bg_txt[1], &d->bg_txt[2], &d->bg_txt[3], nullptr, &d->bg_txt[4], &d->bg_txt[5]};
    uint8_t flags[8] = {FLAG_SEL, FLAG_SEL, FLAG_SEL, FLAG_SEL, FLAG_SEL, FLAG_SEL, FLAG_SEL, FLAG_SEL};
    if (d->v.member == CDP_WPT_FAC_INT) {
      // Index 4 is the fourth box, as the fill takes index 0. The other members lose the two
      // labels at 6 and 7 instead, which are meant for radial and distance.
      flags[4] = FLAG_HIDDEN;
    } else {
      flags[6] = flags[7] = FLAG_HIDDEN;
    }
    cdp_fld_draw_all(ctx, ctx->msg, &d->bg, st, flags, CDP_FLD_NONE);
  }
  draw_main(ctx);
  draw_dtl(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void close_page(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, 1, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

bool map_key(uint16_t code) {
  return code == KEY_ENT || (code >= KEY_JOY_FIRST && code <= KEY_JOY_LAST) || code == KEY_JOY_TURN;
}

// Offers a key in a fixed order: return from a hand-over, closing a stacked page, the map, the
// entry fields and last Direct-To. The later steps run only while the dispatch state is still
// DELIVER.
void keys(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_wpt_fac_view& v = d->v;
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  const bool editing = p->crsr != CRSR_OFF && p->fld_sel != CDP_FLD_NONE;
  if (code == KEY_CLR || code == KEY_FMS) {
    // After a hand-over the first CLR or FMS goes back. The return mark is cleared before use, so
    // it works once. If it names this page's own handler, the previous waypoint and cursor are
    // restored; otherwise the key goes on to the steps below.
    if (v.rtn) {
      const bool own = cdp_main_hndlr_of(v.rtn) == p->handler;
      v.rtn = 0;
      if (own) {
        v.id = v.prev_id;
        take(ctx, d);
        p->fld_sel = v.prev_sel;
        run_map(ctx, d);
        v.prev_id = NONE;
        ctx->dspch_state = CDP_DSPCH_HANDLED;
        return;
      }
    } else if (code == KEY_CLR && v.stacked && !editing) {
      return close_page(ctx);
    }
  }
  // With no cursor on a stacked page, ENT and the knobs close it, so they do not reach the map or
  // the fields.
  if ((code == KEY_ENT || code == KEY_INNER || code == KEY_OUTER) && v.stacked && !editing && p->fld_sel == CDP_FLD_NONE)
    return close_page(ctx);
  // The map sees ENT and the joystick keys before the entry fields do, and what it handles goes no
  // further.
  if (ctx->dspch_state == CDP_DSPCH_DELIVER && map_key(code)) ctx->dspch_state = static_cast<uint8_t>(run_map(ctx, d));
  if (ctx->dspch_state == CDP_DSPCH_DELIVER) ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  // Direct-To opens on the shown waypoint, provided that no field has taken the key.
  if (code == KEY_DRCT && ctx->dspch_state == CDP_DSPCH_DELIVER) {
    cdp_pg_direct_to_open(ctx, v.id, 255, 255);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  }
}

// Another page asks to show a waypoint: the message holds the id at byte 0 and the return mark at
// byte 4. The present waypoint and cursor are saved before they are overwritten, because keys
// restores them on the way back.
void hand_over(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  uint32_t id = NONE, rtn = 0;
  memcpy(&id, ctx->msg->data, sizeof id);
  memcpy(&rtn, ctx->msg->data + 4, sizeof rtn);
  d->v.prev_id = d->v.id;
  d->v.prev_sel = p->fld_sel;
  // A waypoint of another class is reported and the present one stays; the return mark is still
  // taken over.
  if (adb_wpt_get_cls(id) == cls_of(d->v.member))
    d->v.id = id;
  else
    UTL_rpt_err(SRC, __LINE__, 0, "a waypoint hand-over of another class");
  d->v.rtn = rtn;
  p->fld_sel = CDP_FLD_NONE;
  p->crsr = CRSR_OFF;
  take(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Common handler of the three pages. Open runs before the data lookup, as the block does not exist
// yet; other messages are ignored without valid data.
void dispatch(cdp_ctx* ctx, uint8_t member) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) return open(ctx, member);
  page_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      d->full_redraw = 1;
      cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE: refresh(ctx, d); break;
    case CDP_OP_KEY: keys(ctx, d); break;
    case CDP_WPT_EV_CANCELLED:
      if (member == CDP_WPT_FAC_INT) {
        // For an intersection the cancel message brings the waypoint to go back to at byte 4. The
        // NDB and VOR pages fall through and show what v.id holds.
        memcpy(&d->v.id, ctx->msg->data + 4, sizeof d->v.id);
        take(ctx, d);
        cdp_msg m;
        memset(&m, 0, sizeof m);
        m.op = CDP_OP_DRAW;
        // A draw message made up here repaints the identifier field alone, as the message in ctx
        // is the cancel event and not a draw.
        cdp_fld_utl_call_fld(ctx, &m, &d->iflds.ident, &d->v.id);
        ctx->dspch_state = CDP_DSPCH_DELIVER;
        break;
      }
      [[fallthrough]];
    case CDP_WPT_EV_CHANGED:
    case CDP_WPT_EV_ENTERED:
    case CDP_OP_WPT_DONE:
      take(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case OP_FLD_NOTE: {
      uint32_t type = 0;
      memcpy(&type, ctx->msg->data + 4, sizeof type);
      // The note carries a field type at byte 4; notes from fields other than the map are left
      // alone.
      if (type == MAP_FLD_TYPE) ctx->dspch_state = static_cast<uint8_t>(run_map(ctx, d));
      break;
    }
    case OP_MENU: {
      uint16_t item = 0xFFFF;
      memcpy(&item, ctx->msg->data, sizeof item);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      // Item 0 is the menu's one entry, GO BACK. The message counts as handled even if the page is
      // not stacked and nothing happens.
      if (item == 0 && d->v.stacked) close_page(ctx);
      break;
    }
    case OP_SKEY:
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      if (ctx->msg->data[0] == ROW_BACK && d->v.stacked) close_page(ctx);
      break;
    case CDP_OP_APT_HAND_OVER: hand_over(ctx, d); break;
    case CDP_OP_LIST_CANCEL:
      // A list popup of the page was cancelled: a cursor that was on goes back to the first
      // field. One that was off (the page menu, opened and closed with CLR) stays off, so that
      // the knobs step through the pages again.
      if (ctx->cur->fld_sel != CDP_FLD_NONE) cdp_fld_list_step_sel(ctx, 0, 0);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case OP_MAP_EV_A:
    case OP_MAP_EV_B:
    case CDP_OP_CLOSE:
    case CDP_OP_COVERED:
    case OP_MAP_EV_C:
    case OP_MAP_EV_D:
    case OP_MAP_EV_E:
    case CDP_OP_UNCOVERED:
      // The event itself travels to the map through the detail list. After uncovering, the
      // softkeys are matched to the map's view, and the message stays deliverable rather than
      // handled.
      draw_dtl(ctx, d);
      if (op == CDP_OP_UNCOVERED) cdp_skey_sync_map(ctx, d->map.view_id);
      ctx->dspch_state = op == CDP_OP_UNCOVERED ? CDP_DSPCH_DELIVER : CDP_DSPCH_HANDLED;
      break;
    default: break;
  }
}

}  // namespace

extern "C" void cdp_pg_wpt_int_hndlr(cdp_ctx* ctx) { dispatch(ctx, CDP_WPT_FAC_INT); }
extern "C" void cdp_pg_wpt_ndb_hndlr(cdp_ctx* ctx) { dispatch(ctx, CDP_WPT_FAC_NDB); }
extern "C" void cdp_pg_wpt_vor_hndlr(cdp_ctx* ctx) { dispatch(ctx, CDP_WPT_FAC_VOR); }

extern "C" bool cdp_pg_wpt_fac_view_of(const cdp_page_inst* p, cdp_wpt_fac_view* out) {
  const page_data* d = data_of(p);
  if (!d || !out) return false;
  *out = d->v;
  // The map's waypoint is given apart from v.id: show moves the map only for a valid waypoint, so
  // the two can differ while an identifier is being spelled.
  out->map_id = d->map.wpt_id;
  return true;
}
