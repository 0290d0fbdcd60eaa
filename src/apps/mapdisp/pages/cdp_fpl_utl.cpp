// Flight-plan helpers of the multi-function display's pages: the row record of a route and the
// text cells of its rows, approach texts, the procedure hand-overs built from a
// route, the result popup of a route edit and the list text of a frequency search result.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_appr.h"
#include "adb_freq_site.h"
#include "cdp_fpl_fix_desc.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_popup.h"
#include "rte_intf.h"
#include "udb_rte_qry.h"
#include "utl.h"
#include "wpt_ident.h"

namespace {

// Copies a route's legs into plain row records, turns those records into table text, and builds
// the load messages for a route's procedures. cdp_fpl_fill_rows takes the snapshot and
// cdp_fpl_fmt_row formats from it without reading the route again, so an edited route needs a new
// fill before it is formatted. The approach, departure and arrival builders share one pattern:
// send what the route has loaded, or else propose its origin or destination airport. fpl_row_name
// reads the one shared row set, which callers reach through cdp_fpl_actv_rows.
enum : uint32_t {
  CELL_ATTR = 0x1026,
  APPR_NAME_PAD = 5,
  APPR_PREFIX_BELOW = 20,
  PROC_NONE = 255,
  KIND_NONE = 3,
};

constexpr float RAD_TO_DEG = 57.29578f;
constexpr float M_PER_NM = 1852.0f;

// Starts zeroed, so cnt is 0 and fpl_row_name gives empty names until a holder of the
// cdp_fpl_actv_rows pointer fills it.
cdp_fpl_rows g_actv_rows;

struct rslt_row {
  uint8_t code;
  const char* text;
};
// The last row doubles as the text for an unlisted code, because cdp_fpl_rslt_popup starts from
// RSLTS[2]; a row added before it moves that index.
const rslt_row RSLTS[] = {
    {2, "Flight plan is full. Remove unnecessary waypoints."},
    {5, "Flight plan has been truncated."},
    {1, "Invalid flight plan modification."},
};

// Cuts the trailing blanks and underscores of a database name.
void trim(char* s) {
  // Works in place from the end, so "AB_ _" becomes "AB" and a name of blanks alone becomes empty.
  size_t n = strlen(s);
  while (n && (s[n - 1] == ' ' || s[n - 1] == '_')) s[--n] = 0;
}

// An empty string counts as blank; an underscore counts as text, unlike in trim.
bool blank(const char* s) {
  for (; *s; ++s)
    if (*s != ' ') return false;
  return true;
}

void cell(cdp_fpl_cell* c, const char* text) {
  UTL_strncpy(c->text, text, CDP_FPL_CELL_SIZE);
  c->attr = CELL_ATTR;
}

uint32_t send_proc(cdp_ctx* ctx, uint8_t proc, uint8_t trans, uint8_t rwy, uint32_t apt, uint32_t word) {
  cdp_proc_load_msg m;
  // The struct is sent whole by its size, so bytes that no line below sets go out as zero.
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_PROC_LOAD;
  m.proc = proc;
  m.trans = trans;
  m.rwy = rwy;
  m.apt = apt;
  m.word = word;
  return cdp_main_send_msg(ctx, &m, sizeof m);
}

// The airport that a route offers for a procedure when it has none loaded, and the procedure
// index to start with: 0, or 255 when the airport has none of that kind.
uint32_t send_proposed(cdp_ctx* ctx, uint32_t apt, uint32_t cnt) {
  return send_proc(ctx, cnt ? 0 : uint8_t{PROC_NONE}, PROC_NONE, 0, apt, CDP_WPT_NONE);
}

}  // namespace

extern "C" cdp_fpl_rows* cdp_fpl_actv_rows(void) { return &g_actv_rows; }

extern "C" void cdp_fpl_fill_rows(uint8_t rte, uint8_t option, cdp_fpl_rows* out) {
  (void)option;
  if (!out) return;
  memset(out, 0, sizeof *out);
  out->rte = rte;
  uint8_t n = udb_intf_get_rte_leg_cnt(rte);
  // The row index must stay below RTE_LEG_CNT_MAX, whatever count the route reports.
  if (n > RTE_LEG_CNT_MAX) n = RTE_LEG_CNT_MAX;
  for (uint8_t j = 0; j < n; ++j) {
    cdp_fpl_row& r = out->rows[j];
    uint8_t l[RTE_LEG_SIZE];
    udb_intf_get_rte_leg(rte, j, l);
    r.leg = j;
    r.flags = udb_intf_get_rte_leg_flags(rte, j);
    r.role = l[RTE_LEG_OFS_KIND];
    r.wpt = udb_intf_get_rte_wpt(rte, j);
    udb_intf_get_rte_leg_name(rte, j, r.name);
    // A leg without a waypoint keeps the empty id1 left by the memset.
    if (r.wpt != CDP_WPT_NONE) adb_wpt_get_ident(r.wpt, r.id1);
    trim(r.id1);
    // Distance comes before course in this call; cdp_fpl_fmt_row reads them as metres and radians.
    udb_intf_calc_rte_leg_crs_dst(rte, j, &r.dst, &r.crs);
  }
  out->cnt = n;
}

// Returns the number of cells written: 0 without a buffer or columns, 1 for a row past the end,
// which gets a single blank cell, and otherwise the capped column count.
extern "C" uint32_t cdp_fpl_fmt_row(cdp_ctx*, const cdp_fpl_rows* rows, uint32_t row, uint32_t cols, cdp_fpl_cell* out) {
  if (!out || cols == 0) return 0;
  if (cols > CDP_FPL_CELL_CNT) cols = CDP_FPL_CELL_CNT;
  if (!rows || row >= rows->cnt) {
    cell(&out[0], " ");
    return 1;
  }
  const cdp_fpl_row& r = rows->rows[row];
  char t[CDP_FPL_CELL_SIZE];
  char name[24];
  // The leg's own name wins; the waypoint identifier is used only when that name is blank.
  if (blank(r.name)) snprintf(name, sizeof name, "%s", r.id1);
  else snprintf(name, sizeof name, "%s", r.name);
  cell(&out[0], name);
  const char* role = cdp_fpl_role_txt(r.role);
  if (!role) role = "";
  if (cols > 1) cell(&out[1], role);
  if (cols > 2) {
    if (std::isfinite(r.crs) && r.crs < 1e24f) {
      // Rounding comes before the wrap, so 359.6 degrees becomes 360, then 0, and the next line
      // turns that into 360. North therefore reads 360 and not 000, and -6 reads 354.
      int32_t deg = static_cast<int32_t>(lroundf(r.crs * RAD_TO_DEG)) % 360;
      if (deg <= 0) deg += 360;
      snprintf(t, sizeof t, "%03d\xB0", static_cast<int>(deg));
    } else {
      snprintf(t, sizeof t, "___\xB0");
    }
    cell(&out[2], t);
  }
  if (cols > 3) {
    // Dividing by 1852 makes 18520 m read "10.0NM"; a negative, non-finite or huge distance shows
    // the underscores instead.
    if (std::isfinite(r.dst) && r.dst < 1e24f && r.dst >= 0.0f) snprintf(t, sizeof t, "%.1fNM", static_cast<double>(r.dst / M_PER_NM));
    else snprintf(t, sizeof t, "____NM");
    cell(&out[3], t);
  }
  if (cols > 4) cell(&out[4], " ");
  return cols;
}

extern "C" int16_t cdp_fpl_cell_w(uint32_t cell, int16_t cell_x, int16_t row_w) {
  constexpr int16_t NAME_W = 150, CELL_W = 60;
  // A text box reaches one pixel past its width: its last pixel is cell_x + width.
  const int32_t room = int32_t(row_w) - 1 - cell_x;
  // With row_w 412 and cell_x 380 the room is 412 - 1 - 380 = 31, so a 60 wide cell is cut to 31;
  // a cell that starts beyond the row gets 0, not a negative width.
  return int16_t(std::max<int32_t>(0, std::min<int32_t>(cell == 0 ? NAME_W : CELL_W, room)));
}

// The buffer must hold 24 bytes. An index of RTE_LEG_CNT_MAX or more leaves it untouched, while
// one between cnt and that limit makes it empty.
extern "C" void fpl_row_name(uint32_t n, char* out) {
  if (!out || n >= RTE_LEG_CNT_MAX) return;
  out[0] = 0;
  if (n >= g_actv_rows.cnt) return;
  const cdp_fpl_row& r = g_actv_rows.rows[n];
  if (!blank(r.name)) {
    UTL_strncpy(out, r.name, 24);
    return;
  }
  snprintf(out, 24, "%s / %s", r.id1, r.id2);
}

// The buffer must hold 24 bytes, and it stays empty when the approach lookup fails.
extern "C" void cdp_fpl_appr_text(uint32_t apt, uint8_t appr, char* out) {
  if (!out) return;
  out[0] = 0;
  adb_appr_info info;
  memset(&info, 0, sizeof info);
  if (adb_appr_get_info(apt, appr, &info) != 0) return;
  char type[12] = {};
  // The kind is stored as a byte, so its "none" value of 255 is handed on as -1.
  ADB_get_appr_type_str(info.kind == 255 ? -1 : info.kind, type);
  trim(type);
  char name[8] = {};
  // Five bytes go into eight zeroed ones, so the name is terminated even when it fills all five.
  memcpy(name, info.name, 5);
  trim(name);
  // Short names are padded on the right: type "ILS" with name "12" gives "ILS 12" and three
  // blanks.
  snprintf(out, 24, "%s %-*s", type, static_cast<int>(APPR_NAME_PAD), name);
}

extern "C" void cdp_fpl_get_appr_name(uint32_t apt, uint8_t appr, char* out) {
  if (!out) return;
  char text[24];
  cdp_fpl_appr_text(apt, appr, text);
  if (strlen(text) >= APPR_PREFIX_BELOW) {
    UTL_strncpy(out, text, 32);
    return;
  }
  char ident[8] = {};
  adb_wpt_get_ident(apt, ident);
  trim(ident);
  // The parts fit exactly at their longest: 7 for the identifier, 1 for the dash, 23 for the text
  // and the terminator make 32.
  snprintf(out, 32, "%s-%s", ident, text);
}

// Result 0 opens nothing. Code 5 finds the truncation text, while a code such as 7 keeps the
// default.
extern "C" void cdp_fpl_rslt_popup(cdp_ctx* ctx, uint32_t result) {
  if (result == 0) return;
  const char* text = RSLTS[2].text;
  for (const rslt_row& r : RSLTS)
    if (r.code == result) text = r.text;
  cdp_open_msg_popup(ctx, 2, text, CDP_FPL_RSLT_ANSWER);
}

extern "C" uint32_t cdp_fpl_appr_msg(cdp_ctx* ctx, uint8_t rte) {
  char name[8] = {}, trans[8] = {}, ident[8] = {};
  uint8_t loaded = PROC_NONE, kind = 0;
  udb_intf_get_rte_appr_info(rte, name, &loaded, &kind, ident, trans);
  const uint32_t apt = udb_rte_appr_apt(rte);
  if (loaded != PROC_NONE && apt != CDP_WPT_NONE) {
    uint8_t idx = PROC_NONE, seg = PROC_NONE, entry = PROC_NONE;
    adb_appr_get_idx_pair(apt, name, trans, "", &idx, &seg, &entry);
    // Both 254 and 255 are sent as the single value 255, meaning no transition.
    if (seg >= 254) seg = PROC_NONE;
    // The procedure index is read from the route; the name lookup above serves only to find the
    // transition.
    return send_proc(ctx, udb_intf_get_rte_appr_idx(rte), seg, 0, apt, CDP_WPT_NONE);
  }
  const uint32_t dest = udb_intf_get_rte_dest(rte);
  // The count is not asked for without an airport; a count of 0 makes the message carry procedure
  // 255.
  return send_proposed(ctx, dest, dest == CDP_WPT_NONE ? 0 : adb_apt_get_appr_cnt(dest));
}

extern "C" uint32_t cdp_fpl_dprt_msg(cdp_ctx* ctx, uint8_t rte) {
  uint32_t apt = CDP_WPT_NONE, word = CDP_WPT_NONE;
  // The outputs start at their "none" values, so anything the query leaves unset fails the test
  // below and leads to the proposal.
  uint8_t proc = PROC_NONE, kind1 = KIND_NONE, trans1 = PROC_NONE, kind2 = KIND_NONE, trans2 = PROC_NONE;
  udb_intf_get_rte_dprt_idx(rte, &apt, &proc, &kind1, &trans1, &word, &kind2, &trans2);
  // The second transition travels in the message's rwy field, and word is the route's own value,
  // which arrivals replace with CDP_WPT_NONE.
  if (apt != CDP_WPT_NONE && proc != PROC_NONE) return send_proc(ctx, proc, trans1, trans2, apt, word);
  const uint32_t orig = udb_intf_get_rte_orig(rte);
  return send_proposed(ctx, orig, orig == CDP_WPT_NONE ? 0 : adb_apt_get_proc_cnt(orig));
}

extern "C" uint32_t cdp_fpl_arvl_msg(cdp_ctx* ctx, uint8_t rte) {
  uint32_t apt = CDP_WPT_NONE;
  uint8_t proc = PROC_NONE, kind1 = KIND_NONE, trans1 = PROC_NONE, kind2 = KIND_NONE, trans2 = PROC_NONE;
  udb_intf_get_rte_arvl_idx(rte, &apt, &proc, &kind1, &trans1, &kind2, &trans2);
  if (apt != CDP_WPT_NONE && proc != PROC_NONE) return send_proc(ctx, proc, trans1, trans2, apt, CDP_WPT_NONE);
  const uint32_t dest = udb_intf_get_rte_dest(rte);
  return send_proposed(ctx, dest, dest == CDP_WPT_NONE ? 0 : adb_apt_get_arvl_cnt(dest));
}

// The buffer must hold 32 bytes. Identifier "ABC" with kind 1 gives "ABC", padding to six columns,
// a blank and "VOR"; a kind of 3 or more gives the identifier alone, and no id gives an empty
// text.
extern "C" void cdp_fmt_freq_entry_text(uint32_t id, uint8_t kind, char* out) {
  static const char* const KINDS[] = {"LOC", "VOR", "NDB"};
  if (!out) return;
  out[0] = 0;
  if (id == CDP_WPT_NONE) return;
  char ident[8] = {};
  adb_wpt_get_ident(id, ident);
  trim(ident);
  if (kind < 3) snprintf(out, 32, "%-6s %s", ident, KINDS[kind]);
  else snprintf(out, 32, "%s", ident);
}
