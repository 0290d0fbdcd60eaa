// The plain rebuild of the rows I/O process C publishes for this display (iohub_c_bench's floor):
// one function per record, each making the reads its transmit callback makes and laying out the
// same bytes, with no packet store, no table and no handler dispatch in between.
#include "iohub_c_bench_rows.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "cdp_freq_intf.h"
#include "hwm_pvg.h"
#include "hwm_usr.h"
#include "iohub_c.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_dru.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_adf_dme_intf.h"
#include "iop_air_intf.h"
#include "iop_ap_intf.h"
#include "iop_eis_intf.h"
#include "iop_hux_intf.h"
#include "iop_nav_gs_src.h"
#include "iop_nav_intf.h"
#include "iop_sensor_select.h"
#include "iop_unit_cnfg_intf.h"
#include "iop_utl.h"
#include "iop_vlc_nav_data.h"
#include "iop_zok_intf.h"
#include "nav_guid_intf.h"
#include "nav_intf.h"
#include "nav_intf_tst.h"
#include "nav_svc_intf.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
#include "reg_pvg.h"
#include "rte_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_posn.h"

namespace iohub_c_plain {
namespace {

// Two limits form a hold band: low_fuel() sets its flag below the first and clears it above the
// second. A quantity of 28 lies between them and leaves the flag as it was, so a reading that
// wavers around one limit doesn't toggle the row.
constexpr float LOW_FUEL_ON = 26.497883f, LOW_FUEL_OFF = 30.283295f;
constexpr float LOW_OIL_LIMIT = 68947.59375f;
constexpr float CHIP_READING_LIMIT = 370.0f;
constexpr float IAS_ON = 69.45158966971911f, IAS_OFF = 66.87930857084062f;
constexpr float SPEED_MIN = 30.867373f, SPEED_MAX = 308.67374f, SPEED_DFLT = 61.734745f;
constexpr float ROLL_GAIN = 1.052f * 9.80665f;
constexpr float OXY_ALT_MIN = 3657.6443f;
constexpr float OXY_PRESS_MAX = 113763.53125f;
const char SW_VERSION[] = "8.20au";

// What the builders remember from one pass to the next: hold bands, running timers, pulses and the
// last record sent. reset() clears it with memset, so it must stay plain data, and zero has to be
// a meaningful start value for each member.
struct state {
  float alt_pub, alt_seen;
  // Zero means that no change is waiting; the same convention holds for gps_win_ms, low_oil_since
  // and oxy_sts_ms.
  uint32_t alt_chg_ms;
  uint8_t gps_sel, gps_loc;
  uint32_t gps_win_ms;
  uint8_t gps_nav[92], gps_nav_valid;
  uint8_t bus_tie, low_fuel[2], rudder_limit;
  uint32_t chip_cnt[2];
  uint8_t chip[2];
  uint32_t chip_period[2];
  uint32_t low_oil_since;
  uint8_t dme_instld[2], adf_instld[2];
  uint8_t oxy_armed, oxy_rem, oxy_rpt, oxy_start_sent;
  uint32_t oxy_sts_ms;
  uint8_t dru_ctrl, dru_cmd[DRU_CMD_SIZE];
  // Eight blocks, two of 8 bytes and six of 16, make the 112 bytes; ver_filled has one flag for
  // each block.
  uint8_t ver[112], ver_filled[8];
};
state s;

uint32_t now_ms() { return tsk_usr_get_timer(); }
// A stored time of 0 means "not running", so a timer that reads exactly 0 is recorded as 1, at the
// cost of one millisecond.
uint32_t nonzero(uint32_t t) { return t ? t : 1; }

// Completes a record. build() clears put first, so a builder that returns without coming through
// here leaves its row out of this pass, which differs from sending it with valid 0.
void rec(built* b, uint16_t size, uint8_t valid) {
  b->put = true;
  b->size = size;
  b->valid = valid;
}
void u8(built* b, uint8_t v, uint8_t valid) {
  b->rec[0] = v;
  rec(b, 1, valid);
}
void f32(built* b, float v, uint8_t valid) {
  memcpy(b->rec, &v, 4);
  rec(b, 4, valid);
}
void u32(built* b, uint32_t v, uint8_t valid) {
  utl_put_le32(b->rec, v);
  rec(b, 4, valid);
}
void f32_at(uint8_t* r, uint32_t at, float v) { memcpy(r + at, &v, 4); }
float f32_of(const uint8_t* r, uint32_t at) {
  float v;
  memcpy(&v, r + at, 4);
  return v;
}
int32_t scir(float deg) {
  int32_t v = 0;
  cnvt_deg_to_scir(&v, deg);
  return v;
}
bool anlg(uint32_t input, float* v) { return iop_zok_get_anlg_in(input, v); }

// Kinds other than A and B give 0, the value that alt_select() and ga_annunc() test for.
uint8_t ap_kind() {
  const uint32_t k = iop_ap_intf_get_kind();
  return k == IOP_AP_KIND_A ? 1 : k == IOP_AP_KIND_B ? 2 : 0;
}

// ---- the status record and its version block ----

void fill_versions() {
  // Places and sizes of the blocks within s.ver. Blocks 0 to 4 are filled below; 5 to 7 keep the
  // zeros and cleared flags that reset() gave them.
  const uint32_t ofst[8] = {0, 8, 16, 32, 48, 64, 80, 96}, size[8] = {8, 8, 16, 16, 16, 16, 16, 16};
  if (!s.ver_filled[0]) {
    memset(s.ver, 0, 8);
    memcpy(s.ver, SW_VERSION, strlen(SW_VERSION));
    s.ver_filled[0] = 1;
  }
  int16_t cycle = 0;
  adb_date dates[3];
  uint8_t info[3] = {};
  // The flag is tested first, so the database header is asked only until it has answered once.
  // Until then each status build tries again. A cycle of 903 is written as "0903".
  if (!s.ver_filled[1] && adb_hdr_get_cycle_dates(&cycle, dates, info)) {
    char t[16];
    snprintf(t, sizeof t, "%04d", static_cast<int>(cycle));
    memset(s.ver + 8, 0, 8);
    memcpy(s.ver + 8, t, strnlen(t, 8));
    s.ver_filled[1] = 1;
  }
  // rgn_of is indexed by board, not by k: k = 0 takes board 2 and region 23, k = 1 board 0 and
  // region 10, k = 2 board 1 and region 21.
  const uint32_t board_of[3] = {2, 0, 1}, rgn_of[3] = {10, 21, 23};
  for (uint32_t k = 0; k < 3; ++k) {
    if (s.ver_filled[2 + k]) continue;
    const uint32_t board = board_of[k];
    uint32_t rsize = 0;
    uint8_t kind = 0;
    const uint16_t st = hwm_usr_rgn_status(rgn_of[board], &rsize, &kind);
    char part[8] = {}, rev[5] = {}, serial[16], desc[32], code[8];
    hwm_prod_date d1{}, d2{};
    // An unusable region status or a failed product read leaves the block unfilled and its flag
    // clear, so the next call tries this board again.
    if ((st != 0 && st != 1) || hwm_get_prod_data(board, part, sizeof part, rev, sizeof rev, serial, sizeof serial, desc,
                                                  sizeof desc, &d1, &d2, code, sizeof code) != 0)
      continue;
    // The part text takes the first 8 bytes of the block and the revision starts at byte 8.
    // strnlen bounds both copies, as a text that fills its array need not end in a zero.
    uint8_t* f = s.ver + ofst[2 + k];
    memset(f, 0, size[2 + k]);
    memcpy(f, part, strnlen(part, sizeof part));
    memcpy(f + 8, rev, strnlen(rev, sizeof rev));
    s.ver_filled[2 + k] = 1;
  }
}

void status(built* b) {
  uint8_t* r = b->rec;
  // Clearing first gives the bytes that nothing below writes, and the unit bytes after a failed
  // registry read, a fixed value of zero.
  memset(r, 0, 144);
  uint8_t unit[8];
  if (REG_read(2, unit, sizeof unit) == ERR_OK) memcpy(r + 4, unit, sizeof unit);
  r[12] = SYS_get_mode();
  r[13] = SYS_get_state();
  utl_put_le16(r + 14, static_cast<uint16_t>(HWM_pvg_get_frmt_adc(2)));
  utl_put_le16(r + 16, static_cast<uint16_t>(HWM_pvg_get_frmt_adc(15)));
  utl_put_le16(r + 18, static_cast<uint16_t>(HWM_pvg_get_frmt_adc(16)));
  // Called on each build so that blocks which were not available earlier appear as soon as they
  // can be read. The block bytes then take 20 to 131 and their flags 132 to 139, up against the
  // two analog outputs at 140 and 142.
  fill_versions();
  memcpy(r + 20, s.ver, sizeof s.ver);
  memcpy(r + 132, s.ver_filled, sizeof s.ver_filled);
  utl_put_le16(r + 140, hwm_usr_get_anlg_outp(0));
  utl_put_le16(r + 142, hwm_usr_get_anlg_outp(3));
  rec(b, 144, 1);
}

// ---- selections ----

void alt_select(built* b) {
  // With autopilot kind 0 a new selection goes out at once. Otherwise the old value is repeated
  // until the selection has been still for more than 3000 ms: a change seen at 10000 goes out from
  // 13001, and another at 12000 moves that to 15001.
  const float sel = IOP_get_alt_select();
  if (ap_kind() == 0) {
    s.alt_pub = sel;
  } else {
    const uint32_t now = now_ms();
    if (sel != s.alt_seen) {
      s.alt_seen = sel;
      s.alt_chg_ms = nonzero(now);
    }
    if (s.alt_chg_ms && now - s.alt_chg_ms > 3000) {
      s.alt_pub = sel;
      s.alt_chg_ms = 0;
    }
  }
  f32(b, s.alt_pub, 1);
}

void roll_steer(built* b) {
  float sab[3], r[4] = {};
  const bool ok = nav_get_roll_steer(sab);
  if (ok) {
    float v = 0, speed = SPEED_DFLT;
    // True airspeed counts only inside the limits, while ground speed is pulled to the nearer
    // limit: with a true airspeed of 20 and a ground speed of 400 the result is SPEED_MAX. Without
    // either the default stands, so the divisor below is never zero.
    if (iop_air_get_tas(&v) && std::isfinite(v) && v >= SPEED_MIN && v <= SPEED_MAX)
      speed = v;
    else if (pvt_intf_get_gs(&v) && std::isfinite(v))
      speed = v < SPEED_MIN ? SPEED_MIN : v > SPEED_MAX ? SPEED_MAX : v;
    r[0] = sab[0];
    r[1] = sab[0] * ROLL_GAIN / speed;
    r[2] = sab[1];
    r[3] = sab[2];
  }
  memcpy(b->rec, r, 16);
  rec(b, 16, ok ? 1 : 0);
}

void wind(built* b) {
  uint8_t w[NAV_WIND_SIZE] = {};
  const bool ok = NAV_get_wind(w) != 0 && !nav_intf_wind_sup();
  // The two values change places: bytes 8 to 11 of the wind data go first, then bytes 4 to 7. They
  // are copied even when the record is marked invalid.
  memcpy(b->rec, w + 8, 4);
  memcpy(b->rec + 4, w + 4, 4);
  rec(b, 8, ok ? 1 : 0);
}

bool radio_on_loc(uint32_t radio) {
  uint32_t khz = 0;
  return iop_nav_get_radio_freq(radio, &khz) && nav_freq_is_loc(khz);
}

void gps_annun(built* b) {
  const uint8_t sel = usr_get_side_sel();
  const uint8_t loc = (sel == 1 && radio_on_loc(2)) || (sel == 2 && radio_on_loc(3));
  uint8_t setting = 0;
  if (REG_read(9126, &setting, 1) != ERR_OK) setting = 0;
  // With the setting at 0 the annunciation simply follows the side selection. With a non-zero
  // setting it is replaced below by a window that opens on a change.
  uint8_t v = sel == 0 && setting == 0;
  if (setting && (sel == 0 || loc)) {
    // A change is a move from selection 0 to a radio tuned to a localizer, or the move back to 0
    // from one. loc can be 1 only for selections 1 and 2, so in the second case it is 0 and the
    // previous value must have been 1.
    const bool change = (loc && !s.gps_loc && s.gps_sel == 0) || (sel == 0 && s.gps_sel != 0 && s.gps_loc != loc);
    const uint32_t now = now_ms();
    if (change) s.gps_win_ms = nonzero(now);
    // A change at 20000 gives 1 up to 24999 and 0 from 25000, when the window is closed.
    if (s.gps_win_ms && now - s.gps_win_ms < 5000)
      v = 1;
    else
      s.gps_win_ms = 0;
  }
  // Stored after the comparison above, which needs the values of the previous build.
  s.gps_sel = sel;
  s.gps_loc = loc;
  u8(b, v, 1);
}

// ---- navigation records ----

float wpt_time(uint8_t leg, float* dst) {
  float m = 0;
  int32_t sec = 0;
  // A failed lookup zeroes both results, so nothing it may have written reaches the record.
  if (!nav_intf_get_rte_wpt_dst(leg, &m, &sec)) m = 0, sec = 0;
  if (dst) *dst = m;
  return static_cast<float>(sec);
}

void gps_nav(built* b, uint16_t id) {
  uint8_t* r = b->rec;
  const bool side_ok = usr_get_side_sel() == 0 || usr_get_side_flag() != 0;
  // Row 15 passes on any unit; row 14 needs unit 1 or system state 1. A refused row goes out as
  // zeros with valid 0 and leaves the saved record alone, so the next permitted build continues
  // from it.
  const bool unit_ok = id == 15 || SYS_get_this_lru() == 1 || SYS_get_state() == 1;
  if (!side_ok || !unit_ok) {
    memset(r, 0, 92);
    rec(b, 92, 0);
    return;
  }
  memcpy(r, s.gps_nav, 92);   // the bytes the record does not fill keep the last ones
  // Validity 1 clears the flag, 0 sets it and refills the record, and any other value repeats the
  // saved record with its saved flag.
  uint8_t valid = s.gps_nav_valid;
  NAV_state_type st;
  NAV_get_state(&st);
  if (st.validity == 1) valid = 0;
  if (st.validity == 0) {
    valid = 1;
    NAV_state_type n;
    NAV_get_state(&n);
    // Several members are read by byte offset, so this code depends on the exact layout of
    // NAV_state_type and must change with it.
    const uint8_t* ns = reinterpret_cast<const uint8_t*>(&n);
    r[0] = ns[0];
    r[1] = ns[4];
    r[2] = udb_intf_get_rte_appr_1st_leg(0);
    r[3] = ns[7];
    r[4] = ns[8];
    r[5] = ns[10];
    r[6] = 0;
    r[7] = ns[2];
    r[8] = ns[5];
    r[9] = ns[6];
    const uint8_t ref = NAV_hdg_ref();
    r[10] = ref;
    r[11] = 0;
    r[12] = nav_get_xtk_flag();
    r[13] = nav_get_dsrd_trk();
    float xtk = 0;
    const uint8_t xtk_b = nav_get_scaled_xtk(&xtk);
    // When this holds, both the cross-track flag at byte 14 and the value at byte 36 are forced to
    // zero, so the two agree.
    const bool no_xtk = sys_ftr91_get() == 1 && nav_intf_is_actv_leg_hdg(0);
    r[14] = no_xtk ? 0 : xtk_b;
    r[15] = ns[2] >= 3;
    utl_put_le32(r + 16, ns[8] == 2 || ns[8] == 3 ? 0 : n.from_wpt);
    utl_put_le32(r + 20, n.to_wpt);
    f32_at(r, 24, wpt_time(ns[0], nullptr));
    float d = 0;
    if (!NAV_get_dst(1, &d)) d = 0;
    f32_at(r, 28, d);
    f32_at(r, 32, nav_get_trk_err());
    f32_at(r, 36, no_xtk ? 0.0f : xtk);
    uint8_t sel = 0, code = 0;
    float scale = 0;
    if (!NAV_get_scale(&sel, &code, &scale)) scale = 0;
    f32_at(r, 44, scale * 1851.989f);
    float wpt_dst = 0;
    f32_at(r, 52, wpt_time(static_cast<uint8_t>(ns[11] - 1), &wpt_dst));
    f32_at(r, 56, wpt_dst);
    f32_at(r, 60, NAV_corr(ref == 1 ? 0 : ref));
    float a = 0;
    if (!NAV_get_angle(0, ref, &a)) a = 0;
    f32_at(r, 68, a);
    if (!NAV_get_angle(1, ref, &a)) a = 0;
    f32_at(r, 72, a);
    f32_at(r, 76, nav_get_vert_dev());
    memcpy(r + 80, n.ident, 12);
  }
  // Rows 14 and 15 share this one saved copy. Bytes 40 to 43, 48 to 51 and 64 to 67 are not
  // written above, so they carry the zeros from reset().
  memcpy(s.gps_nav, r, 92);
  s.gps_nav_valid = valid;
  rec(b, 92, valid);
}

uint32_t vhf_rcvr(uint16_t id) {
  // The low bit of the row id picks the side: row 20 asks for 0 and row 21 for 1. Sources 1 and 2
  // become receivers 2 and 3, and 0 stands for no receiver.
  const uint8_t src = iop_nav_gs_src(id & 1);
  return src == 1 ? 2 : src == 2 ? 3 : 0;
}

bool rcvr_data(uint32_t rcvr, uint8_t* d) {
  memset(d, 0, 68);
  // Put in before the read as the mark for "no station", so that callers find it when there is no
  // receiver. vloc_nav() compares against it.
  utl_put_le32(d + 56, 0x3FFFF);
  return rcvr && iop_vlc_get_nav_data(rcvr, d);
}

void vlc_db(built* b, uint16_t id) {
  uint8_t* r = b->rec;
  memset(r, 0, 16);
  uint8_t d[68];
  const uint32_t rcvr = vhf_rcvr(id);
  rcvr_data(rcvr, d);
  const uint8_t cls = rcvr ? adb_wpt_class(utl_get_le32(d + 56)) : 0;
  if (!rcvr || (cls != 3 && cls != 8)) return rec(b, 16, 0);
  r[0] = cls == 3;
  r[1] = d[1];
  // Only the upper 16 bits of the converted angle fit this field: 0x12345678 is sent as 0x1234.
  utl_put_le16(r + 2, static_cast<uint16_t>(static_cast<uint32_t>(scir(f32_of(d, 32))) >> 16));
  memcpy(r + 4, d + 20, 4);
  if (d[1] != 0) utl_put_le32(r + 8, static_cast<uint32_t>(scir(f32_of(d, 24))));
  memcpy(r + 12, d + 40, 4);
  rec(b, 16, 1);
}

void vloc_nav(built* b, uint16_t id) {
  uint8_t* r = b->rec;
  memset(r, 0, 24);
  const uint32_t rcvr = vhf_rcvr(id);
  if (!rcvr) return rec(b, 24, 0);
  nav_vlc_cdi c{};
  NAV_get_vlc_cdi(&c);
  r[0] = c.nav_flag == 0;
  r[1] = c.to_from == 0;
  r[2] = c.second_flag;
  if (c.second_flag == 0) r[4] = iohub_b_nav_gs_inhib_b() ? 1 : 0;
  f32_at(r, 8, c.dev);
  utl_put_le32(r + 16, static_cast<uint32_t>(c.brg));
  uint8_t d[68];
  // The receiver is read only when the first two conditions hold. r[3] tells the reader whether
  // bytes 12 to 15 and 20 to 23 were filled; the record goes out valid either way.
  if (pvt_intf_get_fix() != 1 && nav_intf_get_aux_flag() == 0 && rcvr_data(rcvr, d) && utl_get_le32(d + 56) != 0x3FFFF) {
    memcpy(r + 12, d + 16, 4);
    utl_put_le32(r + 20, static_cast<uint32_t>(scir(f32_of(d, 12))));
    r[3] = 1;
  }
  rec(b, 24, 1);
}

void nav_snsr(built* b) {
  b->rec[0] = usr_get_side_flag();
  b->rec[1] = 0;
  uint8_t valid = 1;
  const uint8_t sel = usr_get_side_sel();
  if (sel == 1 || sel == 2) {
    uint8_t sts[64] = {};
    const uint32_t radio = sel == 1 ? 2 : 3;
    if (iop_nav_get_radio_sts(radio, sts)) {
      uint32_t khz = 0;
      const bool loc = iop_nav_get_radio_freq(radio, &khz) && nav_freq_is_loc(khz);
      // Selections 1 and 2 give 1 and 2, or 3 and 4 when that radio is on a localizer. Without
      // radio status the code is 5 and the record is invalid.
      b->rec[1] = static_cast<uint8_t>(sel + (loc ? 2 : 0));
    } else {
      b->rec[1] = 5;
      valid = 0;
    }
  }
  rec(b, 2, valid);
}

void pvt(built* b) {
  uint8_t* r = b->rec;
  memset(r, 0, 32);
  const uint8_t fix = pvt_intf_get_fix();
  r[0] = pvt_intf_get_posn_wrng();
  r[1] = pvt_intf_get_sol_sts();
  r[2] = pvt_intf_is_gs_abv_30kt() ? 1 : 0;
  float v = 0;
  f32_at(r, 4, pvt_intf_get_gps_alt(&v) && std::isfinite(v) ? v : 0.0f);
  date_type date{};
  SYS_get_date(&date);
  memcpy(r + 8, &date, 4);
  double posn[2];
  // INT32_MIN in both coordinates marks a missing position, since 0, 0 would be a real place.
  int32_t sc[2] = {INT32_MIN, INT32_MIN};
  if (pvt_intf_get_posn(0, posn)) geo_posn_rad_to_scir(sc, posn[0], posn[1]);
  utl_put_le32(r + 12, static_cast<uint32_t>(sc[0]));
  utl_put_le32(r + 16, static_cast<uint32_t>(sc[1]));
  utl_tod_type tod{};
  SYS_get_time(&tod);
  memcpy(r + 20, &tod, 4);
  f32_at(r, 24, pvt_intf_get_gs(&v) && std::isfinite(v) ? v : 0.0f);
  float trk = 0;
  if (!pvt_intf_get_trk(&trk) || !std::isfinite(trk)) trk = 0;
  utl_put_le32(r + 28, static_cast<uint32_t>(scir(trk)));
  // Validity rests on the fix alone. An altitude, speed or track that is missing or not finite
  // goes out as 0 in a record that may still be valid.
  rec(b, 32, fix >= 2 && fix <= 5 ? 1 : 0);
}

// ---- flags and tuning records ----

void bus_tie(built* b) {
  float volts = 0, rpm = 0;
  if (!anlg(2, &volts) || !anlg(30, &rpm)) return u8(b, 0, 0);
  // Setting needs both inputs at their upper limits, clearing needs just one below its lower
  // limit: 2.4 and 1900 keep the flag. A failed input sends 0 as invalid but leaves the remembered
  // flag for the next good reading.
  if (volts >= 2.8f && rpm >= 2000.0f) s.bus_tie = 1;
  if (volts < 2.0f || rpm < 1800.0f) s.bus_tie = 0;
  u8(b, s.bus_tie, 1);
}

void low_fuel(built* b, uint32_t k) {
  float q = 0;
  const bool ok = k ? iop_eis_get_right_fuel_qty(&q) : iop_eis_get_left_fuel_qty(&q);
  if (!ok)
    s.low_fuel[k] = 0;
  else if (q < LOW_FUEL_ON)
    s.low_fuel[k] = 1;
  else if (q > LOW_FUEL_OFF)
    s.low_fuel[k] = 0;
  u8(b, s.low_fuel[k], ok ? 1 : 0);
}

void reg_rec(built* b, uint32_t tag, uint16_t size) {
  // A failed read sends no row at all, rather than an invalid one.
  if (REG_read(tag, b->rec, size) == ERR_OK) rec(b, size, 1);
}

void ias_flag(built* b) {
  uint8_t flag = 0;
  // The starting value is the discrete input, not the last flag, so speeds in the hold band pass
  // that input through.
  if (!iohub_dscrt_data_get_in(46, &flag)) flag = 0;
  float ias[2];
  const uint16_t ids[2] = {64, 65};
  // An unusable airspeed counts as 0: it can't set the flag, and with both unusable the flag is
  // cleared whatever the input says.
  for (uint32_t k = 0; k < 2; ++k)
    if (iohub_b_pkt_get(ids[k], &ias[k]) != 1 || !std::isfinite(ias[k])) ias[k] = 0;
  if (ias[0] > IAS_ON || ias[1] > IAS_ON)
    flag = 1;
  else if (ias[0] < IAS_OFF && ias[1] < IAS_OFF)
    flag = 0;
  u8(b, flag, 1);
}

void ga_annunc(built* b) {
  uint8_t r[64] = {};
  const bool ok = IOP_get_afcs_annunc_data(r) && ap_kind() == 0;
  u8(b, ok && (r[19] == 11 || r[15] == 8), ok ? 1 : 0);
}

void rudder_limit(built* b) {
  float a = 0, clr = 0, set = 0;
  if (!anlg(24, &a) || REG_read(6237, &clr, 4) != ERR_OK || REG_read(6236, &set, 4) != ERR_OK) {
    s.rudder_limit = 0;
    return u8(b, 0, 0);
  }
  if (s.rudder_limit && a > clr)
    s.rudder_limit = 0;
  else if (!s.rudder_limit && set > a)
    s.rudder_limit = 1;
  u8(b, s.rudder_limit, 1);
}

// A chip detector's reading held below its limit for 500 ms, counted in its row's periods.
void chip(built* b, uint32_t k) {
  float reading = 0;
  // An invalid reading neither advances nor resets the count; it only marks the row invalid. With
  // a period of 100 ms the flag needs 500 / 100 = 5 readings below the limit, with none at or
  // above it in between.
  const uint8_t valid = iop_hsdb_get(iohub_c_ctx(), k ? 950 : 949, &reading);
  if (valid == 1) {
    if (reading >= CHIP_READING_LIMIT)
      s.chip_cnt[k] = 0, s.chip[k] = 0;
    else if (++s.chip_cnt[k] >= 500 / s.chip_period[k])
      s.chip[k] = 1;
  }
  u8(b, s.chip[k], valid == 1 ? 1 : 0);
}

void low_oil(built* b) {
  float a = 0;
  if (!anlg(28, &a)) return u8(b, 0, 0);
  const uint32_t now = now_ms();
  uint8_t flag = 0;
  if (a < LOW_OIL_LIMIT) {
    if (!s.low_oil_since) s.low_oil_since = nonzero(now);
    // Low since 10000 gives 1 from 15000. One reading at or above the limit restarts the wait,
    // whereas a failed read has already returned and leaves the timer running.
    flag = now - s.low_oil_since > 4999;
  } else {
    s.low_oil_since = 0;
  }
  u8(b, flag, 1);
}

void gear(built* b) {
  uint8_t g1 = 0, g2 = 0;
  const bool ok = iohub_dscrt_data_get_in(421, &g1) && iohub_dscrt_data_get_in(422, &g2);
  u8(b, g1 == 1 || g2 == 1, ok ? 1 : 0);
}

void xpdr_addr(built* b) {
  uint8_t form[IOP_XPDR_FORM_SIZE] = {};
  const bool ok = iohub_cnfg_mngr_call_prod_hndlr(10, IOHUB_CNFG_SRC_STORED, 11, nullptr, form, sizeof form);
  u32(b, utl_get_le32(form + 20), ok ? 1 : 0);
}

void dme_tune(built* b, uint32_t k) {
  // No row goes out for a unit that isn't installed. For an installed one, a failed registry read
  // is covered by a default tuning, still sent as valid.
  if (!s.dme_instld[k]) return;
  if (REG_read(10014 + k, b->rec, 8) != ERR_OK) {
    memset(b->rec, 0, 8);
    utl_put_le32(b->rec, 109000);
  }
  rec(b, 8, 1);
}

void adf_tune(built* b, uint32_t k) {
  if (!s.adf_instld[k]) return;
  uint8_t* r = b->rec;
  if (REG_read(10012 + k, r, 12) != ERR_OK) {
    memset(r, 0, 12);
    utl_put_le32(r, 1799500);
    utl_put_le32(r + 4, 190000);
    r[8] = 1;
    r[9] = 50;
  }
  // Applied after the default is filled in, so that it is limited too: 1799500 becomes 1749500.
  if (iop_adf_is_limited())
    for (uint32_t at : {0u, 4u})
      if (utl_get_le32(r + at) > 1749500) utl_put_le32(r + at, 1749500);
  rec(b, 12, 1);
}

// The oxygen commands: a two-transmission pulse of ON or OFF when the setting changes, when
// oxygen is asked for again, and once 10 s after the concentrator first reports.
void oxy_on(built* b) {
  uint8_t setting = 0;
  const uint8_t dflt = 0;
  REG_read_or_dflt(10016, &setting, 1, &dflt);
  setting = setting ? 1 : 0;
  float alt = 0, press = 0;
  // The comparisons are negated so that a reading that is not a number counts as resting.
  const bool resting = setting == 0 || !iop_air_get_baro_alt(&alt) || !(alt > OXY_ALT_MIN) || !anlg(168, &press) ||
                       !(press < OXY_PRESS_MAX);
  if (resting) {
    // Resting arms the request. The first build that no longer rests clears the remembered
    // setting, so the setting of 1 differs from it below and starts an ON pulse even though the
    // setting itself never changed.
    s.oxy_armed = 1;
  } else if (s.oxy_armed) {
    s.oxy_armed = 0;
    s.oxy_rem = 0;
  }
  // A new pulse can start only when the last one has run out. A setting going from 0 to 1 sends 1
  // in this build and the next, then 0.
  if (!s.oxy_rpt) {
    uint32_t sts = 0;
    const uint32_t now = now_ms();
    if (setting != s.oxy_rem) {
      s.oxy_rpt = 2;
    } else {
      if (!s.oxy_sts_ms && iop_zok_get_unit_status(0, &sts)) s.oxy_sts_ms = nonzero(now);
      if (!s.oxy_start_sent && s.oxy_sts_ms && now - s.oxy_sts_ms >= 10000) {
        s.oxy_start_sent = 1;
        s.oxy_rpt = 2;
      }
    }
    if (s.oxy_rpt) s.oxy_rem = setting;
  }
  uint8_t on = 0;
  if (s.oxy_rpt) {
    on = s.oxy_rem;
    --s.oxy_rpt;
  }
  s.oxy_rem = setting;
  u8(b, on, 1);
}

void dru_cmd(built* b) {
  uint8_t p[IOP_PKT_DATA_MAX];
  // Without a valid packet the last control byte stays in force.
  if (iohub_d_pkt_get(191, p) == 1) s.dru_ctrl = p[0];
  if (s.dru_ctrl == 1) {
    // The command word is rebuilt on each pass: 0x10 while the region's byte 24 differs from 9,
    // and 0 once it matches. With any control value other than 1 the previous command is repeated
    // unchanged.
    utl_put_le32(s.dru_cmd, 0);
    const uint8_t* rgn = iop_dru_rgn();
    if (rgn && rgn[4 + 20] != 9) {
      s.dru_cmd[24] = 9;
      utl_put_le32(s.dru_cmd, 0x10);
    }
  }
  memcpy(b->rec, s.dru_cmd, DRU_CMD_SIZE);
  rec(b, DRU_CMD_SIZE, 1);
}

void lght_lvls(built* b, uint32_t panel) {
  int16_t lvls[3] = {};
  const bool ok = iop_hux_calc_lvls(panel, lvls);
  for (uint32_t i = 0; i < 3; ++i) utl_put_le16(b->rec + 2 * i, static_cast<uint16_t>(ok ? lvls[i] : 0));
  rec(b, 6, ok ? 1 : 0);
}

}  // namespace

void reset() {
  // Must run before the first build(), and after the packet store is set up so that the chip rows'
  // periods can be found.
  memset(&s, 0, sizeof s);
  // Both start at the present selection, so the first build sees no change and starts no 3 second
  // wait.
  s.alt_pub = s.alt_seen = IOP_get_alt_select();
  for (uint32_t k = 0; k < 2; ++k) {
    s.dme_instld[k] = iop_is_dme_instld(k + 1) ? 1 : 0;
    s.adf_instld[k] = iop_is_adf_instld(k + 1) ? 1 : 0;
    hsdb_ctx* c = iohub_c_ctx();
    const uint16_t row = c ? iop_hsdb_lut(c, 1011 + k) : static_cast<uint16_t>(HSDB_NO_ROW);
    // The fallback of 100 also keeps the period from being zero, as chip() divides by it.
    s.chip_period[k] = row != HSDB_NO_ROW && c->tbl[row].period ? c->tbl[row].period : 100;
  }
  fill_versions();
}

// Returns false just for an id it doesn't know. A known row may still have nothing to send, so the
// caller has to test b->put and not the result.
bool build(uint16_t id, built* b) {
  b->put = false;
  switch (id) {
    case 8: case 9: alt_select(b); break;
    case 10: case 11: f32(b, iop_air_get_baro_set(), 1); break;
    case 12: case 13: u32(b, IOP_get_crs_select(), 1); break;
    case 14: case 15: gps_nav(b, id); break;
    case 18: case 19: u32(b, IOP_get_hdg_select(), 1); break;
    case 20: case 21: vlc_db(b, id); break;
    case 24: case 25: f32(b, NAV_corr(0), 1); break;
    case 26: case 27: nav_snsr(b); break;
    case 30: case 31: pvt(b); break;
    case 32: case 33: roll_steer(b); break;
    case 38: case 39: vloc_nav(b, id); break;
    case 43:
      // Sent only while neither link 3 nor link 5 is configured.
      if (!iohub_cnfg_is_lnk_cnfgd(3) && !iohub_cnfg_is_lnk_cnfgd(5)) u8(b, 1, 1);
      break;
    case 46: case 47: {
      float v = 0;
      const bool ok = iop_snsr_get_item33(&v);
      f32(b, v, ok ? 1 : 0);
      break;
    }
    case 48: case 49: wind(b); break;
    case 203: gps_annun(b); break;
    case 204: u8(b, nav_get_appr_annun(), 1); break;
    case 207: dru_cmd(b); break;
    case 226: case 227: dme_tune(b, id - 226u); break;
    case 235: adf_tune(b, 0); break;
    case 244: adf_tune(b, 1); break;
    case 242: bus_tie(b); break;
    case 243: {
      int32_t hdg = 0;
      u8(b, iop_ahrs_get_hdg_scir(NAV_hdg_ref(), &hdg) ? 1 : 0, 1);
      break;
    }
    case 246: case 247: case 248: status(b); break;
    case 261: reg_rec(b, 9123, 4); break;
    case 268: break;   // the registry tag table goes out by request only
    case 274: {
      // Starts as "on ground", and the row carries the opposite: a failed read therefore sends 0,
      // marked invalid.
      uint8_t on_grnd = 1;
      const bool ok = iop_get_on_grnd(&on_grnd) != 0;
      u8(b, ok && !on_grnd, ok ? 1 : 0);
      break;
    }
    case 275: case 276: low_fuel(b, id - 275u); break;
    case 422: u8(b, iop_utl_is_eng_running() ? 1 : 0, 1); break;
    case 423: ias_flag(b); break;
    case 495: ga_annunc(b); break;
    case 496: {
      uint8_t d = 0;
      iohub_dscrt_data_get_in(206, &d);
      // Bit 9 of the millisecond timer flips every 512 ms, which makes the input blink: at 100 the
      // row is 0, at 600 it carries the input.
      u8(b, now_ms() & 0x200 ? d : 0, 1);
      break;
    }
    case 499: rudder_limit(b); break;
    case 520: oxy_on(b); break;
    case 553: lght_lvls(b, 0); break;
    case 558: lght_lvls(b, 1); break;
    case 939: reg_rec(b, 9124, 8); break;
    case 1008: xpdr_addr(b); break;
    case 1011: case 1012: chip(b, id - 1011u); break;
    case 1100: low_oil(b); break;
    case 1101: gear(b); break;
    case 1103: {
      uint8_t v = 1;
      const uint8_t dflt = 1;
      REG_read_or_dflt(3138, &v, 1, &dflt);
      u8(b, v, 1);
      break;
    }
    case 1108: {
      float aoa = 0;
      const bool ok = iop_get_aoa(&aoa);
      f32(b, aoa, ok ? 1 : 0);
      break;
    }
    default: return false;
  }
  return true;
}

}  // namespace iohub_c_plain
