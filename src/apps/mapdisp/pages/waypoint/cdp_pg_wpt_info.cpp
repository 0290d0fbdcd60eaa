// The WAYPOINT INFORMATION popup: it opens over the page whose identifier field took a character
// or a knob step, takes the typed identifier and shows the waypoint it names (symbol, name, city,
// region, position, bearing and distance from the aircraft, a small map). ENT writes the
// waypoint into the asking field, or hands an identifier of several waypoints to DUPLICATE WPT;
// an identifier that names none can start a user waypoint.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_srch.h"
#include "adb_wpt.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_angle.h"
#include "cdp_fld_map.h"
#include "cdp_fld_num.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_wpt.h"
#include "cdp_mfd_pages.h"
#include "cdp_page_list.h"
#include "cdp_pg_popup.h"
#include "cdp_pg_wpt.h"
#include "cdp_rcnt_list.h"
#include "cdp_skey.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "pvt_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"
#include "wpt_ident.h"

namespace {

constexpr uint32_t END = CDP_FLD_LIST_END;
constexpr const char* SRC = "cdp_pg_wpt_info";
constexpr uint32_t MAGIC = 0x4F464E57;   // "WNFO"
constexpr uint32_t NONE = CDP_WPT_NONE;
// FLDS is the number of records in main_flds and DTLS the number in dtl_flds. The state and flag
// arrays are sized and looped by them, so a record added to either list needs its count raised as
// well.
constexpr uint32_t FLDS = 3, DTLS = 8;
// These are positions in the descriptor lists, counted from 0: ident comes first in main_flds, the
// map is at 6 in dtl_flds and its frame follows at DTL_MAP + 1.
constexpr uint8_t FLD_IDENT = 0, DTL_MAP = 6;
constexpr uint8_t FLAG_SEL = 3, FLAG_SHOWN = 2, FLAG_HIDDEN = 0;
constexpr uint8_t ST_ON = 0, ST_IDLE = 1, ST_OFF = 2;
constexpr uint8_t ROW_AWY = 50;
constexpr uint8_t STD_OFF[] = {0, 5, 20};
constexpr uint16_t KEY_CLR = 32, KEY_ENT = 33, KEY_FMS = 40, KEY_JOY_FIRST = 45, KEY_JOY_LAST = 53, KEY_INNER = 56,
                   KEY_OUTER = 57, KEY_JOY_TURN = 60;
constexpr uint16_t OP_MENU = 0x804D, OP_SKEY = 0x805D;
constexpr uint8_t CRSR_OFF = 0x80;
constexpr uint8_t KIND_QUESTION = 0, KIND_INFO = 2, TAG_CREATE = 0, ANSWER_YES = 1;
constexpr int32_t PRES_POSN = 0x7FFFFFFF;
// Both values stand in the view while no bearing or distance can be worked out; the bearing one is
// a full turn in radians.
constexpr float NO_BRG = static_cast<float>(2 * M_PI), NO_DST = CDP_NUM_INVALID;
constexpr uint16_t TXT_TITLE = 3893, TXT_IDENT = 2370, TXT_LOC = 2640, TXT_MAP = 2745, TXT_BRG = 674, TXT_DIS = 1190,
                   TXT_LD_AWY = 2589, TXT_LOAD_AWY = 2622;
constexpr uint32_t MAP_FLD_TYPE = 67;

// x goes into the low 16 bits and y into the high 16, so (26, 77) becomes 0x004D001A. Narrowing to
// 16 bits first keeps the sign bits of a negative x out of the half that holds y.
constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

#pragma pack(push, 1)
// Under the 1-byte packing the position follows its descriptor without a gap and the next record
// follows at once, so a struct of these records is one unbroken list that END closes.
template <class D>
struct rec {
  D d;
  uint32_t pos;
};
struct main_flds {
  rec<cdp_fld_wpt_entry_desc> ident, name, city;
  uint32_t end;
};
// The order of the records is fixed by draw_dtl(), which pairs states and flags with them by
// index; moving one here means moving its state there.
struct dtl_flds {
  rec<cdp_fld_wpt_smbl_desc> smbl;
  rec<cdp_fld_angle_desc> brg;
  rec<cdp_fld_num_desc> dst;
  rec<cdp_fld_wpt_info_desc> rgn, posn;
  rec<cdp_fld_txt_desc> prompt;
  rec<cdp_fld_map_desc> map;
  rec<cdp_fld_tab_box_desc> map_frame;
  uint32_t end;
};
struct bare_desc {
  uint32_t type;
};
// The small layout's detail list: no map and no frame (empty placeholders keep the indexes).
struct small_dtl {
  // These six keep the order they have in dtl_flds, because both layouts are drawn with the same
  // state and flag arrays.
  rec<cdp_fld_wpt_smbl_desc> smbl;
  rec<cdp_fld_angle_desc> brg;
  rec<cdp_fld_num_desc> dst;
  rec<cdp_fld_wpt_info_desc> rgn, posn;
  rec<cdp_fld_txt_desc> prompt;
  rec<bare_desc> hole[2];
  uint32_t end;
};
struct big_bg {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_lbl_id_desc> title;
  rec<cdp_fld_tab_box_desc> box[2];
  rec<cdp_fld_lbl_id_desc> brg, dis;
  uint32_t end;
};
struct small_bg {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_lbl_id_desc> title;
  rec<cdp_fld_pal_line_desc> line[2];
  rec<cdp_fld_lbl_id_desc> brg, dis;
  uint32_t end;
};
#pragma pack(pop)

// The page's menu, the field states and the registered descriptors all point into this block, so
// it has to stay at one address for as long as the page uses them.
struct page_data {
  uint32_t magic;
  cdp_wpt_info_view v;
  uint8_t full_redraw;
  uint8_t dtl_flags[DTLS];
  // Text ids by use: 0 is the title, 1 and 2 the captions of the two boxes, 3 and 4 the bearing
  // and distance labels, 5 the caption of the map frame.
  uint16_t txt[6];
  uint8_t menu_flags[1];
  uint16_t menu_txt[1];
  cdp_pg_menu_def menu;
  cdp_fld_map_state map;
  alignas(8) main_flds flds;
  alignas(8) dtl_flds dtl;
  alignas(8) small_dtl sdtl;
  big_bg bbg;
  small_bg sbg;
};

// Gives null unless the page runs this handler, has data and that data carries the mark set by
// open(), so callers can test one pointer before they touch the block.
page_data* data_of(const cdp_page_inst* p) {
  if (!p || !cdp_pg_is(p, cdp_pg_wpt_info_hndlr) || !p->data) return nullptr;
  auto* d = static_cast<page_data*>(p->data);
  return d->magic == MAGIC ? d : nullptr;
}

// The row number of the matching title is also the index into the handler table, so the two tables
// must keep the same order. Null means no such title or no handler table.
cdp_page_hndlr page_by_title(const char* title) {
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i)
    if (strcmp(cdp_page_list_rows[i].title, title) == 0) return cdp_app_page_hndlrs ? cdp_app_page_hndlrs[i] : nullptr;
  return nullptr;
}

// Fills the descriptors inside the page data. The fields depend on the layout, while both
// backgrounds are filled each time and refresh() picks one. It must run before the fields are
// registered or drawn.
void build(page_data* d, bool small, bool xl) {
  const uint32_t c = 0x1026;
  // The shift binds tighter than the bar, so the class filter is moved to its bits first and then
  // joined with the in-place flag; each field adds its own kind to this.
  const uint16_t in_place = CDP_WPT_OPT_IN_PLACE | ADB_CLS_ALL << CDP_WPT_OPT_CLS_SHIFT;
  if (!small) {
    d->flds.ident = {{95, c, 70, CDP_WPT_IDENT_MAX, uint16_t(in_place | CDP_WPT_KIND_IDENT), {}}, pos_of(26, 77)};
    d->flds.name = {{95, c, 250, 20, uint16_t(in_place | CDP_WPT_KIND_NAME), {}}, pos_of(26, 107)};
    d->flds.city = {{95, c, 250, 20, uint16_t(in_place | CDP_WPT_KIND_CITY), {}}, pos_of(26, 137)};
    d->dtl.smbl = {{96, 1, {}}, pos_of(216, 62)};
    d->dtl.brg = {{40, c, 288, 0}, pos_of(68, 560)};
    d->dtl.dst = {{70, c, 2, 5, 1, 0, {}}, pos_of(68, 590)};
    d->dtl.rgn = {{94, c, 1, {}}, pos_of(147, 550)};
    d->dtl.posn = {{94, c, 4, {}}, pos_of(147, 580)};
    d->dtl.prompt = {{102, c, 258, 0, 40, 0, 0}, pos_of(19, 632)};
    d->dtl.map = {{MAP_FLD_TYPE, 255, 320, 0, 0, {}}, pos_of(20, 176)};
    // The frame is 257 by 322 at (19, 175) around a map of 255 by 320 at (20, 176), which leaves
    // one pixel on each side; change the two together.
    d->dtl.map_frame = {{88, 257, 322, 0x482F, {}, 0x080F, 18, {}}, pos_of(19, 175)};
  } else {
    d->flds.ident = {{95, c, 70, CDP_WPT_IDENT_MAX, uint16_t(in_place | CDP_WPT_KIND_IDENT), {}}, pos_of(7, 40)};
    d->flds.city = {{95, c, 180, 19, uint16_t(in_place | CDP_WPT_KIND_CITY), {}}, pos_of(106, 40)};
    d->flds.name = {{95, c, 250, 20, uint16_t(in_place | CDP_WPT_KIND_NAME), {}}, pos_of(7, 69)};
    d->dtl.smbl = {{96, 1, {}}, pos_of(71, 21)};
    d->dtl.brg = {{40, c, 288, 0}, pos_of(47, 98)};
    d->dtl.dst = {{70, c, 2, 5, 1, 0, {}}, pos_of(47, 127)};
    d->dtl.rgn = {{94, c, 1, {}}, pos_of(137, 98)};
    d->dtl.posn = {{94, c, 4, {}}, pos_of(137, 127)};
    d->dtl.prompt = {{102, c, 290, 0, 20, 0, 0}, pos_of(7, 196)};
    // This copies the records filled just above, so it has to come after them. The two type 58
    // records take the places of the map and its frame.
    d->sdtl = {d->dtl.smbl, d->dtl.brg, d->dtl.dst, d->dtl.rgn, d->dtl.posn, d->dtl.prompt,
               {{{58}, pos_of(0, 0)}, {{58}, pos_of(0, 0)}}, END};
  }
  d->flds.end = END;
  d->dtl.end = END;
  // The same widths as the windows set in open(). The boxes start at x 19 and are w - 38 wide, so
  // 19 pixels stay free on both sides: 220 of 258, or 258 of 296.
  const int16_t w = xl ? 258 : 296;
  d->bbg.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  d->bbg.title = {{86, 0x8826, 0, {}}, pos_of(w / 2, 28)};
  d->bbg.box[0] = {{88, uint16_t(w - 38), 104, 0x082F, {}, 0x080F, 18, {}}, pos_of(19, 47)};
  d->bbg.box[1] = {{88, uint16_t(w - 38), 93, 0x082F, {}, 0x080F, 18, {}}, pos_of(19, 520)};
  d->bbg.brg = {{86, c, 0, {}}, pos_of(26, 560)};
  d->bbg.dis = {{86, c, 0, {}}, pos_of(26, 590)};
  d->bbg.end = END;
  d->sbg.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  d->sbg.title = {{86, 0x8826, 0, {}}, pos_of(153, 15)};
  d->sbg.line[0] = {{65, 0x128, 0, 0xF, {}}, pos_of(5, 18)};
  d->sbg.line[1] = {{65, 0x128, 0, 0xF, {}}, pos_of(5, 76)};
  d->sbg.brg = {{86, c, 0, {}}, pos_of(7, 98)};
  d->sbg.dis = {{86, c, 0, {}}, pos_of(7, 127)};
  d->sbg.end = END;
}

void post_updt(cdp_ctx* ctx) { cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_PAGE_UPDT); }

void draw_dtl(cdp_ctx* ctx, page_data* d) {
  cdp_wpt_info_view& v = d->v;
  // One state for each record of dtl_flds, in the same order. Symbol, region and position all read
  // the one waypoint id, so changing v.id changes them together.
  void* st[DTLS] = {&v.id, &v.brg, &v.dst, &v.id, &v.id, v.prompt, &d->map, &d->txt[5]};
  if (v.small) {
    d->dtl_flags[DTL_MAP] = d->dtl_flags[DTL_MAP + 1] = FLAG_HIDDEN;
    cdp_fld_draw_all(ctx, ctx->msg, &d->sdtl, st, d->dtl_flags, CDP_FLD_NONE);
  } else {
    cdp_fld_draw_all(ctx, ctx->msg, &d->dtl, st, d->dtl_flags, CDP_FLD_NONE);
  }
}

void close_page(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, 1, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The identifier field can be selected without being edited; the cursor value CRSR_OFF tells the
// two apart. keys() relies on this to decide whether CLR closes the popup or goes to the field.
bool editing(const cdp_page_inst* p) { return p->fld_sel == FLD_IDENT && p->crsr != CRSR_OFF; }

// The identifier of the edit text: '_' as blanks, trailing blanks cut, at most 6 characters.
void typed_of(const cdp_page_inst* p, char* out) {
  // A '_' between characters stays as a blank and those at the end go: "AB_C__" becomes "AB C",
  // and text of nothing but '_' becomes empty. out needs room for CDP_WPT_IDENT_MAX characters and
  // the terminator.
  size_t n = 0;
  for (; n < CDP_WPT_IDENT_MAX && p->fld_edit[n]; ++n) out[n] = p->fld_edit[n] == '_' ? ' ' : p->fld_edit[n];
  out[n] = 0;
  while (n > 0 && out[n - 1] == ' ') out[--n] = 0;
}

// Works out again everything that follows from v.id: identifier, duplicate flag, prompt, bearing,
// distance and map focus. Callers set v.id first. Nothing is drawn here; the drawing is left to
// refresh().
void show(cdp_ctx* ctx, page_data* d) {
  cdp_wpt_info_view& v = d->v;
  char i7[WPT_IDENT_SIZE] = {};
  if (v.id != NONE) adb_wpt_get_ident(v.id, i7);
  // The buffer starts zeroed and is filled only for a real waypoint, so NONE leaves an empty
  // identifier. That in turn skips the duplicate search below.
  snprintf(v.ident, sizeof v.ident, "%.*s", int(CDP_WPT_IDENT_MAX), i7);
  for (size_t n = strlen(v.ident); n > 0 && v.ident[n - 1] == ' ';) v.ident[--n] = 0;
  v.dups = 0;
  if (v.id != NONE && v.ident[0]) {
    uint32_t first = NONE, list[ADB_WPT_LIST_LEN];
    uint8_t dup = 0, cnt = 0;
    adb_wpt_find_by_ident(v.ident, &first, &dup, list, &cnt);
    // The search also finds the shown waypoint itself, so one hit is no duplicate; two or more
    // change the prompt and send ENT to to_dups().
    v.dups = cnt > 1 ? 1 : 0;
  }
  snprintf(v.prompt, sizeof v.prompt, "%s", v.dups ? "Press \"ENT\" for dups" : "Press \"ENT\" to accept");
  // Reset before the calculation, so that a missing waypoint or a missing aircraft position shows
  // no value instead of the previous waypoint's.
  v.brg = NO_BRG;
  v.dst = NO_DST;
  if (v.id != NONE) {
    double here[2] = {0, 0}, there[2] = {0, 0};
    adb_wpt_get_posn(0, v.id, there);
    if (pvt_intf_get_posn(0, here)) nav_posn_dst_crs(here, there, NAV_hdg_ref(), &v.dst, &v.brg);
  }
  // While the knob is turning the map keeps its old focus, so it is not moved for each identifier
  // passed on the way. refresh() calls show() again once the knob has rested.
  if (!v.small && !v.knob_edit) {
    cdp_fld_map_set_focus_wpt(ctx, &d->map, v.id);
    v.map_shown = v.id;
  }
  post_updt(ctx);
}

// Keeps the soft key and the menu item in step, as both lead to load_awy(). The handler tests
// these same states, so an opener that allows no airway blocks both ways.
void skey_awy(cdp_ctx* ctx, page_data* d) {
  cdp_skey_set_state(ctx, ROW_AWY, d->v.awy ? ST_ON : ST_IDLE);
  d->menu_flags[0] = d->v.awy ? FLAG_SEL : FLAG_SHOWN;
}

constexpr uint8_t N = 0xFF;
const cdp_skey_row OWN_ROWS[] = {{TXT_LD_AWY, 0, 0, ST_OFF, 12, N, 0, N, 0}};

// Prepares the page without knowing who asked; the target field and its waypoint arrive later with
// the request that caller() reads. Building comes before registering, since registering is given
// the descriptors.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(page_data), FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->magic = MAGIC;
  cdp_wpt_info_view& v = d->v;
  // The layout is chosen once here and kept in the view; window, descriptors, map handling and the
  // create question all follow this flag.
  v.small = cdp_wpt_pop_small() ? 1 : 0;
  // The two larger windows end at the same right edge: 766 + 258 and 728 + 296 are both 1024.
  const bool xl = SYS_get_dspl_size() == 2;
  if (v.small)
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, 306, 222, CDP_WND_SCREEN_BM);
  else if (xl)
    cdp_cnvs_utl_set_page_wnd(ctx, 766, 0, 258, 714, CDP_WND_OWN_BM);
  else
    cdp_cnvs_utl_set_page_wnd(ctx, 728, 0, 296, 686, CDP_WND_OWN_BM);
  build(d, v.small, xl);
  cdp_fld_utl_reg_flds(p, &d->flds);
  for (uint32_t i = 0; i < FLDS && i < p->fld_cnt; ++i) {
    // Identifier, name and city share one state, the waypoint id. An entry made in one of the
    // fields therefore changes what the other two show.
    p->fld_state[i] = &v.id;
    p->fld_flags[i] = FLAG_SEL;
  }
  d->menu_txt[0] = TXT_LOAD_AWY;
  d->menu_flags[0] = FLAG_SHOWN;
  d->menu = {d->menu_txt, 0, d->menu_flags, 1, {0, 0}};
  // The menu and the arrays it refers to are part of the page data, not locals, because the page
  // keeps this pointer after open() returns.
  p->menu_def = &d->menu;
  cdp_page_set_popup(p);
  cdp_skey_init_page(ctx, OWN_ROWS, 1, 0, 1);
  for (uint8_t r : STD_OFF) cdp_skey_set_state(ctx, r, ST_OFF);
  cdp_skey_set_state(ctx, ROW_AWY, ST_IDLE);
  p->fld_sel = FLD_IDENT;
  v.id = NONE;
  v.map_shown = NONE;
  v.brg = NO_BRG;
  v.dst = NO_DST;
  // A byte fill works here because each flag is a single byte.
  memset(d->dtl_flags, FLAG_SEL, sizeof d->dtl_flags);
  const uint16_t txt[6] = {TXT_TITLE, TXT_IDENT, TXT_LOC, TXT_BRG, TXT_DIS, TXT_MAP};
  memcpy(d->txt, txt, sizeof txt);
  if (!v.small) cdp_fld_map_init_mrkr(&d->map, NONE);
  // The fields are drawn below without their background; this flag makes the next refresh() paint
  // the background and then the fields over it.
  d->full_redraw = 1;
  // The open message opens the fields as they are drawn.
  draw_dtl(ctx, d);
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Takes over the request: where the result goes, whether it counts as recent, and whether an
// airway may be loaded. It then shows the waypoint the field already holds.
void caller(cdp_ctx* ctx, page_data* d) {
  cdp_fld_wpt_info_rqst m;
  memcpy(&m, ctx->msg, sizeof m);
  cdp_wpt_info_view& v = d->v;
  v.target = m.state;
  v.opener = m.opener;
  v.recent = m.recent ? 1 : 0;
  v.awy = m.rsvd[0] ? 1 : 0;   // the opener allows an airway entry
  skey_awy(ctx, d);
  // The field's current waypoint, read only while its page still holds it.
  const uint32_t cur = cdp_wpt_pop_target_ok(ctx, v.opener, v.target) ? *v.target : NONE;
  // The class is asked only for an id that is not NONE. A class above ADB_CLS_USR counts as no
  // waypoint, the same limit that picked() applies.
  v.id = cur == NONE || adb_wpt_get_cls(cur) > ADB_CLS_USR ? NONE : cur;
  if (!m.knob_back) cdp_fld_utl_set_crsr(ctx, 0);
  show(ctx, d);
  // The step that opened the popup was a backward one, so it is sent again as a key message of -1
  // inner-knob steps and runs through keys() like a later turn.
  if (m.knob_back) {
    cdp_msg k;
    memset(&k, 0, sizeof k);
    k.op = CDP_OP_KEY;
    // The key offsets count from the start of the message while data begins 8 bytes in, hence the
    // - 8 here and for the code below.
    k.data[CDP_FLD_KEY_STEPS - 8] = static_cast<uint8_t>(-1);
    const uint16_t code = KEY_INNER;
    memcpy(k.data + (CDP_FLD_KEY_CODE - 8), &code, sizeof code);
    cdp_main_send_msg_first(ctx, &k, sizeof k);
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Common end for ENT, a map pick and a returned user waypoint. If the target does not take the id,
// neither the recent list nor the done notice follows, but the popup closes all the same.
void accept(cdp_ctx* ctx, page_data* d, uint32_t id) {
  if (cdp_wpt_pop_put(ctx, d->v.opener, d->v.target, id)) {
    if (d->v.recent) cdp_rcnt_list_add(id);
    cdp_wpt_pop_done(ctx);
  }
  close_page(ctx);
}

void to_dups(cdp_ctx* ctx, page_data* d) {
  const cdp_page_hndlr dup = page_by_title("DUPLICATE WPT");
  if (!dup) {
    UTL_rpt_err(SRC, __LINE__, 0, "no page for the duplicates");
    // Without the duplicates page the user still gets a result: the waypoint now shown is taken as
    // it is.
    return accept(ctx, d, d->v.id);
  }
  cdp_fld_wpt_dup_rqst m;
  memset(&m, 0, sizeof m);
  m.op = CDP_WPT_EV_DUP_RQST;
  m.cls = ADB_CLS_ALL;
  m.recent = d->v.recent;
  m.id = d->v.id;
  // Target and opener are passed on, so the duplicates page has the original field to write to and
  // needs nothing more from this popup.
  m.state = d->v.target;
  m.opener = d->v.opener;
  cdp_main_send_msg_first(ctx, &m, sizeof m);
  cdp_main_goto_page(ctx, 1, dup, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void load_awy(cdp_ctx* ctx, page_data* d) {
  cdp_wpt_awy_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_WPT_AWY;
  // The reference to the page below is taken while this popup is still current; after close_page()
  // ctx->cur may no longer be this page.
  m.page = cdp_main_page_ref(ctx->cur->below);
  snprintf(m.ident, sizeof m.ident, "%.*s", int(CDP_WPT_IDENT_MAX), d->v.ident);
  for (size_t n = strlen(m.ident); n > 0 && m.ident[n - 1] == ' ';) m.ident[--n] = 0;
  cdp_main_send_msg_first(ctx, &m, sizeof m);
  close_page(ctx);
}

bool map_key(uint16_t code) {
  return code == KEY_ENT || (code >= KEY_JOY_FIRST && code <= KEY_JOY_LAST) || code == KEY_JOY_TURN;
}

// The order of the tests sets who gets a key: first the map, then closing, then accepting, and
// last the fields. Moving one test changes what ENT or CLR does.
void keys(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_wpt_info_view& v = d->v;
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  const bool edit = editing(p);
  // The text is saved before the map or the field can act on the key, as either may end the edit.
  if (code == KEY_ENT && edit) typed_of(p, v.typed);
  // ENT can belong to the map as well as to the popup. Only if the map does not handle it does it
  // go on to accept the waypoint; the small layout has no map and skips this.
  if (!v.small && map_key(code)) {
    ctx->dspch_state = static_cast<uint8_t>(cdp_fld_utl_call_fld(ctx, ctx->msg, &d->dtl.map, &d->map));
    if (ctx->dspch_state == CDP_DSPCH_HANDLED) return;
  }
  // During an edit these keys are left for the field; outside an edit they close the popup without
  // writing anything.
  if ((code == KEY_CLR || code == KEY_FMS) && !edit) return close_page(ctx);
  if (code == KEY_ENT && v.id != NONE) return v.dups ? to_dups(ctx, d) : accept(ctx, d, v.id);
  if (code == KEY_INNER && edit) {
    // Each inner-knob step in an edit restarts the rest time, so the map stays hidden until the
    // turning stops.
    v.knob_edit = 1;
    v.knob_ms = tsk_usr_get_timer();
  }
  const uint8_t r = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = r;
  if (r == CDP_FLD_WPT_KEPT) {
    // The typed identifier names no waypoint: it stays as typed.
    typed_of(p, v.typed);
    // Remembered until answer() clears it. The message itself is raised later, when the field
    // reports CDP_WPT_EV_ENTERED.
    v.not_found = 1;
    v.id = NONE;
    snprintf(v.ident, sizeof v.ident, "%s", v.typed);
    // CDP_FLD_WPT_KEPT is a result meant for this page, so it is replaced by a normal dispatch
    // state before returning.
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  }
  if (code == KEY_OUTER && ctx->dspch_state == CDP_DSPCH_DELIVER) post_updt(ctx);
}

void not_found(cdp_ctx* ctx, page_data* d) {
  char text[CDP_MSG_POPUP_TEXT_SIZE];
  if (d->v.small)
    snprintf(text, sizeof text, "%c%s%c does not exist. Use MFD to create user waypoints.", '"', d->v.typed, '"');
  else
    snprintf(text, sizeof text, "%c%s%c does not exist. Create User Waypoint?", '"', d->v.typed, '"');
  // The small layout only informs, while the others ask a question whose reply comes back to
  // answer() with the same tag.
  cdp_open_msg_popup(ctx, d->v.small ? KIND_INFO : KIND_QUESTION, text, TAG_CREATE);
}

void answer(cdp_ctx* ctx, page_data* d) {
  if (ctx->msg->data[1] != TAG_CREATE) return;
  // Worked out before the flag is cleared in the next step. It needs a pending unknown identifier,
  // a yes and a layout that asked the question.
  const bool create = d->v.not_found && ctx->msg->data[0] == ANSWER_YES && !d->v.small;
  d->v.not_found = 0;
  if (create) cdp_usr_wpt_create_rqst(ctx, PRES_POSN, PRES_POSN, d->v.typed);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Brings the screen up to date with the view. It also ends the knob pause, so the map comes back
// on the first update after the rest time has passed.
void refresh(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_wpt_info_view& v = d->v;
  d->dtl_flags[DTL_MAP] = FLAG_SEL;
  if (!v.small && v.knob_edit) {
    d->dtl_flags[DTL_MAP] = FLAG_HIDDEN;
    if (tsk_usr_get_timer() - v.knob_ms > CDP_WPT_KNOB_REST_MS) {
      // Must be cleared before show(), which leaves the map focus alone while the flag is set.
      v.knob_edit = 0;
      d->dtl_flags[DTL_MAP] = FLAG_SEL;
      show(ctx, d);
    }
  }
  if (v.small) d->dtl_flags[DTL_MAP] = d->dtl_flags[DTL_MAP + 1] = FLAG_HIDDEN;
  // The background contains a fill, so it is painted only when asked for and before the details,
  // which would otherwise be covered.
  if (d->full_redraw) {
    d->full_redraw = 0;
    if (v.small) {
      void* st[6] = {nullptr, &d->txt[0], nullptr, nullptr, &d->txt[3], &d->txt[4]};
      cdp_fld_draw_all(ctx, ctx->msg, &d->sbg, st, nullptr, CDP_FLD_NONE);
    } else {
      // One state per background record: none for the fill, then title, the two box captions and
      // the two labels. The small layout has lines in place of the boxes, which take none.
      void* st[6] = {nullptr, &d->txt[0], &d->txt[1], &d->txt[2], &d->txt[3], &d->txt[4]};
      cdp_fld_draw_all(ctx, ctx->msg, &d->bbg, st, nullptr, CDP_FLD_NONE);
    }
  }
  draw_dtl(ctx, d);
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The message names one exact waypoint by id, so there is no duplicate step. An unusable id is
// reported and leaves the popup open.
void picked(cdp_ctx* ctx, page_data* d) {
  uint32_t id = NONE;
  memcpy(&id, ctx->msg->data, sizeof id);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (id == NONE || adb_wpt_get_cls(id) > ADB_CLS_USR) {
    UTL_rpt_err(SRC, __LINE__, 0, "a picked waypoint that is none");
    return;
  }
  accept(ctx, d, id);
}

}  // namespace

extern "C" bool cdp_pg_wpt_info_view_of(const cdp_page_inst* p, cdp_wpt_info_view* out) {
  const page_data* d = data_of(p);
  if (!d || !out) return false;
  *out = d->v;
  return true;
}

extern "C" void cdp_pg_wpt_info_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  // Handled before data_of(), because the page has no marked data until open() has made it.
  if (op == CDP_OP_OPEN) return open(ctx);
  page_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      d->full_redraw = 1;
      cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE: refresh(ctx, d); break;
    case CDP_WPT_EV_INFO_RQST: caller(ctx, d); break;
    case CDP_OP_KEY: keys(ctx, d); break;
    case CDP_WPT_EV_ENTERED:
      // The message is raised before show(), which empties the shown identifier as v.id is NONE by
      // then; the text for the message comes from v.typed, which show() does not touch.
      if (d->v.not_found) not_found(ctx, d);
      show(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_WPT_EV_CANCELLED:
    case CDP_WPT_EV_CHANGED:
    case CDP_OP_WPT_DONE:
      // The fields write straight into v.id, so after these events the values derived from it are
      // worked out afresh.
      show(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_MAP_PICK:
    case CDP_OP_USR_WPT_RTN: picked(ctx, d); break;
    case OP_SKEY:
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      // The key's state is tested here as well as its row, so a press while the opener allows no
      // airway is taken but does nothing.
      if (ctx->msg->data[0] == ROW_AWY && cdp_skey_get_state(ctx, ROW_AWY) == ST_ON) load_awy(ctx, d);
      break;
    case OP_MENU: {
      uint16_t item = 0xFFFF;
      memcpy(&item, ctx->msg->data, sizeof item);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      if (item == 0 && d->menu_flags[0] == FLAG_SEL) load_awy(ctx, d);
      break;
    }
    default: break;
  }
}
