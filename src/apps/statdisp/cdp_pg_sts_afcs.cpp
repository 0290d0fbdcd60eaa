// The status box's autopilot annunciation row: the mode texts, AP and YD with their alerts
// after a disconnect or lost data, the coupling indicator and "CSC" (autopilot kind 0); the
// status-bit slots with the altitude flash (kind 1); and the navigation-source message (kind 2).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "iop_ap_intf.h"
#include "iop_sensor_select.h"
#include "nav_intf.h"
#include "reg_pvg.h"
#include "statdisp.h"
#include "sys_usr_ftr.h"

namespace {

// Builds the annunciation items that the page's draw step shows. On each update cdp_pg_sts_afcs
// fetches one record, keeps a copy in the page data and hands control to one of three builders,
// chosen by the autopilot kind. The builders fill text, colour, style and the shown flag, and
// compare new input with the states, bit word and times that the last update left in
// sts_page_data. cdp_pg_sts_afcs_init must therefore run before the first update. Ages are
// unsigned differences, so they survive a timer wrap.
enum : uint32_t {
  ROW_Y = 50,
  FTR_MSG = 91,
  TAG_NAV_SRC = 9126,
  // The top two bits of a style set the alignment that item_x applies: 0x1980 starts at its place,
  // 0x9980 is centred on it and 0x5980 ends at it.
  STYLE_MODE = 0x1980,
  STYLE_ACTV = 0x9980,
  STYLE_AP_LOST = 0x19E0,
  STYLE_VREF = 0x5980,
  STYLE_VREF_FIXED = 0x598C,
  STYLE_ALT_FLASH = 0x198F,
  STYLE_MSG = 0x918F,
  BIT_WORD_FD_ONLY = 0x80,
  BIT_VS = 0x100,
  BIT_ALT = 0x800,
};

// These five tables are indexed by codes straight from the record. Their lengths are repeated as
// literals in the set_mode calls and must change together with them.
const char* const LAT_ACTV[13] = {"", "ROL", "HDG", "GPS", "LOC", "VAPP", "GPS", "LOC", "BC", "VOR", "ROL", "GA", "TO"};
const char* const LAT_ARMED[8] = {"", "GPS", "LOC", "VAPP", "GPS", "LOC", "BC", "VOR"};
const char* const VERT_ACTV[13] = {"", "PIT", "VS", "FLC", "FLC", "ALT", "VPTH", "GS", "GA", "TO", "ALTS", "ALTV", "GP"};
const char* const VERT_ARM1[5] = {"", "ALT", "VPTH", "ALTS", "ALTV"};
const char* const VERT_ARM2[6] = {"", "GS/V", "GS", "VPTH", "GP", "GP/V"};

struct clr_state {
  uint8_t color, steady, visible;
};
// Colours index the page's RGB table: 5 green, 8 red, 9 magenta, 11 yellow, 15 white. draw_item
// blinks an item only when steady and visible are both 0, so {8, 0, 1} is drawn constantly and {8,
// 0, 0} follows the flash phase.
const clr_state CLR_STATES[13] = {{5, 1, 1},  {9, 1, 1},  {15, 1, 1}, {8, 0, 1}, {8, 0, 0},  {11, 0, 1}, {11, 0, 0},
                                  {5, 0, 1},  {5, 0, 0},  {9, 0, 1},  {9, 0, 0}, {15, 0, 1}, {15, 0, 0}};

struct ap_row {
  const char* text;
  uint8_t color, steady, visible;
};
const ap_row AP_STATES[8] = {{"", 12, 1, 1},    {"AP", 5, 1, 1},  {"AP", 8, 0, 1},   {"AP", 8, 0, 0},
                             {"AP", 11, 0, 1},  {"AP", 11, 0, 0}, {"CWS", 15, 1, 1}, {"CWS", 15, 1, 1}};
const ap_row YD_STATES[4] = {{"", 12, 1, 1}, {"YD", 5, 1, 1}, {"YD", 11, 0, 1}, {"YD", 11, 0, 0}};

// A row applies when the word under the mask equals the value, so a mask bit absent from the value
// must be clear. With 0x400 alone NAV is green; with 0x408 it is white.
struct bit_row {
  uint32_t mask, value;
  uint8_t slot;
  const char* text;
  uint8_t color;
};
// The order matters, because a later match overwrites an earlier one in the same slot: 0x10080
// matches both "FD" and "RDY", and slot 0 ends as "RDY".
const bit_row BIT_ROWS[] = {
    {0x80, 0x80, 0, "FD", 5},        {0x10000, 0x10000, 0, "RDY", 5}, {0x20000, 0x20000, 1, "CWS", 5},
    {0x8, 0x8, 1, "HDG", 5},         {0x408, 0x408, 2, "NAV", 15},    {0x408, 0x400, 2, "NAV", 5},
    {0x4008, 0x4008, 3, "APR", 15},  {0x4008, 0x4000, 3, "APR", 5},   {0x10, 0x10, 4, "REV", 5},
    {0x20002, 0x2, 4, "GPSS", 5},    {0x1000, 0x1000, 5, "FAIL", 11}, {0x20, 0x20, 6, "TRIM", 15},
    {0x900, 0x900, 7, "ALT", 15},    {0x900, 0x800, 7, "ALT", 5},     {0x2800, 0x2800, 8, "GS", 15},
    {0x2040, 0x2040, 8, "GS", 15},   {0x2840, 0x2000, 8, "GS", 5},    {0x100, 0x100, 8, "VS", 5},
};
const int16_t BIT_X[STS_BIT_SLOTS] = {7, 60, 113, 166, 219, 283, 347, 411, 464};

// The buffer starts at zero, so an item for which nothing is written reads as 0.
uint8_t ftr(uint32_t item) {
  uint8_t rec[4] = {};
  sys_usr_ftr_get(item, rec);
  return rec[0];
}

void set_text(sts_afcs_item& it, const char* s) {
  snprintf(it.text, sizeof it.text, "%s", s ? s : "");
}

void hide(sts_afcs_item& it) { it.shown = 0; }

void place(sts_afcs_item& it, int16_t x, int16_t y = ROW_Y) {
  it.x = x;
  it.y = y;
}

// A mode item from its table and colour state; a code beyond the table shows nothing.
void set_mode(sts_afcs_item& it, const char* const* tbl, uint32_t n, uint8_t code, uint8_t cstate, uint16_t style) {
  // The bound is tested before the table is touched, which lets the CSC item pass a null table
  // with a length of 0.
  set_text(it, code < n ? tbl[code] : "");
  const clr_state& c = CLR_STATES[cstate < 13 ? cstate : 0];
  it.color = c.color;
  it.steady = c.steady;
  it.visible = c.visible;
  // The colour index fits in the low four bits, so 0x1980 with green gives 0x1985.
  it.style = static_cast<uint16_t>(style | 0x80 | c.color);
  it.shown = 1;
}

void set_ap(sts_page_data* d) {
  const ap_row& r = AP_STATES[d->ap_state & 7];
  set_text(d->ap, r.text);
  d->ap.color = r.color;
  d->ap.steady = r.steady;
  d->ap.visible = r.visible;
  // State 3, which is also set when the data is lost, takes a fixed style instead of one built
  // from its colour.
  d->ap.style = d->ap_state == 3 ? uint16_t{STYLE_AP_LOST} : static_cast<uint16_t>(STYLE_MODE | 0x80 | r.color);
  d->ap.shown = 1;
  int16_t ofs = 0;
  const uint8_t side = iop_ap_intf_get_cpld_side();
  // Side 1 moves AP from 131 to 145, clear of the "<" drawn at 131. With ftr75 equal to 1 the
  // place is 159 instead, or 156 for the wider "CWS".
  if (side == 1) ofs = 14;
  if (d->ftr75 == 1) ofs = d->ap_state >= 6 ? 25 : 28;
  place(d->ap, static_cast<int16_t>(131 + ofs));
}

void set_yd(sts_page_data* d) {
  const ap_row& r = YD_STATES[d->yd_state & 3];
  set_text(d->yd, r.text);
  d->yd.color = r.color;
  d->yd.steady = r.steady;
  d->yd.visible = r.visible;
  d->yd.style = static_cast<uint16_t>(STYLE_MODE | 0x80 | r.color);
  d->yd.shown = 1;
}

}  // namespace

extern "C" {

void cdp_pg_sts_afcs_init(sts_page_data* d, uint32_t now) {
  sts_afcs_item* items[] = {&d->ap, &d->yd, &d->csc, &d->cpl, &d->lat_armed, &d->lat_actv,
                            &d->vert_actv, &d->vert_arm1, &d->vert_arm2, &d->vref, &d->msg};
  // Clearing comes first, since it would also wipe the positions that place() sets below.
  for (sts_afcs_item* it : items) memset(it, 0, sizeof *it);
  for (uint32_t i = 0; i < STS_BIT_SLOTS; ++i) {
    memset(&d->bits[i], 0, sizeof d->bits[i]);
    place(d->bits[i], BIT_X[i]);
  }
  place(d->lat_armed, 6);
  place(d->lat_actv, 94);
  place(d->ap, 131);
  place(d->cpl, 131);
  place(d->yd, 187);
  place(d->csc, 243);
  place(d->vref, 362);
  place(d->vert_actv, 247);
  place(d->vert_arm1, 376);
  place(d->vert_arm2, 439);
  place(d->msg, 248);
  d->ap_state = d->yd_state = 0;
  d->ap_alert = d->yd_alert = 0;
  d->ap_alert_at = d->yd_alert_at = 0;
  d->last_bits = 0;
  d->flash = 0;
  // The message timer starts 40 s in the past: no message.
  d->msg_start = now - STS_MSG_BACK_MS;
  // Makes the first message update only record its inputs, as there is nothing yet to compare them
  // with.
  d->msg_init = 0;
}

void cdp_pg_sts_afcs_fcs(sts_page_data* d, const uint8_t* rec, bool valid, uint32_t now) {
  sts_afcs_item* modes[] = {&d->lat_armed, &d->lat_actv, &d->vert_actv, &d->vert_arm1, &d->vert_arm2, &d->vref};
  if (valid) {
    const uint8_t ap = rec[4] & 7, yd = rec[5] & 3;
    // Must run before ap_state is overwritten, as it looks for a change from engaged (1 or 6) to
    // states 2 to 5. A valid record shows AP anyway; the alert keeps it up if the record then
    // turns invalid.
    if ((d->ap_state == 1 || d->ap_state == 6) && ap >= 2 && ap <= 5) {
      d->ap_alert = 1;
      d->ap_alert_at = now;
    }
    d->ap_state = ap;
    d->yd_state = yd;
    if (d->link) {
      const uint8_t side = iop_ap_intf_get_cpld_side();
      d->cpl.shown = side == 1 || side == 2;
      // ">" stands at 159, after "AP", and at 173 in states 6 and 7 to clear "CWS".
      d->cpl.x = static_cast<int16_t>(side == 2 ? 131 + 28 : 131);
      if (side == 2 && d->ap_state >= 6) d->cpl.x = static_cast<int16_t>(d->cpl.x + 14);
      set_text(d->cpl, side == 1 ? "<" : side == 2 ? ">" : "");
    }
    // set_mode supplies only the colour state here and blanks the text, so set_text has to follow
    // it.
    if (rec[31] && d->ftr75 == 1)
      set_mode(d->csc, nullptr, 0, 0, rec[32], STYLE_MODE), set_text(d->csc, "CSC");
    else
      hide(d->csc);
    // When these two bytes differ, the mode items and the reference keep what they last showed.
    if (rec[6] == rec[14]) {
      set_mode(d->lat_armed, LAT_ARMED, 8, rec[13], rec[30], STYLE_MODE);
      set_mode(d->lat_actv, LAT_ACTV, 13, rec[11], rec[12], STYLE_ACTV);
      set_mode(d->vert_actv, VERT_ACTV, 13, rec[7], rec[8], STYLE_ACTV);
      set_mode(d->vert_arm1, VERT_ARM1, 5, rec[9], rec[28], STYLE_MODE);
      set_mode(d->vert_arm2, VERT_ARM2, 6, rec[10], rec[29], STYLE_MODE);
      // The reference is in SI units: metres per second for codes 2 to 4, metres for altitudes, so
      // 1524 m reads "5000FT".
      float ref = 0;
      memcpy(&ref, rec + 20, sizeof ref);
      const uint8_t vm = rec[7];
      // Only VS, FLC, ALT, ALTS and ALTV show a reference; in other modes it is hidden.
      const bool coloured = vm == 2 || vm == 3 || vm == 4 || vm == 5 || vm == 10 || vm == 11;
      const clr_state& c = CLR_STATES[rec[8] < 13 ? rec[8] : 0];
      // Each reference to its nearest whole unit: 500 ft/min (2.54 m/s) reads "500FPM", a descent's
      // "-500FPM".
      if (vm == 2)
        snprintf(d->vref.text, sizeof d->vref.text, "%dFPM", static_cast<int>(std::lround(ref * 196.85f)));
      else if (vm == 3 || vm == 4)
        snprintf(d->vref.text, sizeof d->vref.text, "%dKT", static_cast<int>(ref * 1.9438445f + 0.5f));
      else
        snprintf(d->vref.text, sizeof d->vref.text, "%dFT", static_cast<int>(ref * 3.2808399f + 0.5f));
      d->vref.style = coloured ? static_cast<uint16_t>(STYLE_VREF | 0x80 | c.color) : uint16_t{STYLE_VREF_FIXED};
      d->vref.color = coloured ? c.color : 12;
      // Without ftr75 a reference in a non-steady state shows only for states 7 to 10, the green
      // and magenta ones.
      d->vref.shown = coloured && (d->ftr75 == 1 || c.steady || (rec[8] >= 7 && rec[8] <= 10));
    }
  } else {
    for (sts_afcs_item* it : modes) hide(*it);
    hide(d->csc);
    hide(d->cpl);
    // Moving to state 3 makes this branch run once per loss, so the alert time is not restarted by
    // later invalid records.
    if (d->ap_state == 1 || d->ap_state == 6) {
      d->ap_state = 3;
      d->ap_alert = 1;
      d->ap_alert_at = now;
    }
    if (d->yd_state >= 1 && d->yd_state <= 3 && !d->yd_alert) {
      d->yd_state = 3;
      d->yd_alert = 1;
      d->yd_alert_at = now;
    }
  }
  // Expiry is checked before the items are chosen, so with an invalid record AP disappears on the
  // first update at least 5,000 ms after the alert began.
  if (d->ap_alert && now - d->ap_alert_at >= STS_AFCS_ALERT_MS) d->ap_alert = 0;
  if (d->yd_alert && now - d->yd_alert_at >= STS_AFCS_ALERT_MS) d->yd_alert = 0;
  if (valid || d->ap_alert)
    set_ap(d);
  else
    hide(d->ap);
  if (valid || d->yd_alert)
    set_yd(d);
  else
    hide(d->yd);
}

void cdp_pg_sts_afcs_bits(sts_page_data* d, const uint8_t* rec, bool valid, uint32_t now) {
  for (sts_afcs_item& it : d->bits) {
    it.text[0] = 0;
    it.shown = 0;
  }
  // last_bits stays untouched here, so the next valid word is compared with the last valid one.
  if (!valid) return;
  uint32_t w = 0;
  memcpy(&w, rec + 4, sizeof w);
  // VS dropping out starts the 700 ms flash period; VS coming back ends it early.
  if ((d->last_bits & BIT_VS) && !(w & BIT_VS)) {
    d->flash = 1;
    d->flash_at = now;
  }
  if (w & BIT_VS) d->flash = 0;
  if (d->flash && now - d->flash_at >= STS_FLASH_MS) d->flash = 0;
  d->last_bits = w;
  // A word of exactly 0x80 leaves all slots empty, while 0x80 with other bits goes through the
  // table. last_bits is already stored, so the next comparison still works.
  if (w == BIT_WORD_FD_ONLY) return;
  for (const bit_row& r : BIT_ROWS) {
    if ((w & r.mask) != r.value) continue;
    sts_afcs_item& it = d->bits[r.slot];
    set_text(it, r.text);
    it.color = r.color;
    it.style = static_cast<uint16_t>(STYLE_MODE | 0x80 | r.color);
    it.steady = it.visible = it.shown = 1;
  }
  if (d->flash && (w & BIT_ALT) && !strcmp(d->bits[7].text, "ALT")) d->bits[7].style = STYLE_ALT_FLASH;
}

void cdp_pg_sts_afcs_msg(sts_page_data* d, uint32_t now) {
  uint8_t src = 0;
  REG_read(TAG_NAV_SRC, &src, 1);
  const uint8_t side = usr_get_side_sel();
  const bool hdg = nav_intf_is_actv_leg_hdg(0);
  if (d->msg_init) {
    // A message starts when the source changes while the side is 0, when the side changes from a
    // value below 3, or when the active leg becomes a heading leg and item 91 is exactly 1.
    const bool start = (src != d->nav_src && side == 0) || (side != d->side_sel && d->side_sel < 3) ||
                       (hdg && !d->hdg_leg && ftr(FTR_MSG) == 1);
    if (start) d->msg_start = now;
  }
  d->msg_init = 1;
  // The inputs are stored whether or not a message started, so each change is judged once.
  d->nav_src = src;
  d->side_sel = side;
  d->hdg_leg = hdg;
  const uint32_t age = now - d->msg_start;
  if (age >= STS_MSG_END_MS) {
    // Setting the start 40 s back on each idle update keeps the age from growing until it wraps to
    // a small number and brings the message back.
    d->msg_start = now - STS_MSG_BACK_MS;
    d->msg.shown = 0;
    d->msg_bytes[0] = d->msg_bytes[1] = 0;
    return;
  }
  // draw() reads this byte for the colour: yellow for the first 5 s, then white until 35 s.
  d->msg_bytes[0] = age < STS_MSG_QUIET_MS ? 0 : 2;
  d->msg_bytes[1] = 0;
  // The item's own text stays empty because draw() takes the wording from the text resources.
  set_text(d->msg, "");
  d->msg.style = STYLE_MSG;
  d->msg.color = 15;
  d->msg.shown = 1;
}

void cdp_pg_sts_afcs(sts_page_data* d, uint32_t now) {
  // The zeroed record means that bytes the read does not fill are stored as 0.
  uint8_t rec[STS_ANNUNC_SIZE] = {};
  const bool valid = IOP_get_afcs_annunc_data(rec);
  memcpy(d->annunc, rec, sizeof rec);
  d->annunc_valid = valid;
  d->ap_kind = iop_ap_intf_get_kind();
  // Skipping the call freezes the row as it stands, including the alert expiry.
  if (d->ap_kind == IOP_AP_KIND_A) {
    // While the coupled side is changing an invalid record is not taken as lost data.
    if (valid || iop_ap_intf_cpld_settled()) cdp_pg_sts_afcs_fcs(d, rec, valid, now);
  } else if (d->ap_kind == IOP_AP_KIND_B) {
    cdp_pg_sts_afcs_bits(d, rec, valid, now);
  } else if (ftr(FTR_MSG)) {
    // Any nonzero item 91 enables this path, which does not use the record.
    cdp_pg_sts_afcs_msg(d, now);
  }
}

}  // extern "C"
