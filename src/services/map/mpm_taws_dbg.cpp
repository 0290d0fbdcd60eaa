// The terrain-awareness debug table: two columns of the terrain-awareness task's values (flight
// phase, flags, altitudes, alert state and type, clearance heights, departure and destination),
// drawn last over large views while the view's debug switch is on.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_wpt.h"
#include "map_svc_rgn.h"
#include "mpm_layers.h"
#include "mpm_ovl.h"
#include "mpm_sty.h"
#include "mth.h"
#include "prx_taws_intf.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
#include "sys_usr.h"

namespace {

// COL2_X and COL2_X_SMALL are offsets of column 2 from the view's left edge. With the 10 pixel
// margin and backing widths of 310 and 290, either one leaves 10 pixels between the columns.
enum : uint32_t { ROLE = 5, NONE_ID = 0x3FFFF, COL2_X_SMALL = 310, COL2_X = 330 };
constexpr float FT = 3.2808f;
// Lies just below the 1e25 that locals in this file start with, so a value that was never filled
// in fails valid().
constexpr float NONE = 9.9e24f;
const char* const PHASE[6] = {"DEPARTURE", "ENROUTE", "TERMINAL", "APPROACH", "MISSED APPROACH", "INVALID"};
const char* const STATE[9] = {"INVALID", "_____", "INHIBITED", "CAUTION", "WARNING", "NOT AVAILABLE", "FAILURE", "TESTING",
                              "UNR FAILURE"};
// Index 13 also stands in for out-of-range types. Types 4 to 11 are the ones that can show a
// distance and time.
const char* const TYPE[14] = {"_____",       "NCR CAUTION", "EDR CAUTION", "PDA CAUTION", "IOI CAUTION",
                              "ROC CAUTION", "ITI CAUTION", "RTC CAUTION", "IOI WARNING", "ROC WARNING",
                              "ITI WARNING", "RTC WARNING", "EDR WARNING", "INVALID"};
const char BLANK[] = "_____";

// Indexed by a view's position in mpm_view_tbl_g.views. Starts at zero, so the table stays off
// until mpm_taws_dbg_set turns it on.
uint8_t g_dbg_on[MPM_VIEWS];

const char* yes_no(uint8_t b) { return b ? "TRUE" : "F"; }
bool valid(float f) { return std::isfinite(f) && std::fabs(f) < NONE; }

// Formats metres as feet and metres, or as BLANK when the value is invalid or not above min_excl:
// 100 m gives "328 FT (100 MT)". A bound of -1e30f lets every valid value through, negative ones
// included.
void ft_m(char* out, size_t n, float m, float min_excl) {
  if (!valid(m) || m <= min_excl) {
    snprintf(out, n, "%s", BLANK);
    return;
  }
  snprintf(out, n, "%-.0f FT (%-.0f MT)", static_cast<double>(m * FT), static_cast<double>(m));
}

// Both "no identifier" values skip the lookup and leave the zeroed buffer, so the row shows an
// empty value. Longer names are cut to six characters.
void ident(char* out, size_t n, uint32_t id) {
  char t[16] = {};
  if (id != NONE_ID && id != 0xFFFFFFFFu) adb_wpt_get_db_ident(id, t);
  t[6] = 0;
  snprintf(out, n, "%s", t);
}

}  // namespace

extern "C" {

// The pointer is range-checked first because its distance from the table start becomes the array
// index; a view outside the table is ignored.
void mpm_taws_dbg_set(const mpm_view* v, uint8_t on) {
  if (v >= mpm_view_tbl_g.views && v < mpm_view_tbl_g.views + MPM_VIEWS) g_dbg_on[v - mpm_view_tbl_g.views] = on;
}

bool mpm_taws_dbg_shown(const mpm_view* v) {
  if (!v || v < mpm_view_tbl_g.views || v >= mpm_view_tbl_g.views + MPM_VIEWS) return false;
  return v->dsp_w > 8 * mpm_lyt(3) && v->dsp_h > 472 && !v->trfc_page && !v->lightning_page &&
         g_dbg_on[v - mpm_view_tbl_g.views];
}

// Fills name and value pairs and returns how many were written, at most max. The full table has 32
// rows, 16 per column, and the drawing code finds the column break by counting rules, so their
// number and order matter.
uint32_t mpm_taws_dbg_rows(char rows[][2][48], uint32_t max) {
  uint32_t n = 0;
  auto row = [&](const char* name, const char* value) {
    // Rows beyond max are dropped silently, so n never passes the caller's array.
    if (n >= max) return;
    snprintf(rows[n][0], 48, "%s", name);
    snprintf(rows[n][1], 48, "%s", value);
    ++n;
  };
  // A name of "-" is the marker that mpm_taws_draw_dbg turns into a dashed line.
  auto rule = [&]() { row("-", ""); };
  char t[48];
  // Column 1.
  rule();
  const uint8_t phase = prx_taws_intf_get_byte302();
  row("TAWS FLIGHT PHASE", PHASE[phase < 6 ? phase : 5]);
  row("ON GROUND", yes_no(prx_taws_intf_get_byte276()));
  row("WITHIN ILS", yes_no(prx_taws_intf_get_byte306()));
  row("WITHIN LANDING ZONE", yes_no(prx_taws_intf_get_byte307()));
  rule();
  // Altitude may be slightly negative: anything above -100 m is shown, the rest reads INVALID. The
  // heights below use a bound of 1 m and go blank instead.
  const float alt = prx_taws_intf_get_f32_280();
  if (!valid(alt) || alt <= -100.0f) snprintf(t, sizeof t, "INVALID");
  else ft_m(t, sizeof t, alt, -1e30f);
  row("ALTITUDE", t);
  ft_m(t, sizeof t, prx_taws_intf_get_f32_264(), 1.0f);
  row("HEIGHT ABOVE TERRAIN", t);
  float gs = 0.0f;
  // Zero speed is refused as well, because gs later divides the alert distance.
  const bool gs_ok = pvt_intf_get_gs(&gs) && valid(gs) && gs > 0.0f;
  float vs = 1e25f, vs2 = 1e25f;
  const bool vs_ok = pvt_intf_get_vert_spd(&vs, &vs2) && valid(vs);
  if (gs_ok && vs_ok && valid(gs))
    snprintf(t, sizeof t, "%-.0f KT / %-.0f FPM", static_cast<double>(gs * 1.9438f), static_cast<double>(vs * 196.85f));
  else
    snprintf(t, sizeof t, "%s / %s", BLANK, BLANK);
  row("VELOCITY / VS", t);
  rule();
  uint8_t type = 0;
  float dist = 1e25f;
  const uint8_t st = prx_taws_intf_get_alrt(&type, &dist);
  row("TAWS STATUS", STATE[st < 9 ? st : 0]);
  row("ALERT TYPE", TYPE[type < 14 ? type : 13]);
  // The upper limit is 100 NM in metres. A distance of exactly 0 passes here but is still blanked
  // by the next test.
  const bool d_ok = type >= 4 && type <= 11 && valid(dist) && dist >= 0.0f && dist <= 185198.904f;
  if (d_ok && gs_ok && dist > 0.0f) {
    // Metres over metres per second: 9260 m at 50 m/s gives "5.0 NM / 185 SECS".
    const int32_t secs = static_cast<int32_t>(dist / gs);
    snprintf(t, sizeof t, "%-.1f NM / %-d SECS", static_cast<double>(dist * 0.00053996f), secs < 0 ? 0 : static_cast<int>(secs));
  } else {
    snprintf(t, sizeof t, "%s / %s", BLANK, BLANK);
  }
  row("ALERT DISTANCE / TIME", t);
  ft_m(t, sizeof t, prx_taws_intf_get_f32_296(), -1e30f);
  row("RTC - PRESENT POS", t);
  ft_m(t, sizeof t, prx_taws_intf_get_f32_268(), -1e30f);
  row("RTC - LOOK AHEAD", t);
  rule();
  // Column 2.
  rule();
  row("EMC TEST FLAG", yes_no(prx_taws_get_byte28()));
  row("MAIN LOOP", yes_no(prx_taws_get_byte273()));
  // Two empty rows bring this block to four, like the first block of column 1, so the rules of
  // both columns line up.
  row("", "");
  row("", "");
  rule();
  ident(t, sizeof t, prx_taws_intf_get_u32_16());
  row("DEPARTURE AIRPORT", t);
  const float dep_d = prx_taws_intf_get_f32_20();
  if (!valid(dep_d) || dep_d <= 1.0f) snprintf(t, sizeof t, "%s", BLANK);
  else snprintf(t, sizeof t, "%-.1f NM (%-.0f MT)", static_cast<double>(dep_d * 0.00053996f), static_cast<double>(dep_d));
  row("DEPARTURE DISTANCE", t);
  ft_m(t, sizeof t, prx_taws_intf_get_f32_256(), 1.0f);
  row("DEPARTURE HEIGHT", t);
  rule();
  ident(t, sizeof t, prx_taws_intf_get_u32_8());
  row("DESTINATION AIRPORT", t);
  ident(t, sizeof t, prx_taws_intf_get_u32_12());
  row("DESTINATION RUNWAY", t);
  const float dh = prx_taws_intf_get_f32_260(), dd = prx_taws_intf_get_f32_24();
  ft_m(t, sizeof t, dh, 1.0f);
  row("DESTINATION HEIGHT", t);
  if (!valid(dd) || dd <= 1.0f) snprintf(t, sizeof t, "%s", BLANK);
  else snprintf(t, sizeof t, "%-.1f NM (%-.0f MT)", static_cast<double>(dd * 0.00053996f), static_cast<double>(dd));
  row("DESTINATION DISTANCE", t);
  // The angle is shown only in phase 3, APPROACH, as the arctangent of height over distance: 300 m
  // at 5724 m is about 3 degrees.
  if (valid(dh) && valid(dd) && dh >= 1.0f && dd >= 1.0f && phase == 3)
    snprintf(t, sizeof t, "%-.2f DEGREES", static_cast<double>(mth_atan2_s(dh, dd) * 57.295779513082195));
  else
    snprintf(t, sizeof t, "%s", BLANK);
  row("PDA ANGLE", t);
  rule();
  return n;
}

void mpm_taws_draw_dbg(mpm_view* v, GFX_ctx* c) {
  if (!v || !c || !mpm_taws_dbg_shown(v)) return;
  char rows[40][2][48];
  const uint32_t n = mpm_taws_dbg_rows(rows, 40);
  const bool size0 = SYS_get_dspl_size() == 0;
  // The first baseline lies 18 line heights above the view's bottom (18 * 11 = 198, 18 * 9 = 162).
  // A column uses 16 of them.
  const int32_t h = size0 ? 11 : 9, y0 = v->dsp_y + v->dsp_h - (size0 ? 198 : 162);
  const int32_t col2 = size0 ? COL2_X : COL2_X_SMALL;
  const int32_t vx = size0 ? 170 : 156, rule_w = size0 ? 310 : 290;
  int32_t x = v->dsp_x + 10, y = y0;
  // Counts rules over both columns. The fifth is the first row of column 2 and is itself drawn at
  // the new position, so adding or removing a rule in column 1 moves the break.
  uint32_t rules = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (strcmp(rows[i][0], "-") == 0) {
      // The fourth rule closes column 1: column 2 starts again from the top.
      if (++rules == 5) x = v->dsp_x + col2, y = y0;
      // The backing runs from h - 2 above the baseline to 2 below it, so consecutive rows meet
      // without a gap or overlap.
      mpm_ovl_fill_rect(c, x, y - h + 2, rule_w, h, 0);
      char line[59];
      memset(line, '-', 58);
      line[58] = 0;
      mpm_ovl_text(c, ROLE, line, x, y, 11, 0);
    } else {
      char name[64], value[64];
      snprintf(name, sizeof name, " %-30.47s", rows[i][0]);
      snprintf(value, sizeof value, ": %-20.47s", rows[i][1]);
      mpm_ovl_fill_rect(c, x, y - h + 2, rule_w, h, 0);
      mpm_ovl_text(c, ROLE, name, x, y, 11, 0);
      // Drawn at a fixed offset instead of appended to the name, so the colons line up whatever
      // the width of the name.
      mpm_ovl_text(c, ROLE, value, x + vx, y, 11, 0);
    }
    y += h;
  }
}

}  // extern "C"
