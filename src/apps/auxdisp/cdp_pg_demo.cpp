// The DEMO SETUP PAGE window of demo mode: the simulator's settings in four sections (position
// and speeds, GPS, simulated failures, fuel and time), only the chosen section's fields shown; a
// new position goes to the position task and the airspaces are asked for anew.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_wpt.h"
#include "auxdisp.h"
#include "auxdisp_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_wpt.h"
#include "cdp_pg_wpt.h"
#include "demo_sttng.h"
#include "geo_posn.h"
#include "nav_intf.h"
#include "prx_intf.h"
#include "pvt_intf.h"
#include "utl.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  FLD_GROUP = 0,
  FLD_TRK_MODE = 1,
  FLD_HEADING = 2,
  FLD_AIR_SPD = 3,
  FLD_POSN = 4,
  FLD_WPT = 5,
  FLD_ALT = 6,
  FLD_VERT_SPD = 7,
  FLD_GPS_SOLN = 8,
  FLD_RCVR = 9,
  FLD_HPL_FD = 10,
  FLD_VPL_WAAS = 12,
  FLD_FAIL_GRP = 13,
  FLD_FAIL_ITEM = 14,
  FLD_FAIL_STATUS = 15,
  FLD_FUEL = 16,
  FLD_FUEL_FLOW = 17,
  FLD_PC_TIME = 18,
  FLD_DATE = 19,
  FLD_TIME = 20,
  SECTIONS = 4,
  TRK_MANUAL = 2,   // tag 2053 of the manual heading (list position 0)
  HDG_REF_TRUE = 1, // heading reference code of true headings
};
// The section of each field (field 0 belongs to all).
constexpr uint8_t SECTION_OF[AFD_DEMO_FLDS] = {255, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3};
const char* const SECTION_TXT[SECTIONS] = {"POS/VEL", "GPS", "SIMULATE FAILURE", "OTHER"};
const char* const LABELS[AFD_DEMO_FLDS] = {
    "GROUP",        "TRK MODE",      "HEADING",         "AIR SPEED",    "POSITION",    "WAYPOINT", "ALTITUDE",
    "VERT SPD",     "GPS SOLUTION",  "RECEIVER",        "HPL FD",       "HPL WAAS",    "VPL WAAS", "SIM FAIL GRP",
    "SIM FAIL ITEM", "SIM FAIL STATUS", "FUEL ONBOARD", "FUEL FLOW",    "PC DATE/TIME", "DATE",    "TIME",
};

// The simulated failure units by group; a unit's byte in tag 2116 is its group's first index
// plus its place.
constexpr uint8_t FAIL_GRPS = 5;
constexpr uint8_t FAIL_GRP_CNT[FAIL_GRPS] = {10, 6, 1, 1, 10};
constexpr uint8_t FAIL_GRP_FIRST[FAIL_GRPS] = {0, 10, 16, 17, 18};
const char* const FAIL_UNIT_TXT[] = {
    "PXO1", "PXO2", "COM1", "COM2", "NAV1", "NAV2", "GS1",   "GS2",   "GPS1",    "GPS2",        // group 0
    "VAH1", "VAH2", "PYB1", "PYB2", "KAZ1", "KAZ2",                                              // group 1
    "ENG",                                                                                        // group 2
    "MOQ",                                                                                        // group 3
    "ADF1", "ADF2", "DME1", "DME2", "RBN1", "RBN2", "DRU",   "WYK12", "TRFC ",   "CAS ALRTS",   // group 4
};
const char* const MONTH_TXT[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// The list texts of TRK MODE by list position (0 the manual heading) and of GPS SOLUTION.
const char* const TRK_MODE_TXT[3] = {"MANUAL", "HOLD TRK", "FOLLOW FPL"};
const char* const GPS_SOLN_TXT[4] = {"NO SOLN", "2D", "3D", "3D DIFF"};

// The stored values are in the simulator's units (metres, metres a second, litres, litres an
// hour, seconds); the window shows them in feet, knots, feet a minute and gallons.
constexpr double FT_PER_M = 3.280839895, KT_PER_MPS = 1.943844492, L_PER_GAL = 3.785411784;
constexpr double SEMI_PER_RAD = 2147483648.0 / M_PI, SECS_PER_DAY = 86400.0;

// The list position of a stored track mode.
uint8_t trk_mode_pos(uint8_t trk) { return trk == TRK_MANUAL ? 0 : trk == 0 ? 1 : 2; }

// A stored number shown with its unit; a value that is not a number shows nothing.
bool num_text(char* out, uint32_t size, double v, const char* fmt) {
  if (!std::isfinite(v)) return false;
  snprintf(out, size, fmt, std::lround(v));
  return true;
}

// The time of day of the stored seconds, as hours, minutes and seconds.
bool time_text(char* out, uint32_t size, double secs) {
  if (!std::isfinite(secs) || secs < 0) return false;
  const long t = static_cast<long>(std::fmod(secs, SECS_PER_DAY));
  snprintf(out, size, "%02ld:%02ld:%02ld", t / 3600, t / 60 % 60, t % 60);
  return true;
}

// A step of a list of n positions, wrapping round.
uint8_t wrap_step(uint32_t at, int32_t steps, uint32_t n) {
  return static_cast<uint8_t>(((static_cast<int32_t>(at % n) + steps % static_cast<int32_t>(n)) + static_cast<int32_t>(n)) % n);
}

afd_demo_data* g_data = nullptr;
// The waypoint of the last window, offered again at the next open.
uint32_t g_last_wpt = AFD_WPT_NONE;

// WAYPOINT SELECTION over the window, its choice written into the window's waypoint; the
// popup then tells the window (op 0x802C).
void choose_wpt(cdp_ctx* ctx, afd_demo_data* d, int16_t y) {
  cdp_fld_wpt_sel_rqst m;
  memset(&m, 0, sizeof m);
  m.op = CDP_WPT_EV_SEL_RQST;
  m.x = static_cast<int16_t>(150 + (ctx->cur ? ctx->cur->x : 0));
  m.y = static_cast<int16_t>(y + (ctx->cur ? ctx->cur->y : 0));
  m.recent = 1;
  m.cls = ADB_CLS_ALL;
  m.state = &d->wpt;
  m.opener = cdp_main_page_ref(ctx->cur);
  cdp_main_send_msg_first(ctx, &m, sizeof m);
  cdp_main_goto_page(ctx, 0, afd_row_hndlr(AFD_ROW_WPT_SEL), 0);
}

// The row of a field as drawn: the fields shown before it, 20 pixels apart from y 28.
int16_t fld_y(const afd_demo_data* d, uint32_t fld) {
  int16_t y = 28;
  for (uint32_t f = 0; f < fld && f < AFD_DEMO_FLDS; ++f)
    if (d->fld[f] != AFD_FLD_HIDDEN) y = static_cast<int16_t>(y + 20);
  return y;
}

void draw(cdp_ctx* ctx, afd_demo_data* d) {
  afd_draw_frame(ctx, "DEMO SETUP PAGE");
  int16_t y = 28;
  for (uint32_t f = 0; f < AFD_DEMO_FLDS; ++f) {
    if (d->fld[f] == AFD_FLD_HIDDEN) continue;
    const uint16_t clr = d->fld[f] == AFD_FLD_ON ? afd_clr(AFD_CLR_TEXT) : afd_clr(AFD_CLR_FRAME);
    afd_text(ctx, LABELS[f], 8, y, d->crsr == f ? afd_clr(AFD_CLR_TITLE) : clr, AFD_CAP_TEXT);
    char v[24];
    if (afd_demo_value_text(d, static_cast<uint8_t>(f), v, sizeof v)) afd_text(ctx, v, 150, y, clr, AFD_CAP_TEXT);
    y = static_cast<int16_t>(y + 20);
  }
  afd_text(ctx, "Press the FMS CRSR knob to return to base page", 8, AFD_WND_H - 20, afd_clr(AFD_CLR_FRAME),
           AFD_CAP_TEXT);
}

// The inner knob on the selected field: the list fields step and are stored at once; the
// failure item only chooses the unit whose status is shown.
void knob(cdp_ctx* ctx, afd_demo_data* d, int8_t steps) {
  switch (d->crsr) {
    case FLD_GROUP: afd_demo_set_section(ctx, wrap_step(d->section, steps, SECTIONS)); break;
    case FLD_TRK_MODE: {
      afd_demo_store(ctx, FLD_TRK_MODE, wrap_step(trk_mode_pos(demo_get_2053()), steps, 3));
      break;
    }
    case FLD_HEADING: {
      const double h = std::fmod(std::lround(d->hdg_deg) + steps + 3600.0, 360.0);
      afd_demo_store(ctx, FLD_HEADING, h > 0 ? h : 360.0);
      break;
    }
    case FLD_WPT: choose_wpt(ctx, d, fld_y(d, FLD_WPT)); break;
    case FLD_RCVR: afd_demo_store(ctx, FLD_RCVR, demo_get_2104() ? 0 : 1); break;
    case FLD_FAIL_GRP: afd_demo_store(ctx, FLD_FAIL_GRP, wrap_step(d->fail_grp, steps, FAIL_GRPS)); break;
    case FLD_FAIL_ITEM:
      afd_demo_sel_fail_unit(d, d->fail_grp, wrap_step(d->fail_place, steps, FAIL_GRP_CNT[d->fail_grp]));
      break;
    case FLD_FAIL_STATUS: afd_demo_store(ctx, FLD_FAIL_STATUS, d->fail_state ? 0 : 1); break;
    case FLD_PC_TIME: afd_demo_store(ctx, FLD_PC_TIME, demo_get_2114() ? 0 : 1); break;
    default: break;
  }
}

void key(cdp_ctx* ctx, afd_demo_data* d) {
  cdp_msg* m = ctx->msg;
  const uint16_t code = utl_get_le16(m->data + (CDP_MSG_KEY_CODE - 8));
  const int8_t steps = static_cast<int8_t>(m->data[0]);
  switch (code) {
    case AFD_KEY_FMS_INNER:
      knob(ctx, d, steps);
      break;
    case AFD_KEY_FMS_OUTER: {
      // One usable field on for each step of the knob.
      int32_t c = d->crsr;
      const int32_t dir = steps < 0 ? -1 : 1;
      for (int32_t n = steps < 0 ? -steps : steps; n > 0; --n)
        for (uint32_t tries = 0; tries < AFD_DEMO_FLDS; ++tries) {
          c = (c + dir + AFD_DEMO_FLDS) % AFD_DEMO_FLDS;
          if (d->fld[c] == AFD_FLD_ON) break;
        }
      d->crsr = static_cast<uint8_t>(c);
      break;
    }
    case AFD_KEY_MENU:
    case AFD_KEY_FMS_PRESS:
      afd_pop_wnd(ctx);
      if (code == AFD_KEY_MENU) utl_put_le16(m->data + (CDP_MSG_KEY_CODE - 8), 0xFFFF);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return;
    case AFD_KEY_CLR:
      afd_pop_wnd(ctx);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return;
    default:
      return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

afd_demo_data* afd_pg_demo_data(void) { return g_data; }

void afd_demo_fld_states(afd_demo_data* d) {
  if (!d) return;
  const uint8_t trk = demo_get_2053();
  const bool pc_time = demo_get_2114() != 0;
  for (uint32_t f = 0; f < AFD_DEMO_FLDS; ++f) {
    const uint8_t sec = SECTION_OF[f];
    d->fld[f] = sec == 255 || sec == d->section ? AFD_FLD_ON : AFD_FLD_HIDDEN;
  }
  if (d->section == 0 && trk != TRK_MANUAL) d->fld[FLD_HEADING] = AFD_FLD_DISABLED;
  if (d->section == 3 && pc_time) d->fld[FLD_DATE] = d->fld[FLD_TIME] = AFD_FLD_DISABLED;
  if (d->crsr >= AFD_DEMO_FLDS || d->fld[d->crsr] != AFD_FLD_ON) d->crsr = FLD_GROUP;
}

void afd_demo_sel_fail_unit(afd_demo_data* d, uint8_t grp, uint8_t place) {
  if (!d) return;
  d->fail_grp = grp < FAIL_GRPS ? grp : 0;
  d->fail_place = place < FAIL_GRP_CNT[d->fail_grp] ? place : 0;
  d->fail_unit = static_cast<uint8_t>(FAIL_GRP_FIRST[d->fail_grp] + d->fail_place);
  uint8_t flags[DEMO_FAIL_FLAGS];
  demo_get_2116(flags);
  d->fail_state = flags[d->fail_unit];
}

bool afd_demo_value_text(const afd_demo_data* d, uint8_t fld, char* out, uint32_t size) {
  if (!d || !out || size == 0) return false;
  switch (fld) {
    case FLD_GROUP: snprintf(out, size, "%s", SECTION_TXT[d->section % SECTIONS]); return true;
    case FLD_TRK_MODE: snprintf(out, size, "%s", TRK_MODE_TXT[trk_mode_pos(demo_get_2053())]); return true;
    case FLD_AIR_SPD: return num_text(out, size, demo_get_2054() * KT_PER_MPS, "%ldKT");
    case FLD_ALT: return num_text(out, size, demo_get_2048() * FT_PER_M, "%ldFT");
    case FLD_VERT_SPD: return num_text(out, size, demo_get_2055() * FT_PER_M * 60.0, "%ldFPM");
    case FLD_GPS_SOLN: {
      const uint8_t g = demo_get_2049();
      if (g < sizeof GPS_SOLN_TXT / sizeof *GPS_SOLN_TXT)
        snprintf(out, size, "%s", GPS_SOLN_TXT[g]);
      else
        snprintf(out, size, "%u", g);
      return true;
    }
    case FLD_RCVR: snprintf(out, size, "%s", demo_get_2104() ? "WAAS" : "NON-WAAS"); return true;
    case FLD_FUEL: return num_text(out, size, demo_get_2058() / L_PER_GAL, "%ldGL");
    case FLD_FUEL_FLOW: return num_text(out, size, demo_get_2059() / L_PER_GAL, "%ldGPH");
    case FLD_TIME: return time_text(out, size, demo_get_2052());
    case FLD_POSN: {
      // Both lines of the degrees-and-minutes form on one row.
      double posn[2];
      demo_get_2051(posn);
      if (!(std::fabs(posn[0]) <= M_PI / 2 && std::fabs(posn[1]) <= M_PI)) return false;
      const int32_t semi[2] = {static_cast<int32_t>(std::lround(posn[0] * SEMI_PER_RAD)),
                               static_cast<int32_t>(std::max(-2147483648.0, std::min(2147483647.0, std::round(posn[1] * SEMI_PER_RAD))))};
      char lat[GEO_LINE_MAX] = {}, lon[GEO_LINE_MAX] = {};
      geo_posn_frmt_txt(lat, lon, semi, GEO_FRMT_DM);
      snprintf(out, size, "%s %s", lat, lon);
      return true;
    }
    case FLD_HEADING: snprintf(out, size, "%03d\xB0", static_cast<int>(std::lround(d->hdg_deg))); return true;
    case FLD_HPL_FD:
    case FLD_HPL_FD + 1:
    case FLD_VPL_WAAS: {
      // The protection levels in metres.
      float lvl[4];
      demo_get_2112(lvl);
      const float v = lvl[fld - FLD_HPL_FD];
      if (!std::isfinite(v)) return false;
      snprintf(out, size, "%.1fm", static_cast<double>(v));
      return true;
    }
    case FLD_FAIL_GRP: snprintf(out, size, "%u", d->fail_grp); return true;
    case FLD_FAIL_ITEM: snprintf(out, size, "%s", d->fail_unit < sizeof FAIL_UNIT_TXT / sizeof *FAIL_UNIT_TXT ? FAIL_UNIT_TXT[d->fail_unit] : ""); return true;
    // A unit's byte is 1 while it works, as the host's failure dialog and every reader take it.
    case FLD_FAIL_STATUS: snprintf(out, size, "%s", d->fail_state ? "NORMAL" : "FAILED"); return true;
    case FLD_PC_TIME: snprintf(out, size, "%s", demo_get_2114() ? "ON" : "OFF"); return true;
    case FLD_WPT: {
      if (d->wpt == AFD_WPT_NONE) {
        snprintf(out, size, "%s", "______");
        return true;
      }
      char id[16] = {};
      adb_wpt_get_db_ident(d->wpt, id);
      snprintf(out, size, "%.6s", id);
      return true;
    }
    case FLD_DATE: {
      uint8_t dt[4];
      demo_get_2113(dt);
      const int year = dt[2] | dt[3] << 8;
      if (dt[0] < 1 || dt[0] > 12 || dt[1] < 1 || dt[1] > 31) return false;
      snprintf(out, size, "%d-%s-%d", dt[1], MONTH_TXT[dt[0] - 1], year);
      return true;
    }
    default: return false;
  }
}

void afd_demo_set_section(cdp_ctx* ctx, uint8_t section) {
  afd_demo_data* d = g_data;
  if (!d || section >= SECTIONS) return;
  d->section = section;
  afd_demo_fld_states(d);
  if (ctx->cur) cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
}

void afd_demo_set_posn(double lat, double lon) {
  if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > M_PI / 2 || std::fabs(lon) > M_PI) return;
  const double posn[2] = {lat, lon};
  pvt_intf_set_posn(posn);
  prx_intf_rqst_sua_updt(1);
  demo_set_2051(posn);
}

namespace {

// The store adds its variation to a true heading to give the one shown, and takes it away from
// a heading shown to store the true one: the heading reference's correction, east positive, is
// what a true heading loses to become magnetic, so the store is given its negative.
float store_variation(uint8_t ref) { return -NAV_corr(ref); }

// A heading in degrees of the heading reference, stored in radians as a true heading.
void store_heading(double deg) {
  const uint8_t ref = NAV_hdg_ref();
  demo_set_2050(ref == HDG_REF_TRUE ? 0 : 1, static_cast<float>(deg * M_PI / 180.0), store_variation(ref));
}

// The stored true heading in degrees of the heading reference; 360 for a stored value of 0 or
// less.
float shown_heading() {
  const uint8_t ref = NAV_hdg_ref();
  const float rad = demo_get_2050(ref == HDG_REF_TRUE ? 0 : 1, store_variation(ref));
  if (!(rad > 0)) return 360.0f;
  const float deg = std::fmod(rad * static_cast<float>(180.0 / M_PI), 360.0f);
  return deg > 0 ? deg : 360.0f;
}

// The position of a waypoint as a new position; nothing for no waypoint or one without a position.
bool store_wpt_posn(uint32_t wpt) {
  if (wpt == AFD_WPT_NONE) return false;
  double posn[2];
  adb_wpt_get_posn(0, wpt, posn);
  if (!(std::fabs(posn[0]) <= M_PI / 2 && std::fabs(posn[1]) <= M_PI)) return false;
  afd_demo_set_posn(posn[0], posn[1]);
  return true;
}

}  // namespace

bool afd_demo_store(cdp_ctx* ctx, uint8_t fld, double v) {
  if (!std::isfinite(v)) return false;
  const float f = static_cast<float>(v);
  const uint8_t b = static_cast<uint8_t>(v);
  switch (fld) {
    case 1:
      // The manual track mode takes the heading shown.
      if (b == 0 && g_data) store_heading(g_data->hdg_deg);
      demo_set_2053(b == 1 ? 0 : b == 2 ? 1 : static_cast<int32_t>(TRK_MANUAL));
      break;
    case 2:
      store_heading(v);
      if (g_data) g_data->hdg_deg = shown_heading();
      break;
    case 3: demo_set_2054(f); break;
    case 5: return store_wpt_posn(static_cast<uint32_t>(v));
    case 10:
    case 11:
    case 12: {
      float lvl[4];
      demo_get_2112(lvl);
      lvl[fld - 10] = f;
      demo_set_2112(lvl);
      break;
    }
    case 19: {
      if (v < 0 || v > 4294967295.0) return false;
      const date_type dt = utl_secs_to_date(static_cast<uint32_t>(v));
      uint8_t rec[4] = {dt.month, dt.day, static_cast<uint8_t>(dt.year), static_cast<uint8_t>(dt.year >> 8)};
      demo_set_2113(rec);
      break;
    }
    case 6: demo_set_2048(f); break;
    case 7: demo_set_2055(f); break;
    case 8: demo_set_2049(b); break;
    case 9: demo_set_2104(b); break;
    case 13:
      if (b >= FAIL_GRPS) return false;
      demo_set_2115(b);
      // The unit list of the new group, its first unit chosen.
      afd_demo_sel_fail_unit(g_data, b, 0);
      break;
    case 15: {
      uint8_t flags[DEMO_FAIL_FLAGS];
      demo_get_2116(flags);
      const uint8_t unit = g_data ? g_data->fail_unit : 0;
      if (unit >= DEMO_FAIL_FLAGS) return false;
      flags[unit] = b ? 1 : 0;
      demo_set_2116(flags);
      if (g_data) g_data->fail_state = flags[unit];
      break;
    }
    case 16: demo_set_2058(f); break;
    case 17: demo_set_2059(f); break;
    case 18: demo_set_2114(b ? 1 : 0); break;
    case 20: demo_set_2052(v); break;
    default: return false;
  }
  if (g_data) afd_demo_fld_states(g_data);
  if ((fld == 1 || fld == 18) && ctx && ctx->cur) cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
  return true;
}

void afd_demo_set_pc_time(cdp_ctx*, uint8_t on) {
  demo_set_2114(on ? 1 : 0);
  afd_demo_fld_states(g_data);
}

void afd_pg_demo_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  const cdp_msg* m = ctx->msg;
  afd_demo_data* d = g_data;
  switch (m->op) {
    case CDP_OP_OPEN:
      g_data = d = static_cast<afd_demo_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(afd_demo_data), AFD_DEMO_FLDS));
      memset(d, 0, sizeof *d);
      cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, AFD_WND_W, AFD_WND_H, CDP_WND_SCREEN_BM);
      p->fld_sel = CDP_FLD_NONE;
      d->hdg_deg = shown_heading();
      d->wpt = g_last_wpt;
      afd_demo_sel_fail_unit(d, demo_get_2115(), 0);
      afd_demo_fld_states(d);
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_DRAW:
      if (p) cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE:
      if (!p || !d) break;
      afd_demo_sel_fail_unit(d, d->fail_grp, d->fail_place);
      afd_demo_fld_states(d);
      cdp_cnvs_utl_sel_page(ctx, p);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      if (p && d) key(ctx, d);
      break;
    case CDP_OP_INIT_CALL:
      // Each start of the application offers no waypoint at first.
      g_last_wpt = AFD_WPT_NONE;
      break;
    case CDP_OP_WPT_DONE:
      // The waypoint chosen: its position becomes the new position.
      if (!p || !d) break;
      afd_demo_store(ctx, FLD_WPT, d->wpt);
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_CLOSE:
      if (d) g_last_wpt = d->wpt;
      g_data = nullptr;
      break;
    default:
      break;
  }
}

}  // extern "C"
