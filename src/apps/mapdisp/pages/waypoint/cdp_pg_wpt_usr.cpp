// The USER WPT INFORMATION page: creates, edits, renames and deletes the pilot's user waypoints,
// which the user database stores. It shows one user waypoint (identifier, comment, position, the
// region of the nearest airport, up to two reference waypoints with radials and a distance), the
// list of all user waypoints with the count used against the capacity, and a map window. A
// position is entered as latitude and longitude, as a radial and distance from reference 1, or
// as the crossing of radials from references 1 and 2; the other forms follow. Waypoints that a
// stored flight plan uses, or that the active leg goes from or to, are not modified, renamed or
// deleted.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "adb_apt.h"
#include "adb_wpt.h"
#include "cdp_apt_sel.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_angle.h"
#include "cdp_fld_int.h"
#include "cdp_fld_list.h"
#include "cdp_fld_map.h"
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
#include "cdp_skey.h"
#include "cdp_skey_std.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "prx_intf.h"
#include "pvt_intf.h"
#include "rte_intf.h"
#include "sys_usr.h"
#include "udb_intf_wpt.h"
#include "utl_rpt.h"

namespace {

constexpr uint32_t END = CDP_FLD_LIST_END;
constexpr const char* SRC = "cdp_pg_wpt_usr";
constexpr uint32_t MAGIC = 0x52535557;   // "WUSR"
constexpr uint32_t NONE = CDP_WPT_NONE;
constexpr uint8_t SIZES = 3;
// Page fields and menu items share these flag values. A menu item is acted on only while its flag
// is FLAG_SEL, so the other two both block it.
constexpr uint8_t FLAG_SEL = 3, FLAG_SHOWN = 2, FLAG_HIDDEN = 0;
constexpr uint8_t ST_ON = 0, ST_IDLE = 1, ST_OFF = 2;
// These numbers are positions in main_flds and in the state array that open() fills, so all three
// must keep one order. F_CMNT to F_LIST must also stay contiguous, because refresh() loops over
// them.
constexpr uint8_t F_IDENT = 0, F_CMNT = 1, F_POSN = 2, F_REF1 = 3, F_RAD1 = 4, F_DST = 5, F_REF2 = 6, F_RAD2 = 7,
                  F_LIST = 8, FLDS = 9, DTL_FLDS = 5;
constexpr uint8_t ROW_NEW = 50, ROW_DELETE = 51, ROW_RENAME = 52, ROW_GO_BACK = 53;
constexpr uint8_t MAP_ROWS[5] = {10, 12, 14, 15, 16};   // TRAFFIC, TERRAIN, STRMSCP, NEXRAD, XM LTNG
// Each value indexes both MENU_TXT and menu_flags, and it is also the item number that arrives
// with OP_MENU. Moving one means moving its text too.
constexpr uint8_t M_DEL_ALL = 0, M_PRES_POSN = 1, M_AUTO_CMNT = 2, M_CREATE = 3, M_DELETE = 4, M_RENAME = 5,
                  M_GO_BACK = 6, MENU_ITEMS = 7;
constexpr uint16_t KEY_DRCT = 28, KEY_MENU = 29, KEY_CLR = 32, KEY_ENT = 33, KEY_FMS = 40, KEY_JOY_FIRST = 45,
                   KEY_JOY_PRESS = 45, KEY_JOY_LAST = 53, KEY_INNER = 56, KEY_OUTER = 57, KEY_JOY_TURN = 60;
constexpr uint16_t OP_MAP_EV_A = 0x8005, OP_MAP_EV_B = 0x8006, OP_MAP_EV_C = 0x8048, OP_MAP_EV_D = 0x8049,
                   OP_MAP_EV_E = 0x804A, OP_MENU = 0x804D, OP_SKEY = 0x805D, OP_FLD_NOTE = 0x8047,
                   OP_ANSWER = CDP_OP_CONFIRM_RESULT, OP_CREATE = CDP_OP_USR_WPT_CREATE, OP_HAND_OVER = 0x806C,
                   OP_CRSR_LEFT = 0x8039, OP_LIST_CANCEL = 0x8044;
constexpr uint32_t MAP_FLD_TYPE = 67, TYPE_INDIR = 59;
constexpr uint8_t CLS_USR = 4;
constexpr uint8_t NOT_EDITING = 0x80;
// Marks an angle or distance that has no value. Code tests for a real value with "< NO_VAL", so
// any number put in its place must stay above every real radial and distance.
constexpr float NO_VAL = 9.9e24f;
constexpr float NM = 1852.0f;
// Distances are held in metres, so the limit is 999.9 * 1852 = 1851814.8.
constexpr float DST_DEC_LIMIT = 999.9f * NM;
// Search radius in metres for the nearest airport and for the default reference, just under 200 NM
// (200 * 1852 = 370400).
constexpr float REF_LIMIT_M = 370397.8125f;
// In a creation request, this value in either coordinate means that the present position is used
// for both.
constexpr int32_t POSN_SELF = 0x7FFFFFFF;
constexpr uint8_t TYPE_ASK = 0, TYPE_INFORM = 2;
constexpr uint32_t NOTICE_MAX = 180;

// Texts.
constexpr uint16_t TXT_NEW = 2920, TXT_DELETE = 1412, TXT_RENAME = 2921, TXT_GO_BACK = 2023;
constexpr uint16_t MENU_TXT[MENU_ITEMS] = {2027, 2028, 2029, 2030, 2928, 2929, 2026};
constexpr uint16_t BOX_TXT[5] = {3890, 2922, 2388, 3456, 3894};   // USER WAYPOINT ... USER WAYPOINT LIST
constexpr int16_t USED_BOX_W = 36;
constexpr uint16_t LBL_TXT[6] = {3380, 1190, 1403, 1404, 3895, 2931};   // RAD, DIS, 1, 2, USED WPTS, /

// The text is a snprintf format that open_notice() always calls with two strings. An entry may use
// none, one or two %s, taken in that order, but no other conversion.
struct notice {
  const char* text;
  uint8_t type;
};
// The questions and notices by code.
constexpr notice NOTICES[CDP_USR_WPT_CODES] = {
    {"Are you sure you want to create the new user waypoint %s?", TYPE_ASK},
    {"The user waypoint %s is active and cannot be deleted.", TYPE_INFORM},
    {"Are you sure you want to delete all user waypoints in the user waypoint list?", TYPE_ASK},
    {"The user waypoint %s is a FPL waypoint and cannot be deleted.", TYPE_INFORM},
    {"Would you like to delete the user waypoint %s?", TYPE_ASK},
    {"The user waypoint identifier %s is already assigned.", TYPE_INFORM},
    {"The user waypoint %s is active and cannot be modified.", TYPE_INFORM},
    {"The user waypoint %s is a FPL waypoint and cannot be modified.", TYPE_INFORM},
    {"User waypoints cannot be created with blank identifiers.", TYPE_INFORM},
    {"User waypoint database is full.  Cannot create waypoint.", TYPE_INFORM},
    {"The user waypoint %s is active and cannot be renamed.", TYPE_INFORM},
    {"The user waypoint %s is a FPL waypoint and cannot be renamed.", TYPE_INFORM},
    {"Do you want to rename the user waypoint %s to %s?", TYPE_ASK},
};

// Packs x into the low and y into the high 16 bits. The casts through uint16_t keep a negative x
// from spreading into y: (604, 54) gives 0x0036025C and (-1, -1) gives 0xFFFFFFFF.
constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

#pragma pack(push, 1)
// A field descriptor followed at once by its packed position. The structs below are sequences of
// these closed by an END word, so they must stay packed and build() must set every end.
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
// The members of one list row, in the order of the vals pointers that row_fill() sets: identifier,
// symbol, comment.
struct row_members {
  rec<cdp_fld_wpt_entry_desc> ident;
  rec<cdp_fld_wpt_smbl_desc> smbl;
  rec<line_desc> cmnt;
  uint32_t end;
};
struct item_desc {
  rec<cdp_fld_grp_desc> grp;
  uint32_t end;
};
// Member order is the field numbering of F_IDENT to F_LIST. The cursor, the flags and the state
// pointers all go by that index.
struct main_flds {
  rec<cdp_fld_wpt_entry_desc> ident;
  rec<line_desc> cmnt;
  rec<cdp_fld_posn_desc> posn;
  rec<cdp_fld_wpt_entry_desc> ref1;
  rec<cdp_fld_angle_desc> rad1;
  rec<uint32_t> dst;   // indirect: one of the two distance formats
  rec<cdp_fld_wpt_entry_desc> ref2;
  rec<cdp_fld_angle_desc> rad2;
  rec<cdp_fld_list_desc> list;
  uint32_t end;
};
// The fields that never take the cursor. Their order must match the state array in draw_dtl(), and
// their number must match DTL_FLDS.
struct dtl_flds {
  rec<cdp_fld_wpt_smbl_desc> smbl;
  rec<line_desc> region;
  rec<cdp_fld_int_desc> used, cap;
  rec<cdp_fld_map_desc> map;
  uint32_t end;
};
struct typed_flds {
  rec<line_desc> ident;
  uint32_t end;
};
// Fourteen background fields: the fill, five titled boxes, six labels, a line and the map frame.
// draw_bg() hands the texts to slots 1 to 11, so the boxes and labels must stay directly behind
// the fill.
struct bg_flds {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_tab_box_desc> box[5];
  rec<cdp_fld_lbl_id_desc> lbl[6];
  rec<cdp_fld_pal_line_desc> sep;
  rec<cdp_fld_box_desc> frame;
  uint32_t end;
};
#pragma pack(pop)

const int8_t ROW_POS[3] = {0, -1, -1};
const uint8_t ROW_MEMBER[1] = {0};

// One scratch row that row_fill() refills for whichever row is asked for. Its vals point into the
// struct itself, so a copied row would still refer to the original.
struct usr_row {
  cdp_fld_grp_state grp;
  void* vals[3];
  uint32_t id;
  char cmnt[CDP_USR_WPT_CMNT + 1];
};

// All state of one open page, zeroed and filled by open(). It holds pointers into itself (the
// menu, the list item, the distance formats, the field states), so it must not be copied or moved
// while the page is open.
struct page_data {
  uint32_t magic;
  cdp_wpt_usr_view v;
  uint8_t full_redraw;
  uint8_t sel_seen;   // the cursor field when the page last looked (the field a move leaves)
  uint8_t map_drawn;  // the page has drawn its background once
  cdp_fld_map_state map;
  usr_row row;
  uint16_t bg_txt[11];
  uint16_t menu_txt[MENU_ITEMS];
  cdp_pg_menu_def menu;
  uint8_t dtl_flags[DTL_FLDS];
  cdp_fld_num_desc dst_fmt[2];   // one decimal below 999.9 NM, whole numbers above
  cdp_fld_indir_state dst_ind;   // the distance field's format and value
  alignas(8) typed_flds typed;   // the identifier as typed, while no waypoint has it
  row_members members;
  alignas(8) item_desc item;
  alignas(8) main_flds flds;
  alignas(8) dtl_flds dtl;
  alignas(8) bg_flds bg;
};

// Geometry for one display size. px is the left edge of the text column, from which build() shifts
// every x coordinate; rows and row_h size the waypoint list, and dst_w is the width of the
// distance field.
struct size_lay {
  int16_t x, y, w, h, map_w, map_h, px;
  uint16_t rows, row_h;
  uint32_t code;
  int16_t dst_w;
};
constexpr size_lay LAY[SIZES] = {{151, 0, 873, 686, 588, 686, 604, 7, 28, 0x1026, 50},
                                 {279, 0, 745, 686, 489, 686, 503, 11, 25, 0x0826, 45},
                                 {279, 0, 745, 714, 489, 714, 503, 13, 25, 0x0826, 45}};

// An unexpected display size falls back to entry 0, which keeps every index into LAY within its
// bounds.
uint8_t size_of() {
  const uint8_t s = SYS_get_dspl_size();
  return s < SIZES ? s : 0;
}

// Returns the page's data only if this handler owns the page and open() has stamped the data.
// Callers treat null as "not our page" and do nothing.
page_data* data_of(const cdp_page_inst* p) {
  if (!p || p->handler != cdp_pg_wpt_usr_hndlr || !p->data) return nullptr;
  auto* d = static_cast<page_data*>(p->data);
  return d->magic == MAGIC ? d : nullptr;
}

// Fields beyond the page's count, or a page without flags, are skipped silently, so callers can
// loop over the field numbers without checking.
void set_flag(cdp_page_inst* p, uint8_t f, uint8_t v) {
  if (p->fld_flags && f < p->fld_cnt) p->fld_flags[f] = v;
}

// Handlers change state and then call this. They leave the drawing to refresh(), so that several
// changes end in one consistent picture.
void post_updt(cdp_ctx* ctx) { cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_PAGE_UPDT); }

// ---- identifiers ----

// An identifier as it goes into a notice or a record: at most 6 characters, trailing blanks and
// underscores cut.
void ident6(const char* in, char* out) {
  // A null input ends the loop at once and gives an empty string. The output needs 7 bytes. Only
  // trailing fill is cut: "AB____" becomes "AB", while "A_B___" becomes "A_B".
  size_t n = 0;
  for (; in && n < CDP_WPT_IDENT_MAX && in[n]; ++n) out[n] = in[n];
  out[n] = 0;
  while (n > 0 && (out[n - 1] == ' ' || out[n - 1] == '_')) out[--n] = 0;
}

// The typed text of the edit buffer as the identifier text: at most 6 characters.
void ident_of_edit(const char* in, char* out) {
  // Unlike ident6(), this keeps the underscores, so "AB____" stays as it is. The text is still in
  // its edit form; ident6() trims it when a record is made.
  size_t n = 0;
  for (; in && n < CDP_WPT_IDENT_MAX && in[n]; ++n) out[n] = in[n];
  out[n] = 0;
}

// An empty string counts as blank too, because the loop then finds nothing to object to.
bool is_blank(const char* s) {
  for (; *s; ++s)
    if (*s != ' ' && *s != '_') return false;
  return true;
}

// ---- the list ----

uint16_t count_used() {
  uint16_t n = 0;
  uint32_t first = NONE;
  udb_intf_wpt_get_cnt(&n, &first);
  return n;
}

// Fills the scratch row for list row r and returns 1, or returns 0 for a row with no waypoint. The
// row is made complete and empty before any early return, so a failed fill never leaves the
// previous row's contents behind.
uint8_t row_fill(cdp_ctx* ctx, void* item, int32_t r) {
  auto* row = static_cast<usr_row*>(item);
  page_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!row) return 0;
  row->grp = {0, ROW_POS, ROW_MEMBER, row->vals};
  row->vals[0] = &row->id;
  row->vals[1] = &row->id;
  row->vals[2] = row->cmnt;
  row->id = NONE;
  row->cmnt[0] = 0;
  if (!d || r < 0 || r >= d->v.used) return 0;
  row->id = udb_intf_wpt_get_by_idx(uint32_t(r));
  if (row->id == NONE) return 0;
  udb_wpt_rec w;
  udb_intf_wpt_get_rec(row->id, &w);
  // A stored comment is shown as it is. Otherwise the row gets the text built from the waypoint's
  // references, with the nearest VOR taking the place of a missing first reference. Nothing is
  // written back to the record.
  if (w.cmnt[0]) {
    snprintf(row->cmnt, sizeof row->cmnt, "%s", w.cmnt);
  } else {
    const double posn[2] = {w.lat, w.lon};
    uint32_t ref1 = w.ref1;
    if (ref1 == NONE) prx_intf_find_nrst_vor(row->id, &ref1);
    char txt[UDB_WPT_RADIAL_TXT_SIZE] = {};
    udb_wpt_radial_txt(ref1, w.ref2, posn, txt);
    snprintf(row->cmnt, sizeof row->cmnt, "%s", txt);
  }
  return 1;
}

// Puts the list cursor on the row with this identifier, or on the row where it would sort. An
// identifier that sorts after all others gives row v.used, which is pulled back to the last row:
// with 3 waypoints, 3 becomes 2. v.used must be current before the call.
void scroll_to(page_data* d, const char* ident) {
  cdp_wpt_usr_view& v = d->v;
  v.list.count = v.used;
  if (!v.used) return;
  uint32_t r = cdp_wpt_usr_list_row(ident, v.used);
  if (r >= v.used) r = v.used - 1u;
  v.list.crsr = int16_t(r);
  cdp_fld_list_scroll_to(&v.list, v.list.crsr, LAY[size_of()].rows, 1, 0);
}

void scroll_to_id(page_data* d, uint32_t id) {
  char t[8] = {};
  udb_intf_wpt_get_ident(id, t);
  scroll_to(d, t);
}

// ---- in-use checks ----

bool fpl_uses(uint32_t id) { return id != NONE && udb_intf_find_wpt_rte(id) < 255; }

// The NONE test has to come first: with no active leg both leg ends are NONE, and an id of NONE
// would otherwise match them.
bool active(uint32_t id) {
  if (id == NONE) return false;
  NAV_state_type s;
  memset(&s, 0, sizeof s);
  // Set beforehand so that zeroed fields are not taken for waypoint id 0 should the call leave
  // them untouched.
  s.from_wpt = s.to_wpt = NONE;
  NAV_get_state(&s);
  return s.from_wpt == id || s.to_wpt == id;
}

// ---- notices ----

void open_notice(cdp_ctx* ctx, page_data* d, uint8_t code, const char* a, const char* b) {
  // The code goes out with the popup and comes back as the second data byte of the result, where
  // answer() picks the follow-up. Nothing waits here: whatever the follow-up needs must already be
  // in the view.
  if (code >= CDP_USR_WPT_CODES) return;
  char x[8] = {}, y[8] = {};
  ident6(a, x);
  ident6(b, y);
  char text[NOTICE_MAX] = {};
  snprintf(text, sizeof text, NOTICES[code].text, x, y);
  d->v.last_code = code;
  cdp_open_msg_popup(ctx, NOTICES[code].type, text, code);
}

// For notices that name an existing waypoint: its identifier is looked up from the id.
void notice_of(cdp_ctx* ctx, page_data* d, uint8_t code, uint32_t id) {
  char t[8] = {};
  udb_intf_wpt_get_ident(id, t);
  open_notice(ctx, d, code, t, "");
}

// ---- the shown waypoint ----

void posn_to_sc(cdp_wpt_usr_view& v) {
  // Converts radians to the scaled integers that the position field and the map use, where pi
  // corresponds to 2^31. A latitude of 45 degrees (pi/4) becomes 536870912. posn_sc must be
  // renewed after each change of posn.
  for (int i = 0; i < 2; ++i) v.posn_sc[i] = int32_t(std::lround(v.posn[i] / M_PI * 2147483648.0));
}

// Starts from ten underscores, the blank form of the field, and replaces them only if an airport
// lies within the search radius and its region has a name. nrst_apt is NONE if no airport was
// found.
void region_of(cdp_wpt_usr_view& v) {
  strcpy(v.region, "__________");
  v.nrst_apt = NONE;
  const float p[2] = {float(v.posn[0]), float(v.posn[1])};
  prx_nrst_list l{};
  prx_intf_find_nrst(0, p, REF_LIMIT_M, 0, &l);
  if (l.count <= 0 || l.id[0] == NONE) return;
  v.nrst_apt = l.id[0];
  char code[8] = {}, name[32] = {};
  adb_wpt_get_rgn(v.nrst_apt, code, name);
  if (name[0]) snprintf(v.region, sizeof v.region, "%s", name);
}

// Gives NONE if nothing lies within the search radius, so callers must be ready for a waypoint
// without a reference.
uint32_t nrst_vor(const double* posn) {
  const float p[2] = {float(posn[0]), float(posn[1])};
  prx_nrst_list l{};
  prx_intf_find_nrst(3, p, REF_LIMIT_M, 0, &l);
  return l.count > 0 ? l.id[0] : NONE;
}

// Only v.cmnt, the displayed text, is written. An empty v.rec.cmnt stays empty, which is how the
// page knows that the comment is automatic and builds it again when the references or the position
// change.
void auto_cmnt(cdp_wpt_usr_view& v) {
  if (v.rec.cmnt[0]) {
    snprintf(v.cmnt, sizeof v.cmnt, "%s", v.rec.cmnt);
    return;
  }
  char t[UDB_WPT_RADIAL_TXT_SIZE] = {};
  udb_wpt_radial_txt(v.ref1, v.ref2, v.posn, t);
  snprintf(v.cmnt, sizeof v.cmnt, "%s", t);
}

// Radials and distance from the position, by mode.
void radials(cdp_wpt_usr_view& v) {
  const uint8_t ref = NAV_hdg_ref();
  // In RADIALS mode this block and the next one both run: the first gives radial 1, the second
  // gives radial 2 and clears the distance again. The comparisons depend on the order of the mode
  // values.
  if (v.mode <= CDP_USR_MODE_RADIALS) {
    v.rad1 = v.dst = NO_VAL;
    if (v.ref1 != NONE) nav_wpt_radial_dst(v.ref1, v.posn, ref, &v.dst, &v.rad1);
    // A position given by radial and distance has no second reference, so working out the radials
    // in this mode also drops reference 2 from the view.
    if (v.mode == CDP_USR_MODE_RADIAL_DST) {
      v.ref2 = NONE;
      v.rad2 = NO_VAL;
    }
  }
  if (v.mode >= CDP_USR_MODE_RADIALS) {
    float dst2 = NO_VAL;
    v.rad2 = NO_VAL;
    if (v.ref2 != NONE) nav_wpt_radial_dst(v.ref2, v.posn, ref, &dst2, &v.rad2);
    v.dst = NO_VAL;
  }
  auto_cmnt(v);
}

void dst_format(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  // With the cursor on the field the decimal format is used whatever the value, so that tenths can
  // be entered. A distance of NO_VAL is not below the limit and takes the whole-number format.
  const bool dec = d->v.dst < DST_DEC_LIMIT || p->fld_sel == F_DST;
  d->v.dst_int = dec ? 0 : 1;
  d->dst_ind.desc = &d->dst_fmt[d->v.dst_int];
}

void present_posn(double* out) {
  // Zeroed first so that the caller never reads uninitialised numbers if no position is delivered.
  out[0] = out[1] = 0;
  pvt_intf_get_posn(0, out);
}

// Brings the view in line with v.shown. With no waypoint it either keeps a draft that is being
// created or blanks everything; with one it reads the record and derives region, references, mode
// and radials from it.
void load(cdp_ctx* ctx, page_data* d) {
  cdp_wpt_usr_view& v = d->v;
  const uint32_t id = v.shown;
  // Recorded before anything else, since refresh() compares it with v.shown to decide whether to
  // load again.
  v.loaded = id;
  if (id == NONE) {
    v.no_wpt = 1;
    // A draft's position came from begin_create(), ent_new_ident() or the pilot's entries and
    // exists nowhere else, so it is kept and only the values derived from it are renewed.
    if (v.creating || v.captured) {
      region_of(v);
      if (v.ref1 == NONE) v.ref1 = nrst_vor(v.posn);
    } else {
      memset(&v.rec, 0, sizeof v.rec);
      v.rec.kind = UDB_WPT_KIND_NONE;
      v.rec.ref1 = v.rec.ref2 = NONE;
      v.ref1 = v.ref2 = NONE;
      v.nrst_apt = NONE;
      strcpy(v.region, "__________");
      present_posn(v.posn);
    }
    v.mode = CDP_USR_MODE_RADIAL_DST;
    posn_to_sc(v);
    radials(v);
    return;
  }
  // During a rename the flag is left alone, because the identifier field is then holding a new
  // name rather than looking up a waypoint.
  if (!v.renaming) v.no_wpt = 0;
  // While characters are being typed the field can pass through several waypoints. Only one that
  // is settled on becomes the selected waypoint and enters the recent list.
  if (cdp_fld_edit_pos(ctx) == CDP_FLD_NOT_EDITING) {
    cdp_apt_set_sel_wpt(CLS_USR, id);
    cdp_rcnt_list_add(id);
  }
  udb_intf_wpt_get_rec(id, &v.rec);
  v.posn[0] = v.rec.lat;
  v.posn[1] = v.rec.lon;
  posn_to_sc(v);
  region_of(v);
  v.ref1 = v.rec.ref1;
  v.ref2 = v.rec.ref2;
  // Decided from the stored references, before a missing reference 1 is filled in below. In the
  // other order a record with only reference 2 would be taken for a crossing of two radials.
  v.mode = v.ref1 == NONE || v.ref2 == NONE ? CDP_USR_MODE_RADIAL_DST : CDP_USR_MODE_RADIALS;
  v.saved_mode = v.mode;
  if (v.ref1 == NONE) v.ref1 = nrst_vor(v.posn);
  radials(v);
  ident6(v.rec.ident, v.ident);
  dst_format(ctx, d);
}

// After an edit of the shown waypoint: the record goes to the database unless the waypoint is in use.
void store(cdp_ctx* ctx, page_data* d) {
  // The view must already hold the new values. If the waypoint is in use, the view keeps them
  // until the notice is answered; answer() then sets reload, and load() puts the stored values
  // back.
  cdp_wpt_usr_view& v = d->v;
  if (v.shown == NONE) return;
  if (fpl_uses(v.shown)) return notice_of(ctx, d, CDP_USR_FPL_MODIFY, v.shown);
  if (active(v.shown)) return notice_of(ctx, d, CDP_USR_ACTV_MODIFY, v.shown);
  v.rec.lat = v.posn[0];
  v.rec.lon = v.posn[1];
  v.rec.ref1 = v.ref1;
  // In radial and distance mode the record must not keep a second reference, or load() would
  // choose the RADIALS mode the next time.
  v.rec.ref2 = v.mode == CDP_USR_MODE_RADIAL_DST ? NONE : v.ref2;
  const uint32_t r = udb_intf_wpt_modify(v.shown, &v.rec);
  if (r != 0) UTL_rpt_err(SRC, __LINE__, 0, "user waypoint not modified");
  // Read back even after a failed write, so that v.rec shows what the database really holds.
  udb_intf_wpt_get_rec(v.shown, &v.rec);
}

// ---- position entry ----

void posn_from_entries(cdp_ctx* ctx, page_data* d, uint8_t f) {
  // Turns the entry in field f into a position, then derives the other forms from it and stores
  // the waypoint. A changed reference (F_REF1, F_REF2) matches neither branch: the position stays
  // and only the radials and distance to the new reference change.
  cdp_wpt_usr_view& v = d->v;
  const double old[2] = {v.posn[0], v.posn[1]};
  if (f == F_POSN) {
    v.posn[0] = v.posn_sc[0] * M_PI / 2147483648.0;
    v.posn[1] = v.posn_sc[1] * M_PI / 2147483648.0;
    v.mode = CDP_USR_MODE_RADIAL_DST;
  } else if (f == F_RAD1 || f == F_DST || f == F_RAD2) {
    if (v.mode == CDP_USR_MODE_RADIAL_DST) {
      // An incomplete entry leaves the position untouched. The call to radials() below then works
      // out radial and distance from that old position again.
      if (v.ref1 != NONE && v.rad1 < NO_VAL && v.dst < NO_VAL) NAV_wpt_ofst(v.ref1, v.dst, v.rad1, v.posn);
    } else {
      double x[2];
      if (v.ref1 != NONE && v.ref2 != NONE && v.rad1 < NO_VAL && v.rad2 < NO_VAL &&
          nav_wpt_radial_int(v.ref1, v.rad1, v.ref2, v.rad2, x)) {
        v.posn[0] = x[0];
        v.posn[1] = x[1];
      } else {
        // The return skips radials() and store(), so radial 1 stays as entered while radial 2 is
        // blanked.
        v.rad2 = NO_VAL;
        return;   // the radials do not cross: the position stays
      }
    }
  }
  posn_to_sc(v);
  const uint8_t mode = v.mode;
  radials(v);
  v.mode = mode;
  // A draft has no record yet. Its entries only shape v.posn, which create_now() takes up later.
  if (v.creating || v.captured || v.shown == NONE) return;
  store(ctx, d);
  if (old[0] != v.posn[0] || old[1] != v.posn[1]) v.map_chg = 1;
  region_of(v);
}

// The mode from the field just entered.
void mode_of_field(cdp_wpt_usr_view& v, uint8_t f) {
  // A crossing needs both reference 2 and a radial from it; entering reference 1 or radial 1
  // without them stays in radial and distance mode. For example, when reference 2 is picked,
  // note() has already worked out its radial, so its ENT finds both and selects RADIALS.
  if (f == F_POSN) v.mode = CDP_USR_MODE_RADIAL_DST;
  else if (f == F_REF1 || f == F_RAD1 || f == F_REF2 || f == F_RAD2)
    v.mode = v.ref2 != NONE && v.rad2 < NO_VAL ? CDP_USR_MODE_RADIALS : CDP_USR_MODE_RADIAL_DST;
  else if (f == F_DST && v.dst < NO_VAL) v.mode = CDP_USR_MODE_RADIAL_DST;
  // Kept so that note() can return to this mode when a reference entry is cancelled.
  v.saved_mode = v.mode;
}

// ---- creation ----

// The identifier field's character edit from text at position 0; saved is the waypoint that the
// field takes back when the edit names none.
void start_edit(cdp_ctx* ctx, const char* text, uint32_t saved) {
  // Also moves the cursor to the identifier field. The text should be padded to six characters
  // with underscores, as the callers do, because its length is recorded with the edit.
  cdp_page_inst* p = ctx->cur;
  p->fld_sel = F_IDENT;
  p->fld_saved_id = saved;
  snprintf(p->fld_edit, sizeof p->fld_edit, "%s", text);
  p->rsvd_c = uint8_t(strlen(p->fld_edit));
  cdp_fld_set_edit_pos(ctx, 0);
}

// Six underscores are the blank form of the edit buffer. Clearing it keeps old characters out of
// the next edit.
void end_edit(cdp_ctx* ctx) {
  cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
  snprintf(ctx->cur->fld_edit, sizeof ctx->cur->fld_edit, "______");
}

// The selected user waypoint, or the database's default one if none is selected or the database is
// empty. The result can still be NONE.
uint32_t stored_sel() {
  uint32_t id = cdp_apt_get_sel_wpt(CLS_USR);
  if (id == NONE || udb_intf_wpt_get_by_idx(0) == NONE) {
    uint32_t n = 0;
    adb_wpt_get_dflt(CLS_USR, &n, &id);
  }
  return id;
}

// Abandons a draft and goes back to the waypoint shown before it, or to the selected one. It does
// nothing when no draft exists, so cancel paths can call it unconditionally.
void end_capture(cdp_ctx* ctx, page_data* d) {
  cdp_wpt_usr_view& v = d->v;
  if (!v.captured && !v.creating) return;
  end_edit(ctx);
  v.creating = v.captured = v.typed_new = 0;
  v.shown = v.go_back != NONE ? v.go_back : stored_sel();
  v.reload = 1;
}

// Starts a draft at posn with the identifier edit open. Nothing reaches the database until
// create_now(); until then the draft lives only in the view, with v.shown set to NONE.
void begin_create(cdp_ctx* ctx, page_data* d, const double* posn, const char* name) {
  cdp_wpt_usr_view& v = d->v;
  v.creating = v.captured = 1;
  // If a draft is begun while another is open, v.shown is already NONE. The earlier return target
  // is then kept, unless the database is empty and there is nothing to return to.
  if (v.shown != NONE || v.used == 0) v.go_back = v.shown;
  v.shown = NONE;
  v.no_wpt = 1;
  v.ref1 = v.ref2 = NONE;
  v.rad1 = v.rad2 = v.dst = NO_VAL;
  v.posn[0] = posn[0];
  v.posn[1] = posn[1];
  memset(&v.rec, 0, sizeof v.rec);
  v.rec.ref1 = v.rec.ref2 = NONE;
  char edit[8] = "______";
  // Blanks become underscores and the rest of the field stays filled: "AB" gives "AB____".
  for (size_t i = 0; name && i < CDP_WPT_IDENT_MAX && name[i]; ++i) edit[i] = name[i] == ' ' ? '_' : name[i];
  start_edit(ctx, edit, NONE);
  snprintf(v.ident, sizeof v.ident, "%s", edit);
  // Needs the new position, and must come before radials(), which measures from this reference.
  v.ref1 = nrst_vor(v.posn);
  v.mode = CDP_USR_MODE_RADIAL_DST;
  posn_to_sc(v);
  region_of(v);
  radials(v);
  // With loaded equal to shown and no reload pending, the next refresh() does not run load() over
  // the draft just set up.
  v.loaded = NONE;
  v.reload = 0;
}

// The capacity is checked before the draft starts, so the pilot does not fill in a waypoint that
// cannot be stored.
void begin(cdp_ctx* ctx, page_data* d) {
  if (d->v.free_cnt == 0) return open_notice(ctx, d, CDP_USR_FULL, "", "");
  double here[2];
  present_posn(here);
  begin_create(ctx, d, here, "");
}

// Writes the draft to the database under v.ident. The callers have already checked for a blank
// name and a free slot. Whatever the outcome, the draft ends here and a waypoint from the
// database, if there is one, is shown.
void create_now(cdp_ctx* ctx, page_data* d) {
  cdp_wpt_usr_view& v = d->v;
  v.creating = 0;
  v.mode = CDP_USR_MODE_RADIAL_DST;
  cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
  ctx->cur->fld_sel = F_REF1;
  udb_wpt_rec r;
  memset(&r, 0, sizeof r);
  r.kind = UDB_WPT_KIND_USR;
  r.lat = v.posn[0];
  r.lon = v.posn[1];
  if (v.ref1 == NONE) v.ref1 = nrst_vor(v.posn);
  r.ref1 = v.ref1;
  r.ref2 = v.ref2;
  ident6(v.ident, r.ident);
  uint32_t id = NONE, status = 0;
  udb_intf_wpt_create(&r, &id, &status);
  if (id != NONE && status == 0) {
    cdp_apt_set_sel_wpt(CLS_USR, id);
    cdp_rcnt_list_add(id);
    // If another page asked for the waypoint, leave() hands go_back to it, so the new id has to
    // replace the waypoint shown before.
    if (v.from_rqst) v.go_back = id;
    // The count goes up before scroll_to(), which searches only the first v.used rows and could
    // otherwise miss the new one.
    ++v.used;
    v.free_cnt = v.used >= CDP_USR_WPT_CAP ? 0 : uint16_t(CDP_USR_WPT_CAP - v.used);
    v.shown = id;
    scroll_to(d, r.ident);
  } else if (id != NONE && status == UDB_WPT_EXISTS) {
    // The identifier was made meanwhile by another writer: its waypoint is the one shown.
    v.shown = id;
    scroll_to(d, r.ident);
  } else {
    UTL_rpt_err(SRC, __LINE__, 0, "user waypoint not created");
    v.shown = stored_sel();
  }
  v.reload = 1;
  snprintf(ctx->cur->fld_edit, sizeof ctx->cur->fld_edit, "______");
  v.captured = v.typed_new = 0;
}

// ENT on the identifier with a typed name that no user waypoint has.
void ent_new_ident(cdp_ctx* ctx, page_data* d) {
  // Two ways lead on from here. An explicit creation has its position already and is stored at
  // once; a name typed into the plain field first captures the present position and asks, and the
  // answer then runs create_now().
  cdp_wpt_usr_view& v = d->v;
  char t[CDP_WPT_IDENT_MAX + 1] = {};
  for (size_t i = 0; i < CDP_WPT_IDENT_MAX && ctx->cur->fld_edit[i]; ++i)   // held to 6 characters
    t[i] = ctx->cur->fld_edit[i] == '_' ? ' ' : ctx->cur->fld_edit[i];
  snprintf(v.ident, sizeof v.ident, "%s", t);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (is_blank(t)) return open_notice(ctx, d, CDP_USR_BLANK, "", "");
  if (v.free_cnt == 0) return open_notice(ctx, d, CDP_USR_FULL, "", "");
  if (!v.creating) {
    double here[2];
    // The position is captured only once per draft. A second ENT after a blank name or a declined
    // question keeps the first position and anything entered since.
    if (!v.captured) {
      present_posn(here);
      v.posn[0] = here[0];
      v.posn[1] = here[1];
      v.captured = 1;
    }
    v.ref1 = nrst_vor(v.posn);
    return open_notice(ctx, d, CDP_USR_ASK_CREATE, t, "");
  }
  create_now(ctx, d);
}

// ---- rename and delete ----

void rename(cdp_ctx* ctx, page_data* d) {
  cdp_wpt_usr_view& v = d->v;
  if (v.shown == NONE) return;
  if (fpl_uses(v.shown)) return notice_of(ctx, d, CDP_USR_FPL_RENAME, v.shown);
  if (active(v.shown)) return notice_of(ctx, d, CDP_USR_ACTV_RENAME, v.shown);
  // Choosing RENAME again while renaming cancels it, which is why the softkey shows as selected
  // during a rename.
  if (v.renaming) {
    end_edit(ctx);
    v.renaming = 0;
    v.shown = stored_sel();
    v.reload = 1;
    return;
  }
  // Remembered separately because v.shown can change while the new name is typed. The question and
  // do_rename() both work on this id.
  v.renamed = v.shown;
  v.renaming = 1;
  char t[8] = "______";
  start_edit(ctx, t, v.shown);
}

// Checks the typed name and asks before anything is changed. A blank name leaves the rename open
// for another try.
void ent_rename(cdp_ctx* ctx, page_data* d) {
  cdp_wpt_usr_view& v = d->v;
  char t[CDP_WPT_IDENT_MAX + 1] = {};
  ident6(ctx->cur->fld_edit, t);
  snprintf(v.ident, sizeof v.ident, "%s", t);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  char old[8] = {};
  udb_intf_wpt_get_ident(v.renamed, old);
  if (is_blank(t)) return open_notice(ctx, d, CDP_USR_BLANK, "", "");
  // Any existing user waypoint of this name blocks the rename, including the one being renamed, so
  // typing its present name again also ends in the notice.
  if (udb_intf_wpt_find(t) == NONE) return open_notice(ctx, d, CDP_USR_ASK_RENAME, old, t);
  // The name is taken: renaming ends on the waypoint that was being renamed.
  v.renaming = 0;
  v.shown = v.renamed;
  v.reload = 1;
  open_notice(ctx, d, CDP_USR_USED, t, "");
}

// ENT on the identifier once its field has had the key: a typed name that no user waypoint has
// is created (at once while creating, else after the question); while renaming the new name is
// checked; a waypoint shown is found in the list and ends a captured creation.
void ent_ident(cdp_ctx* ctx, page_data* d) {
  // Renaming is tested first, because no_wpt can be set at the same time and would otherwise turn
  // the new name into a new waypoint.
  cdp_wpt_usr_view& v = d->v;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (v.renaming) return ent_rename(ctx, d);
  if (v.no_wpt) return ent_new_ident(ctx, d);
  if (v.shown == NONE) return;
  scroll_to_id(d, v.shown);
  v.creating = v.captured = v.typed_new = 0;
}

void do_rename(cdp_ctx* ctx, page_data* d) {
  cdp_wpt_usr_view& v = d->v;
  udb_wpt_rec r;
  // The record is read afresh and only its identifier replaced, so the position, references and
  // comment carry over.
  udb_intf_wpt_get_rec(v.renamed, &r);
  ident6(v.ident, r.ident);
  uint8_t out = UDB_WPT_RENAME_FAILED;
  if (udb_intf_wpt_rename(v.renamed, &r, &out) != 0 || out != UDB_WPT_RENAME_DONE)
    UTL_rpt_err(SRC, __LINE__, 0, "user waypoint not renamed");
  v.shown = v.renamed;
  scroll_to(d, r.ident);
  end_edit(ctx);
}

void ask_delete(cdp_ctx* ctx, page_data* d) {
  cdp_wpt_usr_view& v = d->v;
  // The answer arrives later, when v.shown may have moved on, so the waypoint the question named
  // is remembered.
  v.asked = v.shown;
  if (fpl_uses(v.asked)) return notice_of(ctx, d, CDP_USR_FPL_DELETE, v.asked);
  if (v.asked == NONE || active(v.asked)) return notice_of(ctx, d, CDP_USR_ACTV_DELETE, v.asked);
  notice_of(ctx, d, CDP_USR_ASK_DELETE, v.asked);
}

// Renews the counts and picks what to show next. If the deleted waypoint was the shown one, its
// row number is kept, so the waypoint that moved up takes its place.
void after_delete(cdp_ctx* ctx, page_data* d, bool was_shown) {
  cdp_wpt_usr_view& v = d->v;
  v.used = count_used();
  v.free_cnt = v.used >= CDP_USR_WPT_CAP ? 0 : uint16_t(CDP_USR_WPT_CAP - v.used);
  v.list.count = v.used;
  if (ctx->cur->fld_sel != F_LIST) end_capture(ctx, d);
  if (v.used == 0) {
    v.shown = NONE;
    ctx->cur->fld_sel = F_IDENT;
  } else if (was_shown) {
    int32_t r = v.list.crsr < 0 ? 0 : v.list.crsr;
    // Deleting the last row moves the cursor up: with 5 waypoints and the cursor on row 4, 4 are
    // left and row 3 is shown.
    if (r > int32_t(v.used) - 1) r = int32_t(v.used) - 1;
    v.list.crsr = int16_t(r);
    v.shown = udb_intf_wpt_get_by_idx(uint32_t(r));
    scroll_to_id(d, v.shown);
  }
  v.reload = 1;
}

void do_delete(cdp_ctx* ctx, page_data* d) {
  cdp_wpt_usr_view& v = d->v;
  // Must be taken before after_delete(), which changes v.shown.
  const bool was_shown = v.asked == v.shown;
  if (udb_intf_wpt_delete(v.asked) != 0) UTL_rpt_err(SRC, __LINE__, 0, "user waypoint not deleted");
  after_delete(ctx, d, was_shown);
}

void delete_all(cdp_ctx* ctx, page_data* d) {
  std::vector<uint32_t> ids;
  const uint16_t n = count_used();
  // All ids are collected before the first deletion, because a deletion shifts the rows behind it.
  // Deleting by index from A, B, C would remove A at 0, then C at 1, and miss B.
  for (uint32_t i = 0; i < n; ++i) ids.push_back(udb_intf_wpt_get_by_idx(i));
  for (uint32_t id : ids) {
    // Waypoints in use are left out without a notice, so the list need not be empty afterwards.
    if (id == NONE || fpl_uses(id) || active(id)) continue;
    if (udb_intf_wpt_delete(id) != 0) UTL_rpt_err(SRC, __LINE__, 0, "user waypoint not deleted");
  }
  after_delete(ctx, d, true);
  // Replaces the choice made by after_delete(): whatever was kept, the page goes back to the first
  // row.
  d->v.shown = d->v.used ? udb_intf_wpt_get_by_idx(0) : NONE;
  ctx->cur->fld_sel = F_IDENT;
  d->v.list.crsr = 0;
}

// ---- leaving ----

void leave(cdp_ctx* ctx, page_data* d) {
  // The waypoint to return is sent before the page change. It is v.go_back, which is the new
  // waypoint after a requested creation, not simply the one on show.
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_USR_WPT_RTN;
  memcpy(m.data, &d->v.go_back, sizeof d->v.go_back);
  cdp_main_send_msg(ctx, &m, 12);
  cdp_main_goto_page(ctx, 1, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- layout ----

void build(page_data* d, uint8_t size) {
  const size_lay& l = LAY[size];
  const uint32_t c = l.code;
  const bool big = size != 0;
  // All x coordinates below are written for size 0, whose text column starts at 604. Size 1 starts
  // at 503, so dx is -101 and 624 becomes 523. The map and the list's own members do not use the
  // shift.
  const int16_t dx = int16_t(l.px - 604);
  auto at = [&](int32_t x, int32_t y) { return pos_of(x + dx, y); };
  const uint16_t cls9 = uint16_t(9u << CDP_WPT_OPT_CLS_SHIFT);
  d->members.ident = {{95, c, 60, 6, uint16_t(ADB_CLS_ALL << CDP_WPT_OPT_CLS_SHIFT), {}}, pos_of(0, 16)};
  d->members.smbl = {{96, 1, {}}, pos_of(70, 0)};
  d->members.cmnt = {{84, c, int16_t(big ? 150 : 170), 17}, pos_of(100, 16)};
  d->members.end = END;
  d->item = {{{87, &d->members}, pos_of(0, 0)}, END};
  // Both formats describe the same value: up to 5 characters with one decimal, or 4 with none.
  // dst_format() chooses between them on each refresh and key.
  d->dst_fmt[0] = {70, c | 0x4000u, 2, 5, 1, l.dst_w, {}};
  d->dst_fmt[1] = {70, c | 0x4000u, 2, 4, 0, l.dst_w, {}};
  d->flds.ident = {{95, c, 60, 6, 0x209, {}}, at(604, 54)};
  d->flds.cmnt = {{84, c, int16_t(big ? 225 : 250), 25}, at(604, 118)};
  d->flds.posn = {{73, c, 0, 0}, at(604, 212)};
  d->flds.ref1 = {{95, c, 60, 6, uint16_t(0x201 | cls9), {}}, at(624, 326)};
  d->flds.rad1 = {{40, c, 288, 0}, at(759, 326)};
  d->flds.dst = {TYPE_INDIR, at(840, 326)};
  // The distance field reaches its format and its value through this state, so the format can
  // change without touching the registered field list.
  d->dst_ind = {1, 1, 0, 0, &d->dst_fmt[0], &d->v.dst};
  // Lies exactly over the identifier field, so that refresh() can draw a typed name on top of it.
  d->typed = {{{84, c, 60, 6}, at(604, 54)}, END};
  d->flds.ref2 = {{95, c, 60, 6, uint16_t(0x201 | cls9), {}}, at(624, 356)};
  d->flds.rad2 = {{40, c, 288, 0}, at(759, 356)};
  cdp_fld_list_desc ld{};
  ld.type = 100;
  ld.opts = CDP_LIST_BAR_NEEDED | CDP_LIST_KEYS_FIRST | 1;   // an unneeded bar's area takes the box's fill (palette 1)
  ld.item_size = sizeof(usr_row);
  ld.item = &d->item;
  ld.fill = row_fill;
  ld.rows = l.rows;
  ld.row_h = l.row_h;
  ld.bar_x = big ? 233 : 256;
  d->flds.list = {ld, at(604, 404)};
  d->flds.end = END;
  d->dtl.smbl = {{96, 1, {}}, at(712, 33)};
  d->dtl.region = {{84, c, 100, 10}, at(604, 182)};
  // The used count and the capacity end at their positions, either side of the "/"; the used
  // count's box holds three digits, so that it leaves the "USED WPTS" label whole.
  d->dtl.used = {{71, c | 0x4000u, CDP_INT_NO_UNIT, 4, 0, USED_BOX_W, {}}, at(760, 630)};
  d->dtl.cap = {{71, c | 0x4000u, CDP_INT_NO_UNIT, 4, 0, 0, {}}, at(840, 630)};
  d->dtl.map = {{MAP_FLD_TYPE, l.map_w, l.map_h, 0, 0, {}}, pos_of(0, 0)};
  d->dtl.end = END;
  d->bg.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  const int16_t by[5] = {24, 88, 152, 266, 390}, bh[5] = {40, 40, 90, 100, 254};
  for (uint32_t i = 0; i < 5; ++i)
    d->bg.box[i] = {{88, uint16_t(big ? 243 : 270), uint16_t(bh[i]), 0x082F, {}, 0x080F, 18, {}}, at(597, by[i])};
  const int16_t lx[6] = {732, 813, 604, 604, 604, 780}, ly[6] = {296, 296, 326, 356, 630, 630};
  for (uint32_t i = 0; i < 6; ++i) d->bg.lbl[i] = {{86, c, 0, {}}, at(lx[i], ly[i])};
  d->bg.sep = {{65, int16_t(big ? 240 : 260), 0, 0xF, {}}, at(602, 607)};
  // One pixel larger than the map on every side, hence the start at (-1, -1) and the sizes plus 2.
  d->bg.frame = {{76, int16_t(l.map_w + 2), uint16_t(l.map_h + 2), 0x4000 | 14, {}}, pos_of(-1, -1)};
  d->bg.end = END;
}

// ---- drawing ----

void draw_main(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

void draw_dtl(cdp_ctx* ctx, page_data* d) {
  // Same order as dtl_flds.
  void* st[DTL_FLDS] = {&d->v.shown, d->v.region, &d->v.used_i, &d->v.cap_i, &d->map};
  // The two count fields read these copies, so they are renewed right before each draw.
  d->v.used_i = d->v.used;
  d->v.cap_i = CDP_USR_WPT_CAP;
  cdp_fld_draw_all(ctx, ctx->msg, &d->dtl, st, d->dtl_flags, CDP_FLD_NONE);
}

void draw_bg(cdp_ctx* ctx, page_data* d) {
  void* st[15] = {nullptr};
  // Slot 0, the fill, and the slots of the line and the frame have no text and stay null; slots 1
  // to 5 are box titles and 6 to 11 are labels.
  for (uint32_t i = 0; i < 11; ++i) st[1 + i] = &d->bg_txt[i];
  cdp_fld_draw_all(ctx, ctx->msg, &d->bg, st, nullptr, CDP_FLD_NONE);
}

uint32_t run_map(cdp_ctx* ctx, page_data* d) { return cdp_fld_utl_call_fld(ctx, ctx->msg, &d->dtl.map, &d->map); }

// ---- open and refresh ----

void counts(page_data* d) {
  cdp_wpt_usr_view& v = d->v;
  v.used = count_used();
  // Clamped at 0, since a count above the capacity would otherwise wrap round to a large number of
  // free slots.
  v.free_cnt = v.used >= CDP_USR_WPT_CAP ? 0 : uint16_t(CDP_USR_WPT_CAP - v.used);
  v.list.count = v.used;
}

constexpr uint8_t N = 0xFF;
// The same order as ROW_NEW to ROW_GO_BACK. These are only starting states: open() turns GO BACK
// on for a stacked page, and refresh() sets DELETE and RENAME.
const cdp_skey_row OWN_ROWS[] = {{TXT_NEW, 0, 0, ST_ON, 5, N, 0, N, 0},
                                 {TXT_DELETE, 0, 0, ST_IDLE, 8, N, 0, N, 0},
                                 {TXT_RENAME, 0, 0, ST_ON, 9, N, 0, N, 0},
                                 {TXT_GO_BACK, 0, 0, ST_OFF, 11, N, 0, N, 0}};

// Builds the page in an order that matters: data zeroed and stamped, descriptors built, fields
// registered, state pointers set, then the first load and drawing. On a failed allocation the page
// stays without data and the handler ignores its later messages.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(page_data), FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->magic = MAGIC;
  cdp_wpt_usr_view& v = d->v;
  d->sel_seen = CDP_FLD_NONE;
  const uint8_t size = size_of();
  const size_lay& l = LAY[size];
  cdp_cnvs_utl_set_page_wnd(ctx, l.x, l.y, l.w, l.h, CDP_WND_SCREEN_BM);
  build(d, size);
  cdp_fld_utl_reg_flds(p, &d->flds);
  v.list = {nullptr, 0, &d->row, 0, 0};
  // One pointer per field, in the order of the F_ numbers. The fields read and write the view
  // directly through them.
  void* st[FLDS] = {&v.shown, v.cmnt, v.posn_sc, &v.ref1, &v.rad1, &d->dst_ind, &v.ref2, &v.rad2, &v.list};
  for (uint32_t i = 0; i < FLDS && i < p->fld_cnt; ++i) p->fld_state[i] = st[i];
  memcpy(d->menu_txt, MENU_TXT, sizeof d->menu_txt);
  memset(v.menu_flags, FLAG_SEL, sizeof v.menu_flags);
  d->menu = {d->menu_txt, 0, v.menu_flags, MENU_ITEMS, {0, 0}};
  p->menu_def = &d->menu;
  p->fld_sel = CDP_FLD_NONE;
  // Starts on the selected user waypoint. With none selected, the default becomes the selection,
  // so other users of the selection see the same waypoint.
  v.shown = cdp_apt_get_sel_wpt(CLS_USR);
  if (v.shown == NONE) {
    uint32_t n = 0;
    adb_wpt_get_dflt(CLS_USR, &n, &v.shown);
    if (v.shown != NONE) cdp_apt_set_sel_wpt(CLS_USR, v.shown);
  }
  v.stacked = p->below ? 1 : 0;
  v.go_back = v.asked = v.renamed = v.loaded = NONE;
  // Makes the first refresh() load once more, whatever load() below has already set.
  v.reload = v.no_wpt = 1;
  v.ref1 = v.ref2 = NONE;
  v.rad1 = v.rad2 = v.dst = v.saved_dst = NO_VAL;
  counts(d);
  memset(d->dtl_flags, FLAG_SEL, sizeof d->dtl_flags);
  const uint16_t bg[11] = {BOX_TXT[0], BOX_TXT[1], BOX_TXT[2], BOX_TXT[3], BOX_TXT[4], LBL_TXT[0],
                           LBL_TXT[1], LBL_TXT[2], LBL_TXT[3], LBL_TXT[4], LBL_TXT[5]};
  memcpy(d->bg_txt, bg, sizeof bg);
  cdp_fld_map_init_mrkr(&d->map, v.shown);
  load(ctx, d);
  d->full_redraw = 1;
  draw_main(ctx);
  draw_dtl(ctx, d);
  scroll_to_id(d, v.shown);
  cdp_skey_init_page(ctx, OWN_ROWS, sizeof OWN_ROWS / sizeof OWN_ROWS[0], 0, 1);
  for (uint8_t r : MAP_ROWS) cdp_skey_set_state(ctx, r, ST_OFF);
  if (v.stacked) cdp_skey_set_state(ctx, ROW_GO_BACK, ST_ON);
  snprintf(p->fld_edit, sizeof p->fld_edit, "______");
  post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The one place where the view and the screen are brought together: it renews the counts, follows
// the list cursor, loads if needed, sets softkeys and map focus, then draws from back to front.
void refresh(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_wpt_usr_view& v = d->v;
  counts(d);
  // With no user waypoints the other fields are still drawn but cannot take the cursor; only the
  // identifier stays reachable, to make the first one.
  for (uint8_t f = F_CMNT; f < FLDS; ++f) set_flag(p, f, v.used ? FLAG_SEL : FLAG_SHOWN);
  set_flag(p, F_IDENT, FLAG_SEL);
  // With the cursor in the list, the waypoint under it is the one shown, so the details follow
  // while the pilot scrolls.
  if (p->fld_sel == F_LIST && v.used) {
    const uint32_t id = udb_intf_wpt_get_by_idx(uint32_t(v.list.crsr < 0 ? 0 : v.list.crsr));
    if (id != NONE) v.shown = id;
  }
  if (v.shown != v.loaded || v.reload) {
    load(ctx, d);
    v.reload = 0;
    d->full_redraw = 1;
  }
  const uint8_t st = v.shown == NONE ? ST_IDLE : ST_ON;
  cdp_skey_set_state(ctx, ROW_DELETE, st);
  cdp_skey_set_state(ctx, ROW_RENAME, st);
  cdp_skey_set_sel(ctx, ROW_RENAME, v.renaming);
  // A draft has no id for the map to centre on, so its bare position is given instead.
  if (v.shown == NONE && (v.creating || v.captured))
    cdp_fld_map_set_ref_pt(ctx, &d->map, v.posn_sc[0], v.posn_sc[1]);
  else
    cdp_fld_map_set_focus_wpt(ctx, &d->map, v.shown);
  dst_format(ctx, d);
  if (d->full_redraw) {
    d->full_redraw = 0;
    draw_bg(ctx, d);
    // The background clears the map window; after the first (at open the map draws its first
    // picture anyway) the map is asked for a new picture, which nothing else asks for when a
    // popup closed or only the marked position changed.
    if (d->map_drawn) cdp_fld_map_refresh(ctx, &d->map);
    d->map_drawn = 1;
  }
  draw_main(ctx);
  // A typed name that no user waypoint has stays in the identifier field.
  if (v.typed_new && v.shown == NONE && cdp_fld_edit_pos(ctx) == CDP_FLD_NOT_EDITING) {
    char t[CDP_WPT_IDENT_MAX + 1] = {};
    ident_of_edit(v.ident, t);
    void* st[1] = {t};
    // Drawn after draw_main(), which would otherwise cover it with the empty identifier field. The
    // cursor is passed on only if it is on the identifier.
    cdp_fld_draw_all(ctx, ctx->msg, &d->typed, st, nullptr, p->fld_sel == F_IDENT ? uint8_t(0) : uint8_t(CDP_FLD_NONE));
  }
  draw_dtl(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Called both when the menu opens and when an item is chosen, so a choice is checked against the
// present state and not the one at opening.
void menu_states(page_data* d) {
  cdp_wpt_usr_view& v = d->v;
  const uint8_t any = v.used ? FLAG_SEL : FLAG_SHOWN;
  const uint8_t shown = v.shown == NONE ? FLAG_SHOWN : FLAG_SEL;
  v.menu_flags[M_DEL_ALL] = any;
  // A draft can take the present position too, though no waypoint is shown.
  v.menu_flags[M_PRES_POSN] = v.creating || v.shown != NONE ? FLAG_SEL : FLAG_SHOWN;
  v.menu_flags[M_AUTO_CMNT] = any;
  v.menu_flags[M_CREATE] = FLAG_SEL;
  v.menu_flags[M_DELETE] = shown;
  v.menu_flags[M_RENAME] = shown;
  v.menu_flags[M_GO_BACK] = v.stacked ? FLAG_SEL : FLAG_HIDDEN;
}

// ---- keys ----

bool map_key(uint16_t code) {
  return code == KEY_ENT || (code >= KEY_JOY_FIRST && code <= KEY_JOY_LAST) || code == KEY_JOY_TURN;
}

// Passes a key through in stages: distance preparation, page exit, the map, the fields, then the
// page's own effects. Each stage looks at dspch_state to see whether an earlier one took the key.
void keys(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_wpt_usr_view& v = d->v;
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  const bool editing = cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING;
  // The field under the cursor before the key is processed. Field processing can move the cursor,
  // and the effects below belong to the field that had it.
  const uint8_t on = p->fld_sel;
  ctx->dspch_state = CDP_DSPCH_DELIVER;
  if (code == KEY_MENU) menu_states(d);
  // The distance: an edit above 999.9 NM starts from 0; FMS while it is 0 brings it back.
  if (on == F_DST && code == KEY_INNER && v.dst > DST_DEC_LIMIT && v.dst < NO_VAL) {
    v.saved_dst = v.dst;
    v.dst = 0;
  } else if (on == F_DST && code == KEY_FMS && v.dst == 0 && v.saved_dst < NO_VAL) {
    v.dst = v.saved_dst;
    v.saved_dst = NO_VAL;
  }
  // Chosen before the field sees the key, because the edit runs in the format that is set at that
  // moment.
  dst_format(ctx, d);
  // On a stacked page with no field under the cursor ENT and the knobs go back to the page below.
  if (v.stacked && on == CDP_FLD_NONE && !editing && (code == KEY_ENT || code == KEY_INNER || code == KEY_OUTER))
    return leave(ctx, d);
  // ENT on the identifier during an edit with a free slot: the typed text is the identifier text.
  if (code == KEY_ENT && on == F_IDENT && editing && v.free_cnt) ident_of_edit(p->fld_edit, v.ident);
  if (code != KEY_ENT && code != KEY_CLR && map_key(code) && on != F_LIST)
    ctx->dspch_state = static_cast<uint8_t>(run_map(ctx, d));
  // ENT in the list is kept from the fields, so it stays undelivered and reaches the F_LIST case
  // below, which takes the row over.
  if (ctx->dspch_state == CDP_DSPCH_DELIVER && !(on == F_LIST && code == KEY_ENT))
    ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (code == KEY_DRCT && ctx->dspch_state == CDP_DSPCH_DELIVER) {
    cdp_pg_direct_to_open(ctx, v.shown, 255, 255);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  // The identifier field found no user waypoint of the typed name (it took its old waypoint
  // back): with a free slot none is shown, and the typed text stays in the edit buffer.
  if (code == KEY_ENT && on == F_IDENT && ctx->dspch_state == CDP_FLD_WPT_KEPT && v.free_cnt) {
    v.shown = NONE;
    v.no_wpt = 1;
    v.typed_new = 1;
  }
  // A knob step into a comment that the record leaves empty (the automatic one is shown): the
  // edit starts from a blank comment.
  if (on == F_CMNT && code == KEY_INNER && !editing && !v.rec.cmnt[0]) {
    cdp_fld_fill_blank(ctx, CDP_USR_WPT_CMNT);
    cdp_fld_set_edit_pos(ctx, 0);
  }
  // The field processing above has already moved the list cursor, so the waypoint on the new row
  // is picked up here.
  if (on == F_LIST && (code == KEY_INNER || code == KEY_OUTER) && v.used) {
    const uint32_t id = udb_intf_wpt_get_by_idx(uint32_t(v.list.crsr < 0 ? 0 : v.list.crsr));
    if (id != NONE) v.shown = id;
  }
  if (v.renaming && (code == KEY_CLR || code == KEY_FMS)) {
    v.renaming = 0;
    end_edit(ctx);
    v.shown = stored_sel();
    v.reload = 1;
  } else if (code == KEY_CLR && v.stacked && !editing && on == CDP_FLD_NONE) {
    return leave(ctx, d);
  } else if (code == KEY_CLR && on == F_LIST) {
    ask_delete(ctx, d);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  }
  // ENT that nothing took yet, or that a field accepted: the entry takes effect. A field that
  // refused its entry leaves everything as it was.
  if (code == KEY_ENT && ctx->dspch_state != CDP_DSPCH_HANDLED && ctx->dspch_state != CDP_FLD_REFUSED) {
    switch (on) {
      case F_IDENT:
        ent_ident(ctx, d);
        break;
      case F_CMNT:
        snprintf(v.rec.cmnt, sizeof v.rec.cmnt, "%s", v.cmnt);
        // Cuts the fill characters. A comment of nothing but blanks becomes empty, which brings
        // the automatic comment back in auto_cmnt() below.
        for (size_t n = strlen(v.rec.cmnt); n > 0 && (v.rec.cmnt[n - 1] == ' ' || v.rec.cmnt[n - 1] == '_'); --n)
          v.rec.cmnt[n - 1] = 0;
        store(ctx, d);
        auto_cmnt(v);
        break;
      case F_POSN:
      case F_REF1:
      case F_REF2:
        mode_of_field(v, on);
        posn_from_entries(ctx, d, on);
        break;
      case F_RAD1:
      case F_DST:
        mode_of_field(v, on);
        if (v.ref1 == NONE) v.dst = v.rad1 = NO_VAL;
        else posn_from_entries(ctx, d, on);
        break;
      case F_RAD2:
        mode_of_field(v, on);
        // Radials are in radians, up to 2*pi. NO_VAL is far above that, so the test also rejects a
        // radial that has not been entered.
        if (v.ref2 != NONE && v.rad1 <= float(2 * M_PI) && v.rad2 <= float(2 * M_PI)) {
          v.mode = CDP_USR_MODE_RADIALS;
          posn_from_entries(ctx, d, on);
        } else {
          v.rad2 = NO_VAL;
        }
        ctx->dspch_state = CDP_DSPCH_HANDLED;
        break;
      case F_LIST:
        if (v.used) {
          const uint32_t id = udb_intf_wpt_get_by_idx(uint32_t(v.list.crsr < 0 ? 0 : v.list.crsr));
          if (id != NONE) v.shown = id;
          p->fld_sel = F_IDENT;
        }
        ctx->dspch_state = CDP_DSPCH_HANDLED;
        break;
      default: break;
    }
  }
  // With the map not being panned, pressing the joystick gives up an unfinished draft.
  if (code == KEY_JOY_PRESS && !p->map_pan) end_capture(ctx, d);
  d->sel_seen = p->fld_sel;
  post_updt(ctx);
}

// ---- menu, softkeys, answers, requests ----

void use_present(cdp_ctx* ctx, page_data* d) {
  cdp_wpt_usr_view& v = d->v;
  present_posn(v.posn);
  posn_to_sc(v);
  radials(v);
  // For a draft only the view changes; a shown waypoint is written at once, subject to the in-use
  // checks in store().
  if (!v.captured && !v.creating) store(ctx, d);
}

void action(cdp_ctx* ctx, page_data* d, uint8_t item) {
  cdp_wpt_usr_view& v = d->v;
  switch (item) {
    case M_DEL_ALL: open_notice(ctx, d, CDP_USR_ASK_DEL_ALL, "", ""); break;
    case M_PRES_POSN: use_present(ctx, d); break;
    case M_AUTO_CMNT:
      // Emptying the stored comment is what makes it automatic. If the waypoint is in use, store()
      // refuses, and the reload after the notice brings the old comment back.
      v.rec.cmnt[0] = 0;
      store(ctx, d);
      auto_cmnt(v);
      break;
    case M_CREATE: begin(ctx, d); break;
    case M_DELETE: ask_delete(ctx, d); break;
    case M_RENAME: rename(ctx, d); break;
    case M_GO_BACK:
      if (v.stacked) return leave(ctx, d);
      break;
    default: break;
  }
  post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void skey(cdp_ctx* ctx, page_data* d) {
  const uint8_t r = ctx->msg->data[0];
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // Softkeys that are idle or off are consumed without effect, so DELETE does nothing while no
  // waypoint is shown.
  if (cdp_skey_get_state(ctx, r) != ST_ON) return;
  switch (r) {
    case ROW_NEW:
      if (ctx->cur->map_pan) {
        cdp_fld_map_crt_wpt(ctx, &d->map, "______");   // the map window's pointer makes it
        return;
      }
      return action(ctx, d, M_CREATE);
    case ROW_DELETE: return action(ctx, d, M_DELETE);
    case ROW_RENAME: return action(ctx, d, M_RENAME);
    case ROW_GO_BACK: return action(ctx, d, M_GO_BACK);
    default: break;
  }
}

// Finishes what a notice began. The first data byte is the answer, 1 for yes, and the second is
// the code that open_notice() sent. The question's subject was kept in the view: v.asked for a
// deletion, v.renamed for a rename, the draft for a creation.
void answer(cdp_ctx* ctx, page_data* d) {
  cdp_wpt_usr_view& v = d->v;
  const bool yes = ctx->msg->data[0] == 1;
  const uint8_t code = ctx->msg->data[1];
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  switch (code) {
    case CDP_USR_ASK_CREATE:
      v.typed_new = 0;
      if (yes) create_now(ctx, d);
      break;
    case CDP_USR_ASK_DEL_ALL:
      if (yes) delete_all(ctx, d);
      break;
    case CDP_USR_ASK_DELETE:
      if (yes) do_delete(ctx, d);
      break;
    case CDP_USR_ACTV_MODIFY:
    // The refused edit is still in the view, so the record is loaded again to undo it.
    case CDP_USR_FPL_MODIFY: v.reload = 1; break;
    case CDP_USR_FULL:
      end_edit(ctx);
      ctx->cur->fld_sel = F_IDENT;
      v.shown = stored_sel();
      v.creating = v.captured = 0;
      v.reload = 1;
      break;
    case CDP_USR_ACTV_RENAME:
    case CDP_USR_FPL_RENAME: v.renaming = 0; break;
    case CDP_USR_ASK_RENAME:
      if (yes) do_rename(ctx, d);
      // Whether or not the rename was carried out, the page must end on the waypoint concerned and
      // not on an empty field.
      if (v.shown == NONE) v.shown = v.renamed;
      v.renaming = 0;
      v.reload = 1;
      break;
    default: break;
  }
  post_updt(ctx);
}

// Another part of the system asks for a waypoint at a given place. It starts the same draft as the
// NEW softkey, with the position and an optional name from the message; the pilot still has to
// confirm the identifier.
void create_rqst(cdp_ctx* ctx, page_data* d) {
  cdp_wpt_usr_view& v = d->v;
  cdp_usr_wpt_create_msg m;
  memcpy(&m, ctx->msg, sizeof m);
  // Terminates the name whatever the sender put there, before it is used as text.
  m.name[sizeof m.name - 1] = 0;
  v.from_rqst = 1;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  counts(d);
  if (v.free_cnt == 0) return open_notice(ctx, d, CDP_USR_FULL, "", "");
  double posn[2];
  if (m.lat == POSN_SELF || m.lon == POSN_SELF) {
    present_posn(posn);
  } else {
    // The inverse of posn_to_sc(): 2^31 corresponds to pi, so 1073741824 becomes pi/2.
    posn[0] = m.lat * M_PI / 2147483648.0;
    posn[1] = m.lon * M_PI / 2147483648.0;
  }
  char name[CDP_WPT_IDENT_MAX + 1] = {};
  memcpy(name, m.name, CDP_WPT_IDENT_MAX);
  begin_create(ctx, d, posn, name);
  cdp_fld_map_chk_view(ctx, &d->dtl.map.d, &d->map, ctx->cur->map_pan);
  post_updt(ctx);
}

void hand_over(cdp_ctx* ctx, page_data* d) {
  uint32_t id = NONE;
  memcpy(&id, ctx->msg->data, sizeof id);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // An id outside the user database's range is dropped and the page stays as it is.
  if (id >= UDB_WPT_MAX) return;
  d->v.shown = id;
  d->v.reload = 1;
  char t[8] = {};
  udb_intf_wpt_get_ident(id, t);
  char e[8] = "______";
  // Copied without the terminator, so the underscores behind it stay: "AB" gives "AB____".
  memcpy(e, t, strlen(t));
  snprintf(ctx->cur->fld_edit, sizeof ctx->cur->fld_edit, "%s", e);
  post_updt(ctx);
}

void note(cdp_ctx* ctx, page_data* d, uint16_t op) {
  cdp_wpt_usr_view& v = d->v;
  const uint8_t on = ctx->cur->fld_sel;
  switch (op) {
    case CDP_WPT_EV_CANCELLED:
      // Goes first, because it may give v.shown a waypoint again, and the test below looks at that
      // result.
      end_capture(ctx, d);
      // An entry cancelled on the identifier with no waypoint to show leaves a blank field, where
      // a cursor would be unseen and keep the knobs from the pages: the cursor goes off.
      if (on == F_IDENT && v.shown == NONE && !v.renaming) ctx->cur->fld_sel = CDP_FLD_NONE;
      if (on == F_REF1 || on == F_REF2) v.mode = v.saved_mode;
      radials(v);
      break;
    case CDP_WPT_EV_CHANGED:
    case CDP_OP_WPT_DONE:
      // The mode in which radials() leaves reference 1's radial alone and works out only the one
      // from the newly picked reference 2. ENT then settles the final mode in mode_of_field().
      if (on == F_REF2) v.mode = CDP_USR_MODE_REF2;
      // A typed name that no user waypoint has: while renaming the renamed waypoint stays shown.
      if (op == CDP_WPT_EV_CHANGED && on == F_IDENT && v.shown == NONE && v.renaming) v.shown = v.renamed;
      radials(v);
      // The field no longer names a waypoint and there is no draft to keep, so the details are
      // blanked by a load.
      if (v.shown == NONE && !v.creating && !v.captured) v.reload = 1;
      break;
    case CDP_WPT_EV_ENTERED:
      if (v.shown != NONE) {
        cdp_apt_set_sel_wpt(CLS_USR, v.shown);
        cdp_rcnt_list_add(v.shown);
      }
      break;
    default: break;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  post_updt(ctx);
}

void crsr_left(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  // Taking the cursor off the page gives up an unfinished draft; moving it to another field does
  // not.
  if (p->fld_sel == CDP_FLD_NONE) end_capture(ctx, d);
  // Leaving the list, the cursor comes back on the identifier next time. The field left is the
  // one the keys last found under the cursor (or, with the cursor off, the one it left).
  const uint8_t left = p->fld_sel == CDP_FLD_NONE ? p->fld_sel_aux : d->sel_seen;
  if (left == F_LIST && p->fld_sel != F_LIST) p->fld_sel_aux = F_IDENT;
  d->sel_seen = p->fld_sel;
  snprintf(ctx->cur->fld_edit, sizeof ctx->cur->fld_edit, "______");
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

// Orders identifiers with letters before digits. A digit is raised by 43, so '0' counts as 91,
// just after 'Z' at 90: "ABC" sorts before "AB1". The end of the text counts as 0, so "AB" comes
// before "ABC". Both arguments must be non-null.
extern "C" int32_t cdp_wpt_usr_ident_cmp(const char* a, const char* b) {
  auto key = [](char c) { return c >= '0' && c <= '9' ? int32_t(uint8_t(c)) + 43 : int32_t(uint8_t(c)); };
  for (size_t i = 0;; ++i) {
    const int32_t x = a[i] ? key(a[i]) : 0, y = b[i] ? key(b[i]) : 0;
    if (x != y) return x < y ? -1 : 1;
    if (!a[i]) return 0;
  }
}

// Binary search over the database's index order, which must agree with cdp_wpt_usr_ident_cmp(). It
// gives the matching row, or the row where the identifier would be inserted. With ABC, AB1, KLM,
// looking for KLM tries row 1, then finds row 2; ZZZ gives 3, one past the end, so callers must
// check the range.
extern "C" uint32_t cdp_wpt_usr_list_row(const char* ident, uint32_t rows) {
  uint32_t lo = 0, hi = rows;
  while (lo < hi) {
    const uint32_t mid = (lo + hi) / 2;
    char t[8] = {};
    udb_intf_wpt_get_ident(udb_intf_wpt_get_by_idx(mid), t);
    const int32_t c = cdp_wpt_usr_ident_cmp(t, ident);
    if (c == 0) return mid;
    if (c < 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// Copies the page's view out, and leaves out untouched when it returns false. The copy is shallow:
// its list state still points at the row inside the page data, which is valid only while the page
// is open.
extern "C" bool cdp_pg_wpt_usr_view_of(const cdp_page_inst* p, cdp_wpt_usr_view* out) {
  const page_data* d = data_of(p);
  if (!d || !out) return false;
  *out = d->v;
  return true;
}

extern "C" void cdp_pg_wpt_usr_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  // Handled before the data lookup, because opening is what creates the data; every other message
  // needs it to exist already.
  if (op == CDP_OP_OPEN) return open(ctx);
  page_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      // Nothing is drawn here: the flag makes the next refresh() paint the background as well.
      d->full_redraw = 1;
      cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE: refresh(ctx, d); break;
    case CDP_OP_KEY: keys(ctx, d); break;
    case OP_FLD_NOTE: ctx->dspch_state = static_cast<uint8_t>(run_map(ctx, d)); break;
    case OP_MENU: {
      uint16_t item = 0xFFFF;
      memcpy(&item, ctx->msg->data, sizeof item);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      menu_states(d);
      // The range test comes first, since the item number from the message indexes menu_flags.
      if (item < MENU_ITEMS && d->v.menu_flags[item] == FLAG_SEL) action(ctx, d, uint8_t(item));
      break;
    }
    case OP_SKEY: skey(ctx, d); break;
    case OP_ANSWER: answer(ctx, d); break;
    case OP_CREATE: create_rqst(ctx, d); break;
    case OP_HAND_OVER: hand_over(ctx, d); break;
    case CDP_WPT_EV_CANCELLED:
    case CDP_WPT_EV_CHANGED:
    case CDP_WPT_EV_ENTERED:
    case CDP_OP_WPT_DONE: note(ctx, d, op); break;
    case OP_CRSR_LEFT: crsr_left(ctx, d); break;
    case OP_LIST_CANCEL: ctx->dspch_state = CDP_DSPCH_HANDLED; break;   // nothing to restore here
    case CDP_OP_UNCOVERED:
      draw_dtl(ctx, d);
      // Another page may have changed the map softkeys while this one was covered, so they are
      // matched to this map view again.
      cdp_skey_sync_map(ctx, d->map.view_id);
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
      draw_dtl(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default: break;
  }
}
