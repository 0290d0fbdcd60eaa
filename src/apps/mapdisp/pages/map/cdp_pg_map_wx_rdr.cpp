// The WEATHER RADAR page: the control head of the airborne weather radar. It follows the radar's
// reports while nothing is commanded, and re-sends every commanded value until the radar reports
// it; a mode still being commanded at touch-down becomes standby. Transmitting on the ground
// asks the pilot first. The TEST key unlocks by the radar's test mode or the installation's
// four-key access sequence.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_mem.h"
#include "gdi_pvg.h"
#include "gdi_usr.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_map.h"
#include "cdp_skey.h"
#include "iop_unit_cnfg_intf.h"
#include "iohub_dru_intf.h"
#include "iop_utl.h"
#include "reg_pvg.h"
#include "sys_pvg.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "utl_rpt.h"

namespace {

// Three copies of the radar's status record drive the page: rpt as last read, cmd as wanted, and
// prev for spotting changes. Handlers for keys, softkeys, menu choices and popup answers write to
// cmd, usually call the matching iohub_dru setter, and set cmd_pend. The periodic update reads the
// status, reconciles cmd with rpt, derives softkey states, item values and menu flags, and draws
// last. Since show_state recomputes the shown bearing and tilt from cmd, a new value must reach
// cmd before the next update. Messages other than the initial call and open are ignored until open
// has allocated the page data.
const char SRC[] = "cdp_pg_map_wx_rdr";

enum : uint8_t {
  // The row numbers follow the order of OWN_ROWS, with ROW_MODE as its first entry: label 674 is
  // the sixth entry there and ROW_LINE is 55. Inserting a softkey means moving both together.
  ROW_MODE = 50, ROW_HORIZON = 51, ROW_VERTICAL = 52, ROW_GAIN = 53, ROW_WATCH = 54, ROW_LINE = 55, ROW_WX_ALRT = 56,
  ROW_OFF = 57, ROW_STANDBY = 58, ROW_WEATHER = 59, ROW_GROUND = 60, ROW_TEST = 61, ROW_STAB_ON = 62, ROW_STAB_OFF = 63,
  ST_ON = 0, ST_NOT_NOW = 1, ST_ABSENT = 2, SKEY_ROW_AT = 8, LVL_MODE = 13,
  // Radar modes and their table.
  MODE_GROUND = 3, MODE_XMIT = 4, MODE_STANDBY = 6, MODE_TEST = 7, MODE_WEATHER = 8, MODE_OFF = 9,
  // These two are positions in MODE_CODE, not radar codes: MODE_CODE[2] is MODE_WEATHER and
  // MODE_CODE[3] is MODE_GROUND. Reordering that table means changing them too.
  MODE_IDX_WEATHER = 2, MODE_IDX_GROUND = 3, MODES = 5,
  ITEM_TILT = 0, ITEM_BEARING = 1, ITEM_SECTOR = 2, ITEM_GAIN = 3, NO_ITEM = 255,
  FLAG_SEL = 3, FLAG_HIDDEN = 0,
  CAUTION_KIND = 8, CAUTION_TAG = 0, ANSWER_YES = 1,
  KEY_HIST = 4,
};
enum : uint16_t { LINE_MIN = 2, LINE_MAX_H = 255, LINE_MAX_V = 165, NO_EDGE = 0xFFFF };
enum : uint16_t { OP_ANSWER = 0x801D, OP_SECTOR = 0x801E, OP_MENU_CHOICE = 0x804D, OP_SKEY = 0x805D };
enum : uint16_t { KEY_N = 47, KEY_E = 49, KEY_S = 51, KEY_W = 53, KEY_INNER = 56, KEY_RNG = 60, NO_KEY = 0xFFFF };
// Fields of the radar's status record.
enum : uint32_t {
  // Byte offsets that apply equally to rpt, cmd and prev, so a field can be compared or copied
  // between them with one constant. Bearing, tilt and gain are two-byte signed values and go
  // through i16 and put_i16; the other fields used here are read as single bytes.
  R_VALID = 0, R_SECTOR = 5, R_PROFILE = 6, R_BEARING = 8, R_STAB = 12, R_TILT = 16, R_MODE = 20, R_RANGE = 21,
  R_GAIN = 22, R_FLAGS = 28, FLAG_STAB_INOP = 0x4,
};
enum : uint32_t { TAG_WATCH = 3161, TAG_WX_ALRT = 3162, FTR_WX_ALRT = 54, MENU_ITEMS = 12 };
constexpr uint16_t UPDATE_MS = 40;
// Angles travel as 65536 units to the full circle, so one degree is about 182.04 units and 45
// degrees is 8192.
constexpr float DEG_TO_UNITS = 182.04445f;
constexpr float UNITS_TO_DEG = 0.0054931640625f;
constexpr float TILT_MAX_DEG = 15.0f, BRG_MAX_DEG = 45.0f, GAIN_MIN_V = -28.0f, GAIN_MAX_V = 12.0f;
// The limits in radar units that match the ones above. Gain has 16 units to one step of 1.0, so
// -28 becomes -448 and 12 becomes 192. Change a limit in both places.
constexpr int32_t TILT_UNITS_MAX = 2730, BRG_UNITS_MAX = 8192, GAIN_MIN = -448, GAIN_MAX = 192;

const uint8_t MODE_CODE[MODES] = {MODE_STANDBY, MODE_OFF, MODE_WEATHER, MODE_GROUND, MODE_TEST};
// Must stay in ascending order, because the range knob searches upward for the first entry not
// below the commanded range.
const uint8_t RANGES[] = {1, 2, 4, 8, 16, 24, 32, 40, 48, 64, 96, 128};
constexpr int32_t RANGE_CNT = sizeof RANGES / sizeof RANGES[0];
// Sector code by list index. Index 0 is code 4, the full sector, which several places test for by
// its code rather than by its index.
const uint8_t SECTOR_CODE[4] = {4, 2, 1, 0};
// In the order of the item numbers that menu_choice switches on and of the hide array in
// show_state; all three have to change together.
const uint16_t MENU_TXT[MENU_ITEMS] = {2242, 4267, 2733, 3464, 3783, 2221, 3777, 2219, 3781, 2220, 1331, 2389};
const char CAUTION[] =
    "CAUTION:\nActivating radar on ground.  Read and follow all safety precautions.  Continue activating radar?";

constexpr uint8_t N = CDP_SKEY_NONE_8;
const cdp_skey_row OWN_ROWS[] = {
    {2830, 0, 0, 0, 3, 0, 0, LVL_MODE, 0}, {2241, 0, 1, 0, 5, 1, 0, N, 0},  {4265, 0, 1, 0, 6, 1, 0, N, 0},
    {1809, 0, 1, 0, 8, N, 0, N, 0},        {4363, 0, 1, 0, 9, N, 0, N, 0},  {674, 0, 1, 0, 10, N, 0, N, 0},
    {4433, 0, 1, 0, 11, N, 0, N, 0},       {3004, 0, 1, 0, 2, 0, LVL_MODE, N, 0}, {3886, 0, 1, 0, 3, 0, LVL_MODE, N, 0},
    {4369, 0, 1, 0, 4, 0, LVL_MODE, N, 0}, {2057, 0, 1, 0, 5, 0, LVL_MODE, N, 0}, {4066, 0, 1, 2, 6, 0, LVL_MODE, N, 0},
    {3870, 0, 1, 0, 8, 2, LVL_MODE, N, 0}, {3869, 0, 1, 0, 9, 2, LVL_MODE, N, 0}, {584, 0, 0, 0, 11, 0, LVL_MODE, 0, 0},
};

// Copies the bytes instead of casting the pointer, so the record needs no particular alignment.
int16_t i16(const uint8_t* r, uint32_t at) {
  int16_t v;
  memcpy(&v, r + at, 2);
  return v;
}
void put_i16(uint8_t* r, uint32_t at, int32_t v) {
  const int16_t s = static_cast<int16_t>(v);
  memcpy(r + at, &s, 2);
}

cdp_map_rdr_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cdp_map_rdr_data*>(ctx->cur->data) : nullptr; }

// Null when there is no page, no softkey table or no such row, which is why callers test the
// result. Each successful lookup also marks the softkeys dirty, so code that changes a row through
// the pointer needs no separate request.
cdp_skey_row* row_of(cdp_ctx* ctx, uint8_t row) {
  cdp_page_inst* p = ctx->cur;
  if (!p || !p->skey_rows || row >= p->skey_row_cnt) return nullptr;
  p->skey_dirty = 1;
  return static_cast<cdp_skey_row*>(const_cast<void*>(p->skey_rows)) + row;
}
void st(cdp_ctx* ctx, uint8_t row, uint8_t state) {
  if (cdp_skey_row* r = row_of(ctx, row)) r->state = state;
}
// Selecting a row of a group first clears the rows with the same group and level, giving
// radio-button behaviour. Rows whose group is N are independent toggles. The search starts at the
// page's own rows, so the ones before them keep their selection.
void sel(cdp_ctx* ctx, uint8_t row, uint8_t on) {
  cdp_skey_row* r = row_of(ctx, row);
  if (!r) return;
  if (on && r->group != N) {
    auto* all = static_cast<cdp_skey_row*>(const_cast<void*>(ctx->cur->skey_rows));
    for (uint32_t i = CDP_MAP_ROW_OWN; i < ctx->cur->skey_row_cnt; ++i)
      if (all[i].group == r->group && all[i].level == r->level) all[i].sel = 0;
  }
  r->sel = on;
}
bool is_sel(cdp_ctx* ctx, uint8_t row) {
  const cdp_skey_row* r = row_of(ctx, row);
  return r && r->sel;
}

// Both the caution and the touch-down test depend on this. A failed read answers true, so WEATHER
// from standby then asks the pilot instead of transmitting at once.
bool on_ground_now() {
  uint8_t on = 1;
  return iop_get_on_grnd(&on) != 1 || on != 0;   // unknown counts as on the ground
}

// A code outside the table gives 0, the standby entry. MODE_XMIT is such a code: it can be
// reported but has no entry of its own.
uint8_t mode_index(uint8_t code) {
  for (uint8_t i = 0; i < MODES; ++i)
    if (MODE_CODE[i] == code) return i;
  return 0;
}

// Judged by the reported mode, not the commanded one, so controls that need a running radar open
// up only once the radar confirms. Test mode counts as active; standby and off do not.
bool active(const cdp_map_rdr_data* d) {
  const uint8_t m = d->rpt[R_MODE];
  return !d->no_data && (m == MODE_GROUND || m == MODE_XMIT || m == MODE_TEST || m == MODE_WEATHER);
}

// The stored byte of a tag; anything but 0 or 1 reads as its default 1.
uint8_t reg_flag(uint32_t tag) {
  uint8_t v = 1;
  const uint8_t dflt = 1;
  REG_read_or_dflt(tag, &v, 1, &dflt);
  return v <= 1 ? v : dflt;
}

// The installation's access sequence: four key codes "a,b,c,d"; false when it is not set or
// not four codes.
bool access_seq(uint16_t out[KEY_HIST]) {
  const char* s = SYS_get_rdr_test_keys();
  if (!s || !*s) return false;
  for (int i = 0; i < KEY_HIST; ++i) {
    char* end = nullptr;
    const long v = strtol(s, &end, 10);
    // The upper bound leaves out 0xFFFE + 1, which is NO_KEY. The history starts filled with
    // NO_KEY, so a sequence can match only after four real keys.
    if (end == s || v < 0 || v > 0xFFFE) return false;
    out[i] = static_cast<uint16_t>(v);
    s = end;
    if (i < KEY_HIST - 1) {
      if (*s != ',') return false;
      ++s;
    }
  }
  // Anything left after the fourth code rejects the whole setting: "47,49,51,53" is accepted,
  // "47,49,51,53," is not, and "47,49,51" already fails at the missing comma.
  return *s == 0;
}

// ---- commanding ----

void cmd_mode(cdp_map_rdr_data* d, uint8_t mode) {
  // Compares with the commanded mode, not the reported one, so pressing the same key again while
  // the radar has yet to follow sends nothing new; resend does the repeating.
  if (d->cmd[R_MODE] == mode) return;
  d->cmd[R_MODE] = mode;
  iohub_dru_set_mode(mode);
  d->cmd_pend = 1;
}
void cmd_profile(cdp_map_rdr_data* d, uint8_t p) {
  if (d->cmd[R_PROFILE] == p) return;
  d->cmd[R_PROFILE] = p;
  iohub_dru_set_profile(p);
  d->cmd_pend = 1;
}
void cmd_tilt(cdp_map_rdr_data* d) {
  int32_t u = static_cast<int32_t>(std::lround(d->tilt_v * DEG_TO_UNITS));
  // The limit matters after rounding: 15 degrees gives 2730.67, rounds to 2731 and is held at
  // 2730. show_state turns 2730 back into 14.996 and rounds it to 15.0, so the keys see the limit
  // as reached.
  if (u > TILT_UNITS_MAX) u = TILT_UNITS_MAX;
  if (u < -TILT_UNITS_MAX) u = -TILT_UNITS_MAX;
  put_i16(d->cmd, R_TILT, u);
  iohub_dru_set_tilt(static_cast<int16_t>(u));
  d->cmd_pend = 1;
}
void cmd_bearing(cdp_map_rdr_data* d) {
  int32_t u = static_cast<int32_t>(std::lround(d->brg_v * DEG_TO_UNITS));
  if (u > BRG_UNITS_MAX - 1) u = BRG_UNITS_MAX;
  if (u <= -BRG_UNITS_MAX) u = -BRG_UNITS_MAX;
  put_i16(d->cmd, R_BEARING, u);
  iohub_dru_set_bearing(static_cast<int16_t>(u));
  d->cmd_pend = 1;
  // In the horizontal profile a partial sector is placed by the bearing, so moving it makes the
  // old picture stale. The full sector does not move.
  if (d->cmd[R_PROFILE] == 0 && d->cmd[R_SECTOR] != 4) d->clear_on_sweep = 1;
}
void cmd_gain(cdp_map_rdr_data* d) {
  int32_t u = static_cast<int32_t>(std::lround(d->gain_v * 16.0f));
  if (u > GAIN_MAX) u = GAIN_MAX;
  if (u < GAIN_MIN) u = GAIN_MIN;
  // Nothing is sent when the rounded value is unchanged, such as a knob step against the end of
  // the range. Gain 0.5 is 8 units, so each half step does change it.
  if (u == i16(d->cmd, R_GAIN)) return;
  put_i16(d->cmd, R_GAIN, u);
  iohub_dru_set_gain(static_cast<int16_t>(u));
  d->cmd_pend = 1;
}

// Every commanded value that the radar does not report yet, in the radar's order.
void resend(cdp_map_rdr_data* d, bool touchdown) {
  bool sent = false;
  uint8_t* c = d->cmd;
  const uint8_t* r = d->rpt;
  if (c[R_MODE] != r[R_MODE]) {
    // Only a mode the radar has not yet taken up is replaced, and off, standby and test are left
    // alone. With WEATHER commanded and standby still reported at touch-down, cmd becomes standby
    // and that is what goes out.
    if (touchdown && c[R_MODE] != MODE_OFF && c[R_MODE] != MODE_STANDBY && c[R_MODE] != MODE_TEST) c[R_MODE] = MODE_STANDBY;
    sent |= iohub_dru_set_mode(c[R_MODE]);
  }
  if (c[R_PROFILE] != r[R_PROFILE]) sent |= iohub_dru_set_profile(c[R_PROFILE]);
  if (c[R_SECTOR] != r[R_SECTOR]) sent |= iohub_dru_set_sector(c[R_SECTOR]);
  if (i16(c, R_BEARING) != i16(r, R_BEARING)) sent |= iohub_dru_set_bearing(i16(c, R_BEARING));
  if (i16(c, R_GAIN) != i16(r, R_GAIN)) sent |= iohub_dru_set_gain(i16(c, R_GAIN));
  if (c[R_RANGE] != r[R_RANGE]) sent |= iohub_dru_set_range(c[R_RANGE]);
  if (i16(c, R_TILT) != i16(r, R_TILT)) sent |= iohub_dru_set_tilt(i16(c, R_TILT));
  if (c[R_STAB] != r[R_STAB]) sent |= iohub_dru_set_stab(c[R_STAB]);
  // Pending lasts only while some setter returned true. Once everything agrees, or no setter did,
  // it drops to 0 and the next update copies the report over cmd.
  d->cmd_pend = sent ? 1 : 0;
}

// A failed read leaves the previous record in rpt, and callers have to check no_data before
// relying on it. A fault flag of 1 also counts as no data, even though the record itself is still
// stored. Either change forces a full redraw.
void read_status(cdp_map_rdr_data* d) {
  uint8_t rec[IOHUB_DRU_STS_SIZE];
  const bool ok = iohub_dru_get_status(rec);
  uint8_t flt = 0;
  const bool fault = iohub_dru_get_fault(&flt) && flt == 1;
  const uint8_t no_data = !ok || fault ? 1 : 0;
  if (no_data != d->no_data || (fault ? 1 : 0) != d->fault) d->full_redraw = 1;
  d->no_data = no_data;
  d->fault = fault ? 1 : 0;
  if (ok) memcpy(d->rpt, rec, sizeof rec);
}

void sync_commands(cdp_map_rdr_data* d) {
  const bool grnd = on_ground_now();
  read_status(d);
  // With nothing pending, cmd follows the radar, so a change made elsewhere shows up here. While
  // there is no data, cmd is likewise overwritten with the last stored record.
  if (d->no_data || !d->cmd_pend)
    memcpy(d->cmd, d->rpt, sizeof d->cmd);
  else
    resend(d, grnd && !d->on_grnd);
  // Stored after resend has used the old value: touch-down is the step from 0 to 1 between two
  // updates and so is true for one update only.
  d->on_grnd = grnd ? 1 : 0;
  if (d->no_data) return;
  // Done after the reconciling above, so resend compares against what the radar really reported
  // and only the later display code sees these neutral values.
  if (!d->rpt[R_VALID]) {
    put_i16(d->rpt, R_BEARING, 0);
    put_i16(d->rpt, R_TILT, 0);
    d->rpt[R_STAB] = 1;
  }
  // Only changes that alter the picture's layout force a full redraw. The bearing counts just for
  // a partial sector in the horizontal profile, the same condition that cmd_bearing uses.
  const uint8_t* p = d->prev;
  if (d->rpt[R_MODE] != p[R_MODE] || d->rpt[R_PROFILE] != p[R_PROFILE] || d->rpt[R_SECTOR] != p[R_SECTOR] ||
      d->rpt[R_RANGE] != p[R_RANGE] ||
      (d->rpt[R_PROFILE] == 0 && d->rpt[R_SECTOR] != 4 && i16(d->rpt, R_BEARING) != i16(p, R_BEARING)))
    d->full_redraw = 1;
  memcpy(d->prev, d->rpt, sizeof d->prev);
}

// ---- softkeys, items and menu from the state ----

void show_state(cdp_ctx* ctx, cdp_map_rdr_data* d) {
  static const uint8_t CTRL[] = {ROW_MODE, ROW_GAIN, ROW_WATCH, ROW_LINE, ROW_STAB_ON, ROW_STAB_OFF, ROW_OFF,
                                 ROW_STANDBY, ROW_WEATHER, ROW_GROUND, ROW_HORIZON, ROW_VERTICAL};
  const bool on = active(d);
  const bool vert = d->cmd[R_PROFILE] == 1;
  if (d->no_data) {
    for (uint8_t r : CTRL) st(ctx, r, ST_NOT_NOW);
    // TEST carries two states, one for normal data and one for no data. Both are ST_ABSENT until
    // it is unlocked; then they are ST_ON and ST_NOT_NOW, so the key stays visible during a fault
    // but cannot be used.
    st(ctx, ROW_TEST, d->test_st_fault);
    st(ctx, ROW_WX_ALRT, d->wx_alrt_avail ? ST_NOT_NOW : ST_ABSENT);
  } else {
    const uint8_t inact = on ? uint8_t{ST_ON} : uint8_t{ST_NOT_NOW};
    for (uint8_t r : {ROW_MODE, ROW_OFF, ROW_STANDBY, ROW_WEATHER, ROW_GROUND}) st(ctx, r, ST_ON);
    st(ctx, ROW_TEST, d->test_st);
    for (uint8_t r : {ROW_GAIN, ROW_LINE, ROW_HORIZON, ROW_VERTICAL}) st(ctx, r, inact);
    const uint8_t stab = (d->rpt[R_FLAGS] & FLAG_STAB_INOP) ? uint8_t{ST_NOT_NOW} : inact;
    st(ctx, ROW_STAB_ON, stab);
    st(ctx, ROW_STAB_OFF, stab);
    // One softkey serves both lines. Its label and selection are swapped with the profile, while
    // tilt_line and brg_line each remember their own setting.
    if (cdp_skey_row* r = row_of(ctx, ROW_LINE)) {
      r->label = static_cast<int16_t>(vert ? 4096 : 674);
      r->sel = vert ? d->tilt_line : d->brg_line;
    }
    st(ctx, ROW_WATCH, vert ? uint8_t{ST_ABSENT} : inact);
    st(ctx, ROW_WX_ALRT, vert || !d->wx_alrt_avail ? uint8_t{ST_ABSENT} : inact);
    const uint8_t m = d->cmd[R_MODE];
    // A radar already in test mode unlocks the key, and it stays unlocked until the page is opened
    // again.
    if (m == MODE_TEST) {
      d->test_unlocked = 1;
      d->test_st_fault = 1;
      d->test_st = 0;
    }
    sel(ctx, m == MODE_WEATHER ? ROW_WEATHER : m == MODE_TEST ? ROW_TEST : m == MODE_GROUND ? ROW_GROUND
                                             : m == MODE_STANDBY ? ROW_STANDBY : ROW_OFF, 1);
    sel(ctx, vert ? ROW_VERTICAL : ROW_HORIZON, 1);
    sel(ctx, d->cmd[R_STAB] ? ROW_STAB_ON : ROW_STAB_OFF, 1);
  }
  for (uint8_t i = 0; i < 4; ++i)
    if (SECTOR_CODE[i] == d->cmd[R_SECTOR]) d->sector_idx = i;
  d->brg_v = static_cast<float>(i16(d->cmd, R_BEARING)) * UNITS_TO_DEG;
  // Rounding to quarter degrees undoes the loss in the unit conversion: 0.25 degrees is sent as 46
  // units, which reads back as 0.2527 and would otherwise drift as the knob adds steps.
  d->tilt_v = std::round(static_cast<float>(i16(d->cmd, R_TILT)) * UNITS_TO_DEG * 4.0f) / 4.0f;
  // State 3 is the one in which the knob may edit an item. Gain is editable only while its softkey
  // is selected, the sector only in the horizontal profile, and both drop to 2 when the radar is
  // inactive. Tilt differs: it can be set in standby, as only off or missing data blocks it.
  d->item_state[ITEM_GAIN] = on && is_sel(ctx, ROW_GAIN) ? 3 : 0;
  d->item_state[ITEM_SECTOR] = vert ? 2 : 3;
  d->item_state[ITEM_BEARING] = on ? 3 : 2;
  if (!on) d->item_state[ITEM_SECTOR] = d->item_state[ITEM_GAIN] = 2;
  d->item_state[ITEM_TILT] = d->no_data || d->rpt[R_MODE] == MODE_OFF ? 2 : 3;
  // An item that stops being editable loses the selection, so the inner knob goes back to its
  // default job.
  if (d->item_sel < 4 && d->item_state[d->item_sel] != 3) d->item_sel = NO_ITEM;
  d->gain_sel = is_sel(ctx, ROW_GAIN) ? 1 : 0;
  // The bearing or tilt line, on the radial of its value.
  d->line_vis = on && (vert ? d->tilt_line : d->brg_line) ? 1 : 0;
  const uint16_t at = cdp_wx_rdr_radial_idx(vert ? 1 : 0, vert ? d->tilt_v : d->brg_v);
  const uint16_t hi = vert ? uint16_t{LINE_MAX_V} : uint16_t{LINE_MAX_H};
  // Keeps the line inside the drawn radials: an index of 0 or 1 becomes 2, and the upper end is
  // 255 in the horizontal profile and 165 in the vertical.
  d->line_radial = at < LINE_MIN ? uint16_t{LINE_MIN} : at > hi ? hi : at;
  // The menu: all hidden while the radar is not active.
  const bool watch = is_sel(ctx, ROW_WATCH), gain = is_sel(ctx, ROW_GAIN);
  // The entries come in on and off pairs, of which at most one shows. In the horizontal profile
  // with the watch on, item 4 is hidden and item 5, which turns it off, is offered.
  const bool hide[MENU_ITEMS] = {!vert, vert, gain, !gain, vert || watch, vert || !watch, vert || d->brg_line,
                                 vert || !d->brg_line, !vert || d->tilt_line, !vert || !d->tilt_line,
                                 vert || !d->wx_alrt_avail || d->wx_alrt, vert || !d->wx_alrt_avail || !d->wx_alrt};
  for (uint32_t i = 0; i < MENU_ITEMS; ++i) d->item_flags[i] = on && !hide[i] ? FLAG_SEL : FLAG_HIDDEN;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cdp_map_rdr_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cdp_map_rdr_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  const cdp_map_page_wnd w = cdp_map_page_wnd_of(SYS_get_dspl_size());
  cdp_cnvs_utl_set_page_wnd(ctx, w.x, w.y, w.w, w.h, CDP_WND_CMP);
  memcpy(d->item_txt, MENU_TXT, sizeof d->item_txt);
  memset(d->item_flags, FLAG_SEL, sizeof d->item_flags);
  d->menu = {d->item_txt, 0, d->item_flags, MENU_ITEMS, {0, 0}};
  p->menu_def = &d->menu;
  p->fld_sel = CDP_FLD_NONE;
  d->item_sel = NO_ITEM;
  d->sweep_edge = NO_EDGE;
  // Starts at the middle radial, with both values equal so that no line movement is seen at first.
  d->line_radial = d->last_line_radial = CDP_RDR_RADIALS / 2;
  for (uint16_t& k : d->keys) k = NO_KEY;
  d->radius = iohub_dru_cnfg_get_word1();
  d->watch = reg_flag(TAG_WATCH);
  d->wx_alrt = reg_flag(TAG_WX_ALRT);
  uint8_t ftr = 0;
  d->wx_alrt_avail = sys_usr_ftr_get(FTR_WX_ALRT, &ftr) == 0 && ftr != 0 ? 1 : 0;
  d->on_grnd = on_ground_now() ? 1 : 0;
  read_status(d);
  // Without a record the page still needs plausible settings to draw with: range 16 and the full
  // sector.
  if (d->no_data) {
    memset(d->rpt, 0, sizeof d->rpt);
    d->rpt[R_RANGE] = 16;
    d->rpt[R_SECTOR] = 4;
    d->pend_mode = 0;
  } else {
    // Rounds to the knob's half steps: a reported 20 units is 1.25 and is shown as 1.5.
    d->gain_v = std::round(static_cast<float>(i16(d->rpt, R_GAIN)) / 16.0f * 2.0f) / 2.0f;
    d->pend_mode = mode_index(d->rpt[R_MODE]);
  }
  memcpy(d->cmd, d->rpt, sizeof d->cmd);
  memcpy(d->prev, d->rpt, sizeof d->prev);
  // The softkey table has to exist before the sel calls that follow, since row_of finds no rows
  // without it.
  cdp_skey_init_page(ctx, OWN_ROWS, sizeof OWN_ROWS / sizeof OWN_ROWS[0], 0, 1);
  sel(ctx, ROW_GAIN, i16(d->rpt, R_GAIN) != 0);
  sel(ctx, ROW_WATCH, d->watch);
  sel(ctx, ROW_WX_ALRT, d->wx_alrt);
  if (!d->no_data && d->rpt[R_MODE] == MODE_TEST) {
    d->test_unlocked = 1;
    d->test_st = 0;
    d->test_st_fault = 1;
  } else {
    d->test_unlocked = 0;
    d->test_st = d->test_st_fault = ST_ABSENT;
  }
  d->geom = static_cast<cdp_wx_rdr_geom*>(cdp_mem_alloc(ctx, sizeof(cdp_wx_rdr_geom)));
  d->recs = static_cast<iohub_dru_radial*>(cdp_mem_alloc(ctx, sizeof(iohub_dru_radial) * IOHUB_DRU_SLOTS));
  // Either allocation may fail and the page still opens, so users of geom and recs have to allow
  // for null. Each slot starts as not valid, so none is taken for a received radial.
  if (d->recs) {
    memset(d->recs, 0xCC, sizeof(iohub_dru_radial) * IOHUB_DRU_SLOTS);
    for (uint32_t i = 0; i < IOHUB_DRU_SLOTS; ++i) d->recs[i].valid = 0;
  }
  if (d->geom) cdp_wx_rdr_geom_init_page(d->geom, d->rpt[R_PROFILE], d->radius);
  cdp_main_set_page_tick(ctx, p, UPDATE_MS);
  d->full_redraw = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cdp_map_rdr_data* d) {
  // The order matters: the page's canvas is selected before drawing, the commands are reconciled
  // before the state is derived from them, and the drawing uses the result of both.
  cdp_cnvs_utl_sel_page(ctx, ctx->cur);
  sync_commands(d);
  show_state(ctx, d);
  cdp_pg_wx_rdr_draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- keys ----

void set_sector(cdp_ctx* ctx, cdp_map_rdr_data* d, uint8_t idx);

float clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// The selected item takes the inner knob's steps first, while it is editable: the tilt by 0.25
// degrees, the bearing by 1 degree and the gain by 0.5 within their ranges, the sector list by one
// entry (commanded at once). True when the sector changed.
bool step_item(cdp_ctx* ctx, cdp_map_rdr_data* d, int32_t steps) {
  // False also covers a tilt, bearing or gain that did change; only the sector is commanded here.
  // The key handler then sends the other three itself.
  if (d->item_sel >= 4 || d->item_state[d->item_sel] != 3 || steps == 0) return false;
  const float n = static_cast<float>(steps);
  switch (d->item_sel) {
    case ITEM_TILT: d->tilt_v = clamp(d->tilt_v + 0.25f * n, -TILT_MAX_DEG, TILT_MAX_DEG); break;
    case ITEM_BEARING: d->brg_v = clamp(d->brg_v + n, -BRG_MAX_DEG, BRG_MAX_DEG); break;
    case ITEM_GAIN: d->gain_v = clamp(d->gain_v + 0.5f * n, GAIN_MIN_V, GAIN_MAX_V); break;
    default: {
      int32_t i = d->sector_idx + steps;
      // Turning past either end stops at the first or last entry, and no change means no command.
      // From index 2, three steps up give 5, which is held at 3.
      i = i < 0 ? 0 : i > 3 ? 3 : i;
      if (i == d->sector_idx) return false;
      set_sector(ctx, d, static_cast<uint8_t>(i));
      return true;
    }
  }
  return false;
}

void record_key(cdp_map_rdr_data* d, uint16_t code) {
  // A sliding window: the oldest key falls out and the new one goes in last, so the sequence may
  // follow any number of other keys. Each key is recorded, whether or not the page also acts on
  // it.
  memmove(d->keys, d->keys + 1, sizeof d->keys - sizeof d->keys[0]);
  d->keys[KEY_HIST - 1] = code;
  uint16_t seq[KEY_HIST];
  if (access_seq(seq) && memcmp(seq, d->keys, sizeof seq) == 0) {
    d->test_unlocked = 1;
    d->test_st = 0;
    d->test_st_fault = 1;
  }
}

// A key that commands a value, or the inner knob's step of a selected item, is the page's; any
// other goes on to the display task (the inner knob with no item selected steps to the next page
// of the group).
void key(cdp_ctx* ctx, cdp_map_rdr_data* d) {
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  record_key(d, code);
  const bool tilt_ok = d->item_state[ITEM_TILT] == 3, brg_ok = d->item_state[ITEM_BEARING] == 3;
  bool taken = false;
  switch (code) {
    case KEY_N:
      if (tilt_ok && d->tilt_v > -15.0f) {
        d->tilt_v -= 0.25f;
        cmd_tilt(d);
        taken = true;
      }
      break;
    case KEY_S:
      if (tilt_ok && d->tilt_v < 15.0f) {
        d->tilt_v += 0.25f;
        cmd_tilt(d);
        taken = true;
      }
      break;
    case KEY_E:
      if (brg_ok && d->brg_v < 45.0f) {
        d->brg_v += 1.0f;
        cmd_bearing(d);
        taken = true;
      }
      break;
    case KEY_W:
      if (brg_ok && d->brg_v > -45.0f) {
        d->brg_v -= 1.0f;
        cmd_bearing(d);
        taken = true;
      }
      break;
    case KEY_INNER:
      if (step_item(ctx, d, cdp_fld_key_steps(ctx->msg))) {
        taken = true;
      } else if (d->item_sel == ITEM_BEARING) {
        cmd_bearing(d);
        taken = true;
      } else if (d->item_sel == ITEM_TILT) {
        cmd_tilt(d);
        taken = true;
      } else if (d->item_sel == ITEM_GAIN && d->item_state[ITEM_GAIN] == 3) {
        cmd_gain(d);   // commanded when the step changed it
        taken = true;
      }
      break;
    case KEY_RNG: {
      // Finds the first range not below the commanded one, then moves by the knob's steps. From
      // 40, one step up gives 48. A commanded 20 is not in the table, so the search stops at 24
      // and one step up gives 32. At either end nothing changes and the key is passed on.
      int32_t i = 0;
      while (i < RANGE_CNT - 1 && RANGES[i] < d->cmd[R_RANGE]) ++i;
      i += cdp_fld_key_steps(ctx->msg);
      if (i < 0) i = 0;
      if (i > RANGE_CNT - 1) i = RANGE_CNT - 1;
      if (RANGES[i] != d->cmd[R_RANGE]) {
        d->cmd[R_RANGE] = RANGES[i];
        iohub_dru_set_range(RANGES[i]);
        d->cmd_pend = 1;
        taken = true;
      }
      break;
    }
    default: break;
  }
  if (taken) ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// WEATHER and GROUND: at once while transmitting in the other mode or in the air; on the ground
// from any other mode only after the caution.
void xmit_mode(cdp_ctx* ctx, cdp_map_rdr_data* d, uint8_t target) {
  const uint8_t c = d->cmd[R_MODE];
  if (c == target) return;
  const bool other = target == MODE_WEATHER ? (c == MODE_GROUND || c == MODE_XMIT) : (c == MODE_XMIT || c == MODE_WEATHER);
  if (!other && on_ground_now()) {
    // Only the wish is remembered here; cmd keeps the old mode until the answer arrives, so the
    // next update selects the old mode's softkey again.
    d->pend_mode = target == MODE_WEATHER ? MODE_IDX_WEATHER : MODE_IDX_GROUND;
    d->caution_open = 1;
    cdp_open_msg_popup(ctx, CAUTION_KIND, CAUTION, CAUTION_TAG);
    return;
  }
  cmd_mode(d, target);
}

void answer(cdp_map_rdr_data* d, const cdp_msg* m) {
  // The range check guards the table index. Any other answer only closes the caution and leaves
  // the radar's mode alone.
  if (m->data[0] == ANSWER_YES && m->data[1] == CAUTION_TAG && d->pend_mode < MODES) {
    d->cmd[R_MODE] = MODE_CODE[d->pend_mode];
    iohub_dru_set_mode(d->cmd[R_MODE]);
    d->cmd_pend = 1;
    d->last_radial_time = 0;
  }
  d->caution_open = 0;
}

// Sends nothing itself: setting cmd_pend makes the next update's resend issue the zero gain if the
// radar reports another value.
void restore_gain(cdp_map_rdr_data* d) {
  d->gain_v = 0.0f;
  put_i16(d->cmd, R_GAIN, 0);
  d->cmd_pend = 1;
  d->full_redraw = 1;
}

void skey(cdp_ctx* ctx, cdp_map_rdr_data* d) {
  const uint8_t row = ctx->msg->data[SKEY_ROW_AT - 8];
  // The row's selection at this point is read as the wanted setting, so the toggles below store it
  // rather than invert their own flag.
  const bool on = is_sel(ctx, row);
  switch (row) {
    case ROW_HORIZON: cmd_profile(d, 0); break;
    case ROW_VERTICAL: cmd_profile(d, 1); break;
    case ROW_GAIN:
      if (on) d->item_sel = ITEM_GAIN; else restore_gain(d);
      break;
    case ROW_WATCH:
      d->watch = on ? 1 : 0;
      REG_write(TAG_WATCH, &d->watch, 1);
      break;
    case ROW_LINE:
      if (d->cmd[R_PROFILE] == 1) {
        d->tilt_line = on ? 1 : 0;
        if (on) d->item_sel = ITEM_TILT;
      } else {
        d->brg_line = on ? 1 : 0;
        if (on) d->item_sel = ITEM_BEARING;
        // With the line gone and the full sector shown, the bearing has no use left, so it is
        // centred. A partial sector keeps its bearing because that still places it.
        if (!on && d->cmd[R_SECTOR] == 4) {
          d->brg_v = 0.0f;
          cmd_bearing(d);
        }
      }
      break;
    case ROW_WX_ALRT:
      d->wx_alrt = on ? 1 : 0;
      REG_write(TAG_WX_ALRT, &d->wx_alrt, 1);
      break;
    case ROW_OFF: cmd_mode(d, MODE_OFF); break;
    case ROW_STANDBY: cmd_mode(d, MODE_STANDBY); break;
    case ROW_TEST: cmd_mode(d, MODE_TEST); break;
    case ROW_WEATHER: xmit_mode(ctx, d, MODE_WEATHER); break;
    case ROW_GROUND: xmit_mode(ctx, d, MODE_GROUND); break;
    case ROW_STAB_ON:
    case ROW_STAB_OFF: {
      const uint8_t v = row == ROW_STAB_ON ? 1 : 0;
      if (d->cmd[R_STAB] != v) {
        d->cmd[R_STAB] = v;
        iohub_dru_set_stab(v);
        d->cmd_pend = 1;
      }
      break;
    }
    default: return;   // MODE and BACK only switch the level
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void menu_choice(cdp_ctx* ctx, cdp_map_rdr_data* d) {
  uint16_t item;
  memcpy(&item, ctx->msg->data, 2);
  switch (item) {
    case 0:
    case 1:
      cmd_profile(d, static_cast<uint8_t>(item));
      // A menu choice selects the matching softkey itself, so both ways of making the setting
      // agree; gain, watch, line and alert below do the same.
      sel(ctx, item ? ROW_VERTICAL : ROW_HORIZON, 1);
      break;
    case 2:
      sel(ctx, ROW_GAIN, 1);
      d->item_sel = ITEM_GAIN;
      break;
    case 3:
      sel(ctx, ROW_GAIN, 0);
      restore_gain(d);
      break;
    case 4:
    case 5:
      d->watch = item == 4 ? 1 : 0;
      sel(ctx, ROW_WATCH, d->watch);
      REG_write(TAG_WATCH, &d->watch, 1);
      break;
    case 6:
    case 7:
      d->brg_line = item == 6 ? 1 : 0;
      if (d->brg_line) d->item_sel = ITEM_BEARING;
      sel(ctx, ROW_LINE, d->brg_line);
      break;
    case 8:
    case 9:
      d->tilt_line = item == 8 ? 1 : 0;
      if (d->tilt_line) d->item_sel = ITEM_TILT;
      sel(ctx, ROW_LINE, d->tilt_line);
      break;
    case 10:
    case 11:
      d->wx_alrt = item == 10 ? 1 : 0;
      sel(ctx, ROW_WX_ALRT, d->wx_alrt);
      REG_write(TAG_WX_ALRT, &d->wx_alrt, 1);
      break;
    default: break;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The sector list's entry commanded; a sector other than full clears the picture at the next
// sweep over the line, the full sector with no bearing line centres the bearing.
void set_sector(cdp_ctx* ctx, cdp_map_rdr_data* d, uint8_t idx) {
  d->sector_idx = idx;
  d->cmd[R_SECTOR] = SECTOR_CODE[idx];
  iohub_dru_set_sector(SECTOR_CODE[idx]);
  d->cmd_pend = 1;
  if (SECTOR_CODE[idx] != 4) d->clear_on_sweep = 1;
  if (SECTOR_CODE[idx] == 4 && !is_sel(ctx, ROW_LINE)) {
    d->brg_v = 0.0f;
    cmd_bearing(d);
  }
}

// The sector list's new index: within the list only.
void sector(cdp_ctx* ctx, cdp_map_rdr_data* d) {
  uint16_t idx;
  memcpy(&idx, ctx->msg->data, 2);
  // A bad index is reported and the message left unhandled, with the sector unchanged.
  if (idx >= 4) {
    UTL_rpt_err(SRC, __LINE__, 0, "sector index outside the list");
    return;
  }
  set_sector(ctx, d, static_cast<uint8_t>(idx));
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" void cdp_pg_map_wx_rdr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  const uint16_t op = ctx->msg->op;
  // Acknowledged before the page check, since this call needs no current page.
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cdp_map_rdr_data* d = data_of(ctx);
  // Without page data, as after a failed allocation in open, the remaining messages are ignored.
  if (!d) return;
  switch (op) {
    // Drawing is not done here: the request leads to an update, so the picture is always built
    // from reconciled state.
    case CDP_OP_DRAW: cdp_pg_rqst_updt(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_MENU_CHOICE: menu_choice(ctx, d); break;
    case OP_SKEY: skey(ctx, d); break;
    case OP_ANSWER:
      answer(d, ctx->msg);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case OP_SECTOR:
      // A list message counts only while the sector item is the selected one; otherwise it is left
      // unhandled.
      if (d->item_sel == ITEM_SECTOR) sector(ctx, d);
      break;
    default: break;
  }
}
