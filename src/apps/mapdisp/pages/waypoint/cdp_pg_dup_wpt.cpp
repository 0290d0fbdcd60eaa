// The DUPLICATE WPT popup: every waypoint of one identifier (at most 31), nearest first, with
// the class, symbol and region of each and the position, bearing and distance of the one under
// the cursor; ENT writes it into the asking field, CLR leaves without a choice.
#include <cmath>
#include <cstring>

#include "adb_srch.h"
#include "adb_wpt.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_angle.h"
#include "cdp_fld_list.h"
#include "cdp_fld_num.h"
#include "cdp_fld_posn.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_wpt.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_popup.h"
#include "cdp_pg_wpt.h"
#include "cdp_rcnt_list.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "prx_intf.h"
#include "pvt_intf.h"
#include "sys_usr.h"
#include "utl_rpt.h"
#include "wpt_ident.h"

namespace {

constexpr uint32_t END = CDP_FLD_LIST_END;
constexpr const char* SRC = "cdp_pg_dup_wpt";
constexpr uint32_t MAGIC = 0x57505544;   // "DUPW"
constexpr uint32_t NONE = CDP_WPT_NONE;
constexpr uint8_t FLAG_SEL = 3, FLAG_SHOWN = 2, FLAG_HIDDEN = 0;
constexpr uint16_t KEY_CLR = 32, KEY_ENT = 33, KEY_FMS = 40, KEY_INNER = 56, KEY_OUTER = 57;
constexpr float NO_BRG = static_cast<float>(2 * M_PI), NO_DST = CDP_NUM_INVALID;
constexpr uint16_t TXT_TITLE = 1227, TXT_WPT = 3968, TXT_DUPS = 1228, TXT_INFO = 2388, TXT_INT = 2417,
                   TXT_USR = 3890;
// The class texts of the rows: APT, INT, NDB, VOR, USR.
constexpr uint16_t CLS_TXT[5] = {488, 2413, 2885, 3892, 3891};
constexpr uint32_t RGN_SIZE = 11;

// Packs x into the low and y into the high 16 bits. The casts through uint16_t keep a negative
// coordinate from spilling into the other half: (90, -9) gives 0xFFF7005A.
constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

#pragma pack(push, 1)
// A field record is a descriptor followed at once by its packed position. The lists below are runs
// of such records closed by an END word, so the packing and the order of members are part of the
// format.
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
// The members stand in the order of the pointers that row_fill puts into vals: class text, symbol,
// region. A change here needs the same change there.
struct row_members {
  rec<cdp_fld_lbl_id_desc> cls;
  rec<cdp_fld_wpt_smbl_desc> smbl;
  rec<line_desc> rgn;
  uint32_t end;
};
struct item_desc {
  rec<cdp_fld_grp_desc> grp;
  uint32_t end;
};
struct main_flds {
  rec<cdp_fld_list_desc> list;
  uint32_t end;
};
// refresh passes its state pointers and flags by position, so its two arrays must follow the order
// of these records.
struct dtl_flds {
  rec<cdp_fld_wpt_entry_desc> ident;
  rec<cdp_fld_posn_desc> posn;
  rec<cdp_fld_angle_desc> brg;
  rec<cdp_fld_num_desc> dst;
  rec<cdp_fld_txt_desc> prompt;
  uint32_t end;
};
struct named_flds {
  rec<cdp_fld_wpt_entry_desc> name, city;
  uint32_t end;
};
struct label_flds {
  rec<cdp_fld_lbl_id_desc> lbl;
  rec<cdp_fld_box_desc> frame;
  uint32_t end;
};
struct bg_flds {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_lbl_id_desc> title;
  rec<cdp_fld_tab_box_desc> box[3];
  uint32_t end;
};
#pragma pack(pop)

const int8_t ROW_POS[3] = {0, -1, -1};
const uint8_t ROW_MEMBER[1] = {0};

// The vals pointers aim at members of the same row. A plain copy would still point into its
// source, which is why row_fill sets them again on each call.
struct dup_row {
  cdp_fld_grp_state grp;
  void* vals[3];
  uint16_t cls_txt;
  uint32_t id;
  char rgn[RGN_SIZE];
};

// The descriptors point at each other inside this block (list to item, item to members), and the
// page instance points at the list state. The block must therefore stay at the address where open
// built it.
struct page_data {
  uint32_t magic;
  cdp_dup_wpt_view v;
  uint8_t full_redraw;
  char prompt[64];
  uint16_t txt[5];
  uint16_t lbl_txt;
  cdp_fld_list_state list;
  dup_row row;
  row_members members;
  alignas(8) item_desc item;
  alignas(8) main_flds flds;
  alignas(8) dtl_flds dtl;
  named_flds named;
  label_flds label;
  bg_flds bg;
};

// Returns the page's data only if the instance runs this handler and its block carries the magic
// that open writes after clearing it. Callers take null as "not this page".
page_data* data_of(const cdp_page_inst* p) {
  if (!p || !cdp_pg_is(p, cdp_pg_dup_wpt_hndlr) || !p->data) return nullptr;
  auto* d = static_cast<page_data*>(p->data);
  return d->magic == MAGIC ? d : nullptr;
}

// Fill callback of the list: writes candidate r into the row and returns 1, or leaves a blank row
// and returns 0. The pointers are set before the range check, so even a blank row can be drawn.
uint8_t row_fill(cdp_ctx* ctx, void* item, int32_t r) {
  auto* row = static_cast<dup_row*>(item);
  page_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!row) return 0;
  row->grp.sel = 0;
  row->grp.pos = ROW_POS;
  row->grp.member = ROW_MEMBER;
  row->grp.states = row->vals;
  row->vals[0] = &row->cls_txt;
  row->vals[1] = &row->id;
  row->vals[2] = row->rgn;
  row->id = NONE;
  row->cls_txt = 0;
  row->rgn[0] = 0;
  if (!d || r < 0 || r >= d->v.cnt) return 0;
  row->id = d->v.cand[r];
  const uint8_t cls = adb_wpt_get_cls(row->id);
  // The class serves as an index into the five texts; a class of 5 or more gets text 0 instead of
  // a read past the table.
  row->cls_txt = cls < 5 ? CLS_TXT[cls] : 0;
  // A user waypoint keeps the empty region set above; the region is looked up for the other
  // classes alone.
  if (cls != ADB_CLS_USR) {
    char code[3] = "  ";
    adb_wpt_get_rgn(row->id, code, row->rgn);
    row->rgn[RGN_SIZE - 1] = 0;
  }
  return 1;
}

// Lays out the descriptors for one window. Full-size windows are 462 wide for size 0 and 415
// otherwise, and the boxes take w - 24 at x = 12, which leaves 12 on each side (438 of 462). The
// small form differs in the place of the list and identifier and shows 4 rows of 29 instead of 5
// of 30.
void build(page_data* d, bool small, uint8_t size) {
  const uint32_t c = 0x1026;
  const int16_t w = size == 0 ? 462 : 415;
  d->members.cls = {{86, c, 0, {}}, pos_of(0, 16)};
  d->members.smbl = {{96, 1, {}}, pos_of(90, -9)};
  d->members.rgn = {{84, c, 150, 10}, pos_of(160, 16)};
  d->members.end = END;
  d->item = {{{87, &d->members}, pos_of(0, 0)}, END};
  cdp_fld_list_desc l{};
  l.type = 100;
  l.opts = CDP_LIST_BAR_NEEDED | CDP_LIST_KEYS_FIRST;
  l.item_size = sizeof(dup_row);
  l.item = &d->item;
  l.fill = row_fill;
  l.rows = small ? 4 : 5;
  l.row_h = small ? 29 : 30;
  d->flds.list = {l, small ? pos_of(7, 61) : pos_of(26, 136)};
  d->flds.end = END;
  const uint16_t show = ADB_CLS_ALL << CDP_WPT_OPT_CLS_SHIFT;
  d->dtl.ident = {{95, c, 70, CDP_WPT_IDENT_MAX, show, {}}, small ? pos_of(52, 40) : pos_of(26, 77)};
  d->dtl.posn = {{73, c, 0, 0}, pos_of(26, 393)};
  d->dtl.brg = {{40, c, 288, 0}, pos_of(304, 393)};
  d->dtl.dst = {{70, c, 2, 5, 1, 0, {}}, pos_of(304, 423)};
  d->dtl.prompt = {{102, c, int16_t(w - 24), 0, 40, 0, 0}, pos_of(12, 456)};
  d->dtl.end = END;
  d->named.name = {{95, c, 300, 20, uint16_t(show | CDP_WPT_KIND_NAME), {}}, pos_of(26, 363)};
  d->named.city = {{95, c, 300, 20, uint16_t(show | CDP_WPT_KIND_CITY), {}}, pos_of(26, 333)};
  d->named.end = END;
  // The label takes the same spot as the city field. refresh draws either the name and city or
  // this label, not both.
  d->label.lbl = {{86, c, 0, {}}, pos_of(26, 333)};
  d->label.frame = {{76, int16_t(w - 52), 60, 0x4000 | 14, {}}, pos_of(20, 310)};
  d->label.end = END;
  d->bg.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  d->bg.title = {{86, 0x8826, 0, {}}, pos_of(w / 2, 28)};
  const int16_t by[3] = {47, 115, 303}, bh[3] = {44, 164, 134};
  for (uint32_t i = 0; i < 3; ++i) d->bg.box[i] = {{88, uint16_t(w - 24), uint16_t(bh[i]), 0x082F, {}, 0x080F, 18, {}}, pos_of(12, by[i])};
  d->bg.end = END;
}

void post_updt(cdp_ctx* ctx) { cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_PAGE_UPDT); }

void close_page(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, 1, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Builds the page with an empty list. The candidates arrive later with CDP_WPT_EV_DUP_RQST, so
// until then the list field is shown but cannot be selected. If the allocation fails the page has
// no data, and later messages find nothing to act on.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(page_data), 1));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->magic = MAGIC;
  cdp_dup_wpt_view& v = d->v;
  v.small = cdp_wpt_pop_small() ? 1 : 0;
  const uint8_t size = SYS_get_dspl_size();
  if (v.small)
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, 306, 222, CDP_WND_SCREEN_BM);
  else if (size == 1)
    cdp_cnvs_utl_set_page_wnd(ctx, 609, 86, 415, 514, CDP_WND_OWN_BM);
  else if (size == 2)
    cdp_cnvs_utl_set_page_wnd(ctx, 609, 58, 415, 535, CDP_WND_OWN_BM);
  else
    cdp_cnvs_utl_set_page_wnd(ctx, 562, 92, 462, 514, CDP_WND_OWN_BM);
  build(d, v.small, size);
  cdp_fld_utl_reg_flds(p, &d->flds);
  if (p->fld_cnt > 0) {
    p->fld_state[0] = &d->list;
    p->fld_flags[0] = FLAG_SHOWN;
  }
  p->fld_sel = CDP_FLD_NONE;
  cdp_page_set_popup(p);
  double here[2];
  // Sampled once at open. refresh needs this flag and a new position reading before it works out
  // bearing and distance.
  v.posn_ok = pvt_intf_get_posn(0, here) ? 1 : 0;
  v.id = NONE;
  v.brg = NO_BRG;
  v.dst = NO_DST;
  strcpy(d->prompt, "Press \"ENT\" to select duplicate or \"CLR\" to cancel");
  const uint16_t txt[5] = {TXT_TITLE, TXT_WPT, TXT_DUPS, TXT_INFO, 0};
  memcpy(d->txt, txt, sizeof txt);
  // Row -1 is out of range on purpose: it wires up the row's pointers and blanks it before the
  // list state refers to it and the first draw uses it.
  row_fill(ctx, &d->row, -1);
  d->list = {nullptr, 0, &d->row, 0, 0};
  d->full_redraw = 1;
  // The open message opens the list as it is drawn.
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Takes over the request of the asking field: where the choice goes, the class to search and one
// waypoint whose identifier is looked up. The search result is cut to the view's capacity, sorted
// by distance and packed into cand.
void dups(cdp_ctx* ctx, page_data* d) {
  cdp_fld_wpt_dup_rqst m;
  memcpy(&m, ctx->msg, sizeof m);
  cdp_dup_wpt_view& v = d->v;
  v.target = m.state;
  v.opener = m.opener;
  v.cls = m.cls;
  v.recent = m.recent ? 1 : 0;
  v.id = m.id;
  char ident[WPT_IDENT_SIZE] = {};
  if (v.id != NONE) adb_wpt_get_ident(v.id, ident);
  uint32_t first = NONE, list[ADB_WPT_LIST_LEN];
  uint8_t dup = 0, cnt = 0;
  // Entries that the search leaves untouched must read as NONE, since the packing loop below tells
  // real candidates by that value.
  for (uint32_t& e : list) e = NONE;
  if (ident[0]) adb_wpt_find_by_ident_cls(v.cls, ident, &first, &dup, list, &cnt);
  if (cnt > CDP_DUP_WPT_MAX) cnt = CDP_DUP_WPT_MAX;
  prx_intf_sort_by_dst(cnt, list);
  v.cnt = 0;
  // Closes gaps while keeping the order: A, NONE, B becomes A, B with a count of 2, so that rows 0
  // to cnt - 1 hold real waypoints.
  for (uint32_t i = 0; i < cnt; ++i)
    if (list[i] != NONE) v.cand[v.cnt++] = list[i];
  for (uint32_t i = v.cnt; i < CDP_DUP_WPT_MAX; ++i) v.cand[i] = NONE;
  // The page stays open on an empty list; current then yields NONE, and ENT closes without writing
  // anything.
  if (v.cnt == 0) UTL_rpt_err(SRC, __LINE__, 0, "an identifier without waypoints");
  d->list.count = v.cnt;
  d->list.crsr = d->list.first = 0;
  cdp_page_inst* p = ctx->cur;
  // The field has to be selectable before the cursor is put on it in the next step.
  if (p->fld_cnt > 0) p->fld_flags[0] = FLAG_SEL;
  cdp_fld_list_step_sel(ctx, 0, 0);
  post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The waypoint under the list cursor, or NONE if the cursor lies outside the filled rows, as with
// an empty list.
uint32_t current(const page_data* d) {
  const int16_t r = d->list.crsr;
  return r >= 0 && r < d->v.cnt ? d->v.cand[r] : NONE;
}

// Works out position, bearing and distance of the cursor's row anew and draws the window. Values
// that cannot be had keep their "none" marks, so nothing stays behind from the row shown before.
void refresh(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_dup_wpt_view& v = d->v;
  uint32_t id = current(d);
  v.crsr = d->list.crsr;
  const uint8_t cls = id == NONE ? uint8_t{ADB_CLS_NONE} : adb_wpt_get_cls(id);
  v.posn[0] = v.posn[1] = 0;
  v.brg = NO_BRG;
  v.dst = NO_DST;
  if (id != NONE) {
    adb_wpt_get_posn_int(id, v.posn);
    double here[2] = {0, 0}, there[2] = {0, 0};
    if (v.posn_ok && pvt_intf_get_posn(0, here)) {
      adb_wpt_get_posn(0, id, there);
      nav_posn_dst_crs(here, there, NAV_hdg_ref(), &v.dst, &v.brg);
    }
  }
  if (d->full_redraw) {
    d->full_redraw = 0;
    // One entry for each background record in order: the fill has no state, then come the title
    // and the three box captions.
    void* st[5] = {nullptr, &d->txt[0], &d->txt[1], &d->txt[2], &d->txt[3]};
    if (!v.small) cdp_fld_draw_all(ctx, ctx->msg, &d->bg, st, nullptr, CDP_FLD_NONE);
  }
  if (!v.small) {
    if (cls == ADB_CLS_APT || cls == ADB_CLS_NDB || cls == ADB_CLS_VOR) {
      void* st[2] = {&id, &id};
      cdp_fld_draw_all(ctx, ctx->msg, &d->named, st, nullptr, CDP_FLD_NONE);
    } else {
      d->lbl_txt = cls == ADB_CLS_USR ? TXT_USR : TXT_INT;
      void* st[2] = {&d->lbl_txt, nullptr};
      cdp_fld_draw_all(ctx, ctx->msg, &d->label, st, nullptr, CDP_FLD_NONE);
    }
  }
  // The identifier is drawn from the requested waypoint, not from the cursor's row; the candidates
  // were found by that same identifier.
  void* st[5] = {&v.id, v.posn, &v.brg, &v.dst, d->prompt};
  uint8_t flags[5] = {FLAG_SEL, FLAG_SEL, FLAG_SEL, FLAG_SEL, FLAG_SEL};
  if (v.small) flags[1] = flags[2] = flags[3] = flags[4] = FLAG_HIDDEN;
  cdp_fld_draw_all(ctx, ctx->msg, &d->dtl, st, flags, CDP_FLD_NONE);
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ENT and the two leaving keys end the page here; other keys go to the list field first.
void keys(cdp_ctx* ctx, page_data* d) {
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  if (code == KEY_ENT) {
    const uint32_t id = current(d);
    // The target is a pointer into the state of another page, which may have closed in the
    // meantime. It is checked before anything is written through it; a failed check is reported
    // and the popup closes without a result.
    if (id != NONE && cdp_wpt_pop_target_ok(ctx, d->v.opener, d->v.target)) {
      if (d->v.recent) cdp_rcnt_list_add(id);
      cdp_wpt_pop_done(ctx);
      cdp_wpt_pop_put(ctx, d->v.opener, d->v.target, id);
    } else if (id != NONE) {
      UTL_rpt_err(SRC, __LINE__, 0, "the asking field is gone: the duplicate is not written");
    }
    return close_page(ctx);
  }
  if (code == KEY_CLR || code == KEY_FMS) return close_page(ctx);
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
  // A knob step may have moved the cursor, so an update is posted for the details to follow the
  // new row.
  if (code == KEY_INNER || code == KEY_OUTER) {
    post_updt(ctx);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  }
}

}  // namespace

extern "C" bool cdp_pg_dup_wpt_view_of(const cdp_page_inst* p, cdp_dup_wpt_view* out) {
  const page_data* d = data_of(p);
  if (!d || !out) return false;
  *out = d->v;
  // refresh copies the cursor into the view at drawing time alone; taking it from the list gives
  // the position after the latest key.
  out->crsr = d->list.crsr;
  return true;
}

extern "C" void cdp_pg_dup_wpt_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  // Open comes before the data lookup because the block does not exist until open has allocated
  // it.
  if (op == CDP_OP_OPEN) return open(ctx);
  page_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      // Marks the background as lost and asks for an update; the drawing itself is left to
      // refresh, which clears the mark.
      d->full_redraw = 1;
      cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE: refresh(ctx, d); break;
    case CDP_WPT_EV_DUP_RQST: dups(ctx, d); break;
    case CDP_OP_KEY: keys(ctx, d); break;
    default: break;
  }
}
