// The WAYPOINT SELECTION popup: beside an identifier field, a short list of waypoints of one
// source at a time (the active flight plan's, the nearest of the field's class, the recently
// used ones and, for a flight-plan leg on an airway, that airway segment's); ENT writes the
// chosen one into the field. Also the airway context that the flight-plan pages set for it.
#include <cstring>

#include "adb_awy.h"
#include "adb_wpt.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_list.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_wpt.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_popup.h"
#include "cdp_pg_wpt.h"
#include "cdp_rcnt_list.h"
#include "prx_intf.h"
#include "rte_intf.h"
#include "rte_leg.h"
#include "sys_usr.h"
#include "utl_rpt.h"
#include "wpt_ident.h"

// Shared by the flight-plan pages and the popup: they set the airway leg beforehand, open_with()
// reads it and closing() clears it. The first member tells whether a request has been taken, and
// keys and updates are ignored until then.
cdp_wpt_sel_state_t cdp_wpt_sel_state = {0, CDP_WPT_SEL_NO_AWY, CDP_WPT_SEL_NO_AWY};

namespace {

constexpr uint32_t END = CDP_FLD_LIST_END;
constexpr const char* SRC = "cdp_pg_wpt_sel";
constexpr uint32_t MAGIC = 0x4C455357;   // "WSEL"
constexpr uint32_t NONE = CDP_WPT_NONE;
constexpr uint8_t FLAG_SEL = 3, FLAG_SHOWN = 2, FLAG_HIDDEN = 0;
// Positions in main_flds; the state and flag arrays of the page use the same numbers.
constexpr uint8_t FLD_SRC = 0, FLD_LIST = 1, FLD_NONE_TXT = 2;
constexpr uint16_t KEY_CLR = 32, KEY_ENT = 33, KEY_FMS = 40;
constexpr uint8_t RTE_ACTV = 0, RTE_NUM_LIMIT = 100;
constexpr int16_t WND_W = 130;
constexpr uint32_t REF_SCAN_MAX = 65536;   // airway references looked at for one waypoint
constexpr uint16_t TXT_NONE_ALL = 2919, TXT_NONE_APT = 2914, TXT_NONE_INT = 2915, TXT_NONE_NDB = 2916,
                   TXT_NONE_VOR = 2918, TXT_NONE_USR = 2917;
// Indexed by the CDP_WPT_SRC_ values, so the names must stay in the order of those values.
const char* const SRC_NAME[CDP_WPT_SRC_CNT] = {"FPL", "NRST", "RECENT", "AIRWAY"};
// The leg types whose fixes the flight-plan source offers.
constexpr uint8_t FPL_TYPES[] = {0, 3, 6, 14, 16, 17};

// Going through 16 bits keeps a negative x from spilling into y: (-1, 2) gives 0x0002FFFF.
constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

#pragma pack(push, 1)
template <class D>
struct rec {
  D d;
  uint32_t pos;
};
// A list row is described in three steps: item_desc holds a group, the group points to this member
// list, and the member list holds the identifier field.
struct row_members {
  rec<cdp_fld_wpt_entry_desc> ident;
  uint32_t end;
};
struct item_desc {
  rec<cdp_fld_grp_desc> grp;
  uint32_t end;
};
struct main_flds {
  rec<cdp_fld_spinner_desc> src;
  rec<cdp_fld_list_desc> list;
  rec<cdp_fld_txt_desc> none_txt;
  uint32_t end;
};
struct bg_flds {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_pal_line_desc> line;
  uint32_t end;
};
#pragma pack(pop)

// A row has a single member, so its position and member tables hold one entry and can be shared as
// constants.
const int8_t ROW_POS[1] = {0};
const uint8_t ROW_MEMBER[1] = {0};

// vals[0] points to the id in the same struct, so a plain copy of a row would still refer to the
// old one. row_fill() sets the pointers again on each call.
struct sel_row {
  cdp_fld_grp_state grp;
  void* vals[1];
  uint32_t id;
};

// Descriptors, list state and row buffer refer to each other by address, so the block must not be
// moved once build() and open_with() have run.
struct page_data {
  uint32_t magic;
  cdp_wpt_sel_view v;
  uint8_t full_redraw;
  cdp_fld_spinner_state src_val;
  cdp_fld_list_state list;
  sel_row row;
  row_members members;
  alignas(8) item_desc item;
  alignas(8) main_flds flds;
  bg_flds bg;
};

page_data* data_of(const cdp_page_inst* p) {
  if (!p || !cdp_pg_is(p, cdp_pg_wpt_sel_hndlr) || !p->data) return nullptr;
  auto* d = static_cast<page_data*>(p->data);
  return d->magic == MAGIC ? d : nullptr;
}

// ---- sources ----

bool fpl_type(uint8_t t) {
  for (uint8_t x : FPL_TYPES)
    if (x == t) return true;
  return false;
}

bool cls_ok(uint8_t filter, uint32_t id) { return filter == ADB_CLS_ALL || adb_wpt_get_cls(id) == filter; }

// Stores leg indexes, not waypoint ids; id_of() reads the waypoint from the active route when it
// is needed. A waypoint that is on two legs appears twice.
void fpl_entries(cdp_wpt_sel_view& v) {
  v.fpl_cnt = 0;
  const uint8_t n = udb_intf_get_rte_leg_cnt(RTE_ACTV);
  for (uint8_t j = 0; j < n && v.fpl_cnt < CDP_WPT_SEL_FPL_MAX; ++j) {
    uint8_t leg[RTE_LEG_SIZE] = {};
    udb_intf_get_rte_leg(RTE_ACTV, j, leg);
    if (!fpl_type(leg[RTE_LEG_OFS_TYPE])) continue;
    const uint32_t id = udb_intf_get_rte_wpt(RTE_ACTV, j);
    if (id == NONE) continue;
    char name[WPT_NAME_SIZE] = {};
    adb_wpt_get_name(id, name);
    // Waypoints whose name begins with "SAR-" are left out, and so are those outside the class the
    // field asked for.
    if (strncmp(name, "SAR-", 4) == 0 || !cls_ok(v.cls, id)) continue;
    v.fpl[v.fpl_cnt++] = j;
  }
}

void nrst_entries(cdp_wpt_sel_view& v) {
  prx_nrst_list l{};
  prx_intf_get_nrst_list(v.cls == ADB_CLS_ALL ? 0 : v.cls, &l);
  // The count is brought into 0..PRX_LIST_MAX before it is used as a loop limit, so a negative one
  // gives an empty list.
  const int32_t n = l.count < 0 ? 0 : l.count > int32_t(PRX_LIST_MAX) ? int32_t(PRX_LIST_MAX) : l.count;
  v.nrst_cnt = 0;
  // Empty places are dropped and the rest move up, so row numbers run without gaps and nrst_cnt
  // may be less than the count delivered.
  for (int32_t i = 0; i < n; ++i)
    if (l.id[i] != NONE) v.nrst[v.nrst_cnt++] = l.id[i];
}

void rcnt_entries(cdp_wpt_sel_view& v) {
  uint32_t ids[CDP_RCNT_ENTS];
  uint32_t cnt = 0;
  const uint8_t key = v.cls <= ADB_CLS_USR ? v.cls : uint8_t{CDP_RCNT_KEY_ALL};
  cdp_rcnt_list_get_all(key, ids, &cnt);
  // The limit guards both the copy below, which must not run past ids, and the narrowing to 8
  // bits.
  if (cnt > CDP_RCNT_ENTS) cnt = CDP_RCNT_ENTS;
  v.rcnt_cnt = static_cast<uint8_t>(cnt);
  memcpy(v.rcnt, ids, cnt * sizeof ids[0]);
}

uint8_t count_of(const cdp_wpt_sel_view& v, uint8_t src) {
  switch (src) {
    case CDP_WPT_SRC_FPL: return v.fpl_cnt;
    case CDP_WPT_SRC_NRST: return v.nrst_cnt;
    case CDP_WPT_SRC_RCNT: return v.rcnt_cnt;
    case CDP_WPT_SRC_AWY: return v.awy_cnt;
    // An unknown source has no rows. This also covers the 0xFF that cur_src() returns before a
    // source list exists.
    default: return 0;
  }
}

uint32_t id_of(const cdp_wpt_sel_view& v, uint8_t src, int32_t r) {
  // The one range check for rows: a row before the first or past the last gives NONE, so
  // row_fill() and keys() need no check of their own.
  if (r < 0 || r >= count_of(v, src)) return NONE;
  switch (src) {
    case CDP_WPT_SRC_FPL: return udb_intf_get_rte_wpt(RTE_ACTV, v.fpl[r]);
    case CDP_WPT_SRC_NRST: return v.nrst[r];
    case CDP_WPT_SRC_RCNT: return v.rcnt[r];
    case CDP_WPT_SRC_AWY: return v.awy[r];
    default: return NONE;
  }
}

uint8_t cur_src(const cdp_wpt_sel_view& v) { return v.src_idx < v.src_cnt ? v.srcs[v.src_idx] : uint8_t{0xFF}; }

uint16_t none_txt(uint8_t cls) {
  switch (cls) {
    case ADB_CLS_ALL: return TXT_NONE_ALL;
    case ADB_CLS_APT: return TXT_NONE_APT;
    case ADB_CLS_INT: return TXT_NONE_INT;
    case ADB_CLS_NDB: return TXT_NONE_NDB;
    case ADB_CLS_VOR: return TXT_NONE_VOR;
    case ADB_CLS_USR: return TXT_NONE_USR;
    // Zero means there is no text for this class; refresh() then hides the text field.
    default: return 0;
  }
}

// ---- rows and the source name ----

uint8_t row_fill(cdp_ctx* ctx, void* item, int32_t r) {
  auto* row = static_cast<sel_row*>(item);
  // The list passes only the row number, so the source and its entries are found through the
  // current page.
  page_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!row) return 0;
  row->grp.sel = 0;
  row->grp.pos = ROW_POS;
  row->grp.member = ROW_MEMBER;
  row->grp.states = row->vals;
  row->vals[0] = &row->id;
  row->id = d ? id_of(d->v, cur_src(d->v), r) : NONE;
  // The result tells the list whether the row exists; a row past the end gives 0.
  return row->id != NONE ? 1 : 0;
}

// The spinner hands over just an index, so the page is looked up through the main context. Before
// a request has been taken there are no sources to name and the answer is "NONE".
const char* src_name(uint32_t index) {
  cdp_ctx* ctx = cdp_main_ctx();
  page_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!d || !cdp_wpt_sel_state.active || index >= d->v.src_cnt) return "NONE";
  return SRC_NAME[d->v.srcs[index]];
}

// ---- layout ----

void build(page_data* d) {
  // Fills the descriptors only; the states they work on are set in open_with(), once the request
  // is known.
  const uint32_t c = 0x1026;
  d->members.ident = {{95, c, 70, CDP_WPT_IDENT_MAX, ADB_CLS_ALL << CDP_WPT_OPT_CLS_SHIFT, {}}, pos_of(0, 16)};
  d->members.end = END;
  // The group keeps the address of the member list, which is why that list lives in the page data.
  d->item = {{{87, &d->members}, pos_of(0, 0)}, END};
  d->flds.src = {{54, c, 70, 6, src_name}, pos_of(65, 35)};
  cdp_fld_list_desc l{};
  l.type = 100;
  l.opts = CDP_LIST_BAR_NEEDED | CDP_LIST_KEYS_FIRST;
  l.item_size = sizeof(sel_row);
  l.item = &d->item;
  l.fill = row_fill;
  l.rows = 4;
  l.row_h = 24;
  d->flds.list = {l, pos_of(15, 55)};
  // The text takes the same place as the list; refresh() shows it only when the source has no
  // rows.
  d->flds.none_txt = {{103, c, 100, 0, 48, 0, 0}, pos_of(16, 55)};
  d->flds.end = END;
  d->bg.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  d->bg.line = {{65, 100, 0, 0xF, {}}, pos_of(15, 45)};
  d->bg.end = END;
}

void post_updt(cdp_ctx* ctx) { cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_PAGE_UPDT); }

void close_page(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, 1, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Follows a turn of the source spinner. Cursor and first row go back to 0 because the new list may
// be shorter, and the full redraw wipes the rows of the old one.
void src_changed(page_data* d) {
  cdp_wpt_sel_view& v = d->v;
  v.src_idx = static_cast<uint8_t>(d->src_val.index < v.src_cnt ? d->src_val.index : 0);
  d->list.count = count_of(v, cur_src(v));
  d->list.crsr = d->list.first = 0;
  d->full_redraw = 1;
}

// Does the real opening when the request arrives, as the lists, the class filter and the window
// position all depend on it. The entries are gathered once here and are not gathered again while
// the popup stays open.
void open_with(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_fld_wpt_sel_rqst m;
  memcpy(&m, ctx->msg, sizeof m);
  cdp_wpt_sel_view& v = d->v;
  v.target = m.state;
  v.opener = m.opener;
  v.recent = m.recent ? 1 : 0;
  // A class beyond ADB_CLS_USR is treated as all classes, so the code after this meets only known
  // values.
  v.cls = m.cls <= ADB_CLS_USR ? m.cls : uint8_t{ADB_CLS_ALL};
  fpl_entries(v);
  nrst_entries(v);
  rcnt_entries(v);
  v.awy_cnt = static_cast<uint8_t>(cdp_wpt_sel_awy_entries(cdp_wpt_sel_state.awy_rte, cdp_wpt_sel_state.awy_leg, v.awy,
                                                           CDP_WPT_SEL_AWY_MAX));
  v.src_cnt = 0;
  // The airway is offered only when it has points, and then it comes first and is the source shown
  // at the start. That gives four sources with an airway and three without.
  if (v.awy_cnt > 0) v.srcs[v.src_cnt++] = CDP_WPT_SRC_AWY;
  v.srcs[v.src_cnt++] = CDP_WPT_SRC_FPL;
  v.srcs[v.src_cnt++] = CDP_WPT_SRC_NRST;
  v.srcs[v.src_cnt++] = CDP_WPT_SRC_RCNT;
  v.src_idx = 0;
  d->src_val = {v.src_cnt, 0};
  d->list = {nullptr, count_of(v, cur_src(v)), &d->row, 0, 0};
  // Beside the field, kept within the page below.
  const cdp_page_inst* below = p->below;
  const bool big = SYS_get_dspl_size() == 0;
  const int16_t h = big ? 167 : 150, up = big ? 196 : 176;
  int32_t x = m.x, y = m.y + 7;
  // With a 167-high window on a page from y 0 to 768, a field at y 650 gives 657, which would end
  // at 824. The window moves up by 196 to 461 and ends at 628, above the field.
  if (below) {
    const int32_t x0 = below->x, y0 = below->y, w0 = below->w, h0 = below->h;
    if (y + h > y0 + h0) {
      if (y0 < y - up)
        y -= up;
      else
        y = h0 / 2 - 83;
    }
    // On a page 1024 wide, x 950 would end at 1080, so it becomes 1024 - 130 = 894.
    if (x + WND_W > x0 + w0) x = x0 + w0 - WND_W;
  }
  v.x = static_cast<int16_t>(x);
  v.y = static_cast<int16_t>(y);
  cdp_cnvs_utl_set_page_wnd(ctx, v.x, v.y, WND_W, h, CDP_WND_OWN_BM);
  cdp_fld_utl_reg_flds(p, &d->flds);
  // In the order of main_flds, since each state is matched with its field by index.
  void* st[3] = {&d->src_val, &d->list, &v.none_id};
  for (uint32_t i = 0; i < 3 && i < p->fld_cnt; ++i) {
    p->fld_state[i] = st[i];
    p->fld_flags[i] = i == FLD_SRC ? FLAG_SEL : FLAG_SHOWN;
  }
  p->fld_sel = FLD_SRC;
  d->full_redraw = 1;
  cdp_page_set_popup(p);
  // Set only after lists, window and fields are ready, because from here on the handler lets keys
  // and updates through.
  cdp_wpt_sel_state.active = 1;
  // The open message opens the fields as they are drawn.
  cdp_msg o;
  // The message being handled is the request, not an open, so an open message is made up here for
  // the fields.
  memset(&o, 0, sizeof o);
  o.op = CDP_OP_OPEN;
  cdp_fld_draw_list(ctx, &o, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Makes the page data and its descriptors and then waits for the request. The airway context is
// left alone, since it was set before the popup and open_with() still needs it.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(page_data), 3));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->magic = MAGIC;
  build(d);
  cdp_wpt_sel_state.active = 0;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void refresh(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_wpt_sel_view& v = d->v;
  const uint8_t rows = count_of(v, cur_src(v));
  // The text field's state points to this value, so it has to be set before the fields are drawn.
  v.none_id = none_txt(v.cls);
  if (p->fld_cnt > FLD_NONE_TXT) {
    // An empty list stays visible but cannot be selected, so the cursor has no row to rest on.
    p->fld_flags[FLD_LIST] = rows ? FLAG_SEL : FLAG_SHOWN;
    p->fld_flags[FLD_NONE_TXT] = rows || v.none_id == 0 ? FLAG_HIDDEN : FLAG_SEL;
  }
  if (d->full_redraw) {
    d->full_redraw = 0;
    void* st[2] = {nullptr, nullptr};
    cdp_fld_draw_all(ctx, ctx->msg, &d->bg, st, nullptr, CDP_FLD_NONE);
  }
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void keys(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  // ENT chooses only while the list is selected; on the source spinner it goes on to the field
  // like other keys.
  if (code == KEY_ENT && p->fld_sel == FLD_LIST) {
    const uint32_t id = id_of(d->v, cur_src(d->v), d->list.crsr);
    // Recent list and done notice follow only if the target took the waypoint. The popup closes
    // either way, also when the row held none.
    if (id != NONE && cdp_wpt_pop_put(ctx, d->v.opener, d->v.target, id)) {
      if (d->v.recent) cdp_rcnt_list_add(id);
      cdp_wpt_pop_done(ctx);
    }
    return close_page(ctx);
  }
  if (code == KEY_CLR || code == KEY_FMS) return close_page(ctx);
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
}

// Runs when the page closes and on the initial call. Clearing the airway context keeps a leg set
// for one field from showing up in the next popup.
void closing() {
  cdp_wpt_sel_state.active = 0;
  cdp_wpt_sel_clr_awy();
}

// The airway entry of waypoint w that the walk starts from, scanning the references; one entry
// per call from *at on.
uint32_t entry_of(uint32_t w, uint32_t* at) {
  // Starts where the previous call stopped, so repeated calls give the entries of the same
  // waypoint one after another.
  for (uint32_t i = *at; i < REF_SCAN_MAX; ++i) {
    adb_awy_ref ref;
    // The references have run out; the position is then moved to the limit, so a further call ends
    // at once.
    if (!adb_awy_get_wpt_ref(i, &ref)) break;
    adb_awy_ent e;
    // A reference counts only if its entry can be read, is a waypoint entry and names w.
    if (ref.ent != ADB_AWY_NONE && ADB_get_awy_wpt(ref.ent, &e) && e.kind == ADB_AWY_WPT && e.u.wpt == w) {
      *at = i + 1;
      return ref.ent;
    }
  }
  *at = REF_SCAN_MAX;
  return ADB_AWY_NONE;
}

// One direction of the walk from entry e0 towards waypoint w1: the points passed, w1 last when
// reached. It ends at the airway's end, after max points, or where it comes back to a point
// already listed.
uint32_t walk(uint32_t e0, uint32_t w0, uint32_t w1, bool fwd, uint32_t* out, uint32_t max, bool* reached) {
  // With points A, B, C, D on the airway, a walk from A towards C gives B and C, sets reached and
  // returns 2. The start itself is never listed.
  uint32_t n = 0, e = e0;
  *reached = false;
  while (n < max) {
    adb_awy_ent ent;
    e = fwd ? adb_awy_next_wpt(e, false, &ent) : adb_awy_prev_wpt(e, false, &ent);
    if (e == ADB_AWY_NONE) break;
    const uint32_t w = ent.u.wpt;
    // The start counts as seen although it is not in the list, so an airway that loops back to it
    // also ends the walk.
    bool seen = w == w0;
    for (uint32_t i = 0; i < n && !seen; ++i) seen = out[i] == w;
    if (seen) break;
    out[n++] = w;
    if (w == w1) {
      *reached = true;
      break;
    }
  }
  return n;
}

}  // namespace

// Only stores the leg; it has an effect when the next request is opened.
extern "C" void cdp_wpt_sel_set_awy(uint8_t rte, uint8_t leg) {
  cdp_wpt_sel_state.awy_rte = rte;
  cdp_wpt_sel_state.awy_leg = leg;
}

extern "C" void cdp_wpt_sel_clr_awy(void) {
  cdp_wpt_sel_state.awy_rte = CDP_WPT_SEL_NO_AWY;
  cdp_wpt_sel_state.awy_leg = CDP_WPT_SEL_NO_AWY;
}

// A waypoint can lie on several airways, so each of its entries is tried, forward and then back,
// until one walk reaches w1. If none does, the forward points of the first entry are returned.
extern "C" uint32_t cdp_wpt_sel_awy_walk(uint32_t w0, uint32_t w1, uint32_t* out, uint32_t max) {
  if (!out || w0 == NONE || w1 == NONE || max == 0) return 0;
  // The two buffers have this fixed size, so a larger limit from the caller is cut to it.
  if (max > CDP_WPT_SEL_AWY_MAX) max = CDP_WPT_SEL_AWY_MAX;
  uint32_t at = 0;
  uint32_t fwd[CDP_WPT_SEL_AWY_MAX], back[CDP_WPT_SEL_AWY_MAX];
  uint32_t first_n = 0;
  bool any = false;
  for (uint32_t e0 = entry_of(w0, &at); e0 != ADB_AWY_NONE; e0 = entry_of(w0, &at)) {
    bool reached = false;
    const uint32_t nf = walk(e0, w0, w1, true, fwd, max, &reached);
    if (reached) {
      memcpy(out, fwd, nf * sizeof fwd[0]);
      return nf;
    }
    // The walk clears the flag itself before it starts, so the forward result cannot be mistaken
    // for this one.
    const uint32_t nb = walk(e0, w0, w1, false, back, max, &reached);
    if (reached) {
      memcpy(out, back, nb * sizeof back[0]);
      return nb;
    }
    // Kept as the fallback in out; a later walk that reaches w1 overwrites it and returns its own
    // count.
    if (!any) {
      any = true;
      first_n = nf;
      memcpy(out, fwd, nf * sizeof fwd[0]);
    }
  }
  return first_n;
}

// Gives the points between the previous leg's waypoint and this leg's, this one included when it
// is reached. An unset airway context gives 0, which leaves the airway out of the sources.
extern "C" uint32_t cdp_wpt_sel_awy_entries(uint8_t rte, uint8_t leg, uint32_t* out, uint32_t max) {
  if (rte == CDP_WPT_SEL_NO_AWY || rte >= RTE_NUM_LIMIT || leg == CDP_WPT_SEL_NO_AWY) return 0;
  const uint8_t n = udb_intf_get_rte_leg_cnt(rte);
  // The leg needs one before it and must exist: with 5 legs, 1 to 4 pass. The sum is done as int,
  // so a leg number of 255 does not wrap to 0.
  if (leg < 1 || leg + 1 > n) return 0;
  const uint32_t w1 = udb_intf_get_rte_wpt(rte, leg), w0 = udb_intf_get_rte_wpt(rte, uint8_t(leg - 1));
  // Only the end is tested here; the walk itself turns down a missing start.
  if (w1 == NONE) return 0;
  return cdp_wpt_sel_awy_walk(w0, w1, out, max);
}

extern "C" bool cdp_pg_wpt_sel_view_of(const cdp_page_inst* p, cdp_wpt_sel_view* out) {
  const page_data* d = data_of(p);
  if (!d || !out) return false;
  *out = d->v;
  // The cursor lives in the list state, which the list field works on, so it is put into the copy
  // here.
  out->crsr = d->list.crsr;
  return true;
}

extern "C" void cdp_pg_wpt_sel_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  const uint16_t op = ctx->msg->op;
  // Comes before the check for a current page, because resetting the shared state needs none.
  if (op == CDP_OP_INIT_CALL) return closing();
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) return open(ctx);
  page_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_WPT_EV_SEL_RQST: open_with(ctx, d); break;
    case CDP_OP_CLOSE: closing(); break;
    case CDP_FLD_EV_SPIN:
      // The spinner has already changed its index; this carries it over to the view and the list
      // before the redraw is asked for.
      src_changed(d);
      post_updt(ctx);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_DRAW:
      d->full_redraw = 1;
      cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_KEY:
      // A key that arrives between opening and the request is ignored, as there is no target to
      // write to yet.
      if (cdp_wpt_sel_state.active) keys(ctx, d);
      break;
    case CDP_OP_UPDATE:
      if (cdp_wpt_sel_state.active) refresh(ctx, d);
      break;
    default: break;
  }
}
