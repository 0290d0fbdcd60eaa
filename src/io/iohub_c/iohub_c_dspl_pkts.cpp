// The packets each display publishes through I/O process C, built by their rows' transmit
// callbacks just before they go out: this display's status record with its version block, the
// pilot's or copilot's active selections, and the airframe flags derived from engine/airframe
// inputs and discretes; and the receive callbacks that turn a few received packets into
// messages, events and aural warnings.
#include "iohub_c_dspl_pkts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_hdr.h"
#include "hwm_pvg.h"
#include "hwm_usr.h"
#include "iohub_c.h"
#include "cdp_freq_intf.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_air_intf.h"
#include "iop_ap_intf.h"
#include "iop_aud_msg_intf.h"
#include "iop_adf_dme_intf.h"
#include "iop_eis_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "iohub_cnfg_file_intf.h"
#include "iop_nav_intf.h"
#include "iop_sensor_select.h"
#include "iop_utl.h"
#include "iop_zok_intf.h"
#include "nav_guid_intf.h"
#include "nav_intf.h"
#include "nav_intf_tst.h"
#include "nav_svc_intf.h"
#include "nav_sync.h"
#include "pvt_intf.h"
#include "utl_posn.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"

namespace {

enum : uint32_t {
  PKT_ALT_PIL = 8, PKT_ALT_COPIL = 9,
  PKT_BARO_PIL = 10, PKT_BARO_COPIL = 11,
  PKT_CRS_PIL = 12, PKT_CRS_COPIL = 13,
  PKT_HDG_PIL = 18, PKT_HDG_COPIL = 19,
  PKT_MAG_VAR_PIL = 24, PKT_MAG_VAR_COPIL = 25,
  PKT_ROLL_PIL = 32, PKT_ROLL_COPIL = 33,
  PKT_GPS_ANNUN = 203,
  PKT_APPR_ANNUN = 204,
  PKT_SELECTED_FD = 43,
  PKT_WIND_PIL = 48, PKT_WIND_COPIL = 49,
  PKT_HDG_VALID = 243,
  PKT_VSPD_PIL = 46, PKT_VSPD_COPIL = 47,
  PKT_STALL_WARN = 139,
  PKT_BUS_TIE = 242,
  PKT_STS_PFD1 = 246, PKT_STS_MFD1 = 247, PKT_STS_PFD2 = 248,
  PKT_FLAPS_STATE = 261,
  PKT_AIRBORNE = 274,
  PKT_LOW_FUEL_L = 275, PKT_LOW_FUEL_R = 276,
  PKT_GEAR_WARN = 277,
  PKT_TIMER_PIL = 700, PKT_TIMER_COPIL = 701,
  PKT_HOUR_METER = 422,
  PKT_IAS_130 = 423,
  PKT_ADC_IAS_PIL = 64, PKT_ADC_IAS_COPIL = 65,   // store B
  DSCRT_IAS_130 = 46,
  PKT_GA_ANNUNC = 495,
  PKT_FUEL_SELECT_OFF = 496,
  PKT_RUDDER_LIMIT = 499,
  PKT_SELECTED_OAT = 939,
  PKT_CHIP_1 = 1011, PKT_CHIP_2 = 1012,
  PKT_CHIP_DETECTOR_1 = 949, PKT_CHIP_DETECTOR_2 = 950,
  PKT_LOW_OIL = 1100,
  PKT_LANDING_GEAR = 1101,
  PKT_AUD_VOICE = 1103,
  PKT_XPDR_ADDR = 1008,
  PROD_XPDR_1 = 10,
  XPDR_CODE_FORM = 11,
  XPDR_ADDR_OFST = 20,
  STS_SIZE = 144,
  VER_OFST = 20,
  VER_SIZE = 112,
  VER_FLAGS_OFST = 132,
  VER_ITEMS = 8,
  LRU_PFD1 = 1, LRU_PFD2 = 2, LRU_MFD1 = 4,
  ALT_SETTLE_MS = 3000,
  BLINK_BIT = 0x200,
  CHIP_FLAG_MS = 500,
  LOW_OIL_MS = 4999,
  WARN_REPEAT_MS = 3000,
  AUD_STALL = 7,
  AUD_GEAR = 6,
  MSG_DSPL_STS = 0x801F,
  EVNT_AUX_WNDS = 0x10000000,
  TASK_AUX = 1,
  DSCRT_FUEL_SELECT_OFF = 206,
  DSCRT_GEAR_1 = 421,
  DSCRT_GEAR_2 = 422,
  IN_BUS_VOLTS = 2,
  IN_ENG_SPEED = 30,
  IN_OIL_PRESS = 28,
  IN_RUDDER = 24,
  TAG_UNIT_REC = 2,
  TAG_FLAPS = 9123,
  TAG_OAT = 9124,
  TAG_VOICE = 3138,
  TAG_GPS_ANNUN = 9126,
  GPS_ANNUN_MS = 5000,
  RADIO_NAV1 = 2, RADIO_NAV2 = 3,
  TAG_RUDDER_CLR = 6237,
  TAG_RUDDER_SET = 6236,
  LNK_AFCS_A = 3,
  LNK_AFCS_B = 5,
  PKT_DME_1 = 226, PKT_DME_2 = 227,
  PKT_ADF_1 = 235, PKT_ADF_2 = 244,
  TAG_DME_1 = 10014,
  TAG_ADF_1 = 10012,
  DME_REC_SIZE = 8,
  ADF_REC_SIZE = 12,
  DME_DFLT_KHZ = 109000,
  ADF_DFLT_ACTV = 1799500, ADF_DFLT_STBY = 190000,
  ADF_LIMIT = 1749500,
  PKT_OXY_ON = 520, PKT_OXY_OFF = 521,
  TAG_OXY = 10016,
  IN_CABIN_PRESS = 168,
  OXY_PULSES = 2,
  OXY_START_MS = 10000,
  PKT_AOA = 1108,
  PKT_GA_PXO1 = 311, PKT_GA_PXO2 = 312,
  APPR_OF_ACTV_RTE = 1,
};

const char SW_VERSION[] = "8.20au";
// The gap between each ON and OFF limit is the hysteresis band: a value inside it leaves the flag
// as it was, so a reading that wavers around one limit does not make the flag flicker.
constexpr float LOW_FUEL_ON = 26.497883f, LOW_FUEL_OFF = 30.283295f;
constexpr float LOW_OIL_LIMIT = 68947.59375f;
constexpr float CHIP_READING_LIMIT = 370.0f;
constexpr float IAS_ON = 69.45158966971911f, IAS_OFF = 66.87930857084062f;   // m/s: 135 and 130 kt
constexpr float WARN_ON = 13.0f, WARN_OFF = 11.0f;
constexpr float SPEED_MIN = 30.867373f, SPEED_MAX = 308.67374f, SPEED_DFLT = 61.734745f;   // m/s
constexpr float ROLL_GAIN = 1.052f * 9.80665f;
constexpr float OXY_ALT_MIN = 3657.6443f;          // m: 12,000 ft
constexpr float OXY_PRESS_MAX = 113763.53125f;     // input 168 below this asks for oxygen

// Where each version item lies in the block and how long its field is.
struct ver_item {
  // Offset and length, both in bytes. The table's fields follow each other without gaps and end at
  // 96 + 16 = 112, which has to stay equal to VER_SIZE because whole-block copies use that size.
  uint32_t ofst, size;
};
const ver_item VER[VER_ITEMS] = {{0, 8}, {8, 8}, {16, 16}, {32, 16}, {48, 16}, {64, 16}, {80, 16}, {96, 16}};
// These values index both VER and ver_filled, so their order must match the table. The three board
// items must also stay adjacent, since fill_versions reaches them as VER_BOARD2 + k.
enum ver_idx : uint32_t { VER_SW, VER_CYCLE, VER_BOARD2, VER_BOARD0, VER_BOARD1, VER_UNIT, VER_PROD, VER_CRC };
const uint32_t BOARD_OF[3] = {2, 0, 1};           // boards of items 2, 3, 4
// Indexed by board number, not by version item: item 2 goes through BOARD_OF[0] = 2 and so to
// region 23.
const uint32_t BOARD_RGN[3] = {10, 21, 23};       // flash regions of boards 0, 1, 2

// A latched warning and the time its sound was last started, 0 meaning it has not sounded yet. The
// time outlives the latch, so a warning that clears and soon returns still keeps the repeat
// spacing.
struct warn_state {
  uint8_t active;
  uint32_t played_ms;
};

// What the callbacks remember from one run to the next. All zero is the valid starting state:
// flags off, timers not running, no version item filled.
struct dspl_state {
  uint8_t ver[VER_SIZE];
  uint8_t ver_filled[VER_ITEMS];
  float alt_pub;                 // the selected altitude last published
  float alt_seen;                // the setting as last seen
  uint32_t alt_chg_ms;           // when it last changed (0: settled)
  uint8_t bus_tie, low_fuel[2], rudder_limit;
  uint32_t chip_cnt[2];
  uint8_t chip[2];
  uint32_t low_oil_since;        // 0: not below the limit
  warn_state stall, gear;
  // The last valid value received from each switch, kept so that only a change from 0 to 1 counts
  // as a press.
  uint8_t timer_sw[2];
  uint8_t gps_sel, gps_loc;      // the selection and localizer state of the last run
  uint32_t gps_win_ms;           // start of the annunciation's 5 s window (0: closed)
  uint8_t dme_instld[2], adf_instld[2];
  uint8_t oxy_armed;             // the commands rested at the last run
  uint8_t oxy_rem;               // the oxygen setting as last seen
  uint8_t oxy_rpt;               // transmissions left of the present pulse
  uint8_t oxy_start_sent;        // the start-up command went out
  uint32_t oxy_sts_ms;           // when unit 0's status word first read (0: not yet)
  uint8_t ga_btn[2];
};
dspl_state g;

// Elapsed times are taken as now - start in 32-bit unsigned arithmetic, which stays right when the
// timer wraps: start 0xFFFFFF00 and now 0x64 give 356. Where a stored time of 0 means "not
// running", a start at exactly 0 is stored as 1.
uint32_t now_ms(void) { return tsk_usr_get_timer(); }

// Every packet built here reaches the store through this call, stamped with the current time. No
// length is passed, so the buffer must hold the packet's full fixed size.
void put(hsdb_ctx* ctx, uint16_t id, const void* data, uint8_t valid) { iop_hsdb_put(ctx, id, valid, data, now_ms()); }

void put_u8(hsdb_ctx* ctx, uint16_t id, uint8_t v, uint8_t valid) { put(ctx, id, &v, valid); }

void put_f32(hsdb_ctx* ctx, uint16_t id, float v, uint8_t valid) {
  uint8_t b[4];
  memcpy(b, &v, 4);
  put(ctx, id, b, valid);
}

void put_u32(hsdb_ctx* ctx, uint16_t id, uint32_t v, uint8_t valid) {
  uint8_t b[4];
  utl_put_le32(b, v);
  put(ctx, id, b, valid);
}

bool anlg(uint32_t input, float* v) { return iop_zok_get_anlg_in(input, v); }

// ---- the version block ----

// A text into its fixed field: cut to the field, the rest NUL.
void copy_field(uint8_t* field, uint32_t size, const char* text, uint32_t text_max) {
  memset(field, 0, size);
  // The smaller of the two limits bounds both the read and the copy. A text that fills the field
  // completely has no NUL after it, so readers must go by the field's size.
  const size_t n = strnlen(text, text_max < size ? text_max : size);
  memcpy(field, text, n);
}

void fill_item(uint32_t i, const char* text, uint32_t text_max) {
  copy_field(g.ver + VER[i].ofst, VER[i].size, text, text_max);
  g.ver_filled[i] = 1;
}

bool board_ok(uint32_t board) {
  uint32_t size = 0;
  uint8_t kind = 0;
  const uint16_t s = hwm_usr_rgn_status(BOARD_RGN[board], &size, &kind);
  return s == 0 || s == 1;
}

// The 16-byte field holds the part number in its first 8 bytes and the revision from byte 8 on. If
// the region or its data cannot be read, neither field nor flag is touched, so the next
// fill_versions tries again.
void fill_board(uint32_t i, uint32_t board) {
  char part[8] = {}, rev[5] = {}, serial[16], desc[32], code[8];
  hwm_prod_date d1{}, d2{};
  if (!board_ok(board) ||
      hwm_get_prod_data(board, part, sizeof part, rev, sizeof rev, serial, sizeof serial, desc, sizeof desc, &d1,
                        &d2, code, sizeof code) != 0)
    return;
  uint8_t* f = g.ver + VER[i].ofst;
  memset(f, 0, VER[i].size);
  // An 8-character part number fills its array with no room for a NUL, hence the bounded length
  // here and for the revision.
  memcpy(f, part, strnlen(part, sizeof part));
  memcpy(f + 8, rev, strnlen(rev, sizeof rev));
  g.ver_filled[i] = 1;
}

// Fills the items whose sources answer now; an item stays as it was once filled.
void fill_versions(void) {
  if (!g.ver_filled[VER_SW]) fill_item(VER_SW, SW_VERSION, sizeof SW_VERSION);
  int16_t cycle = 0;
  adb_date dates[3];
  uint8_t info[3] = {};
  // The filled flag is tested first, so the database header is no longer asked once the cycle is
  // stored. The number is padded to four digits: cycle 905 becomes "0905" followed by four NULs in
  // the 8-byte field.
  if (!g.ver_filled[VER_CYCLE] && adb_hdr_get_cycle_dates(&cycle, dates, info)) {
    char t[16];
    snprintf(t, sizeof t, "%04d", static_cast<int>(cycle));
    fill_item(VER_CYCLE, t, sizeof t);
  }
  // Runs again with each status record, so a board that answers late still gets into a later one.
  for (uint32_t k = 0; k < 3; ++k)
    if (!g.ver_filled[VER_BOARD2 + k]) fill_board(VER_BOARD2 + k, BOARD_OF[k]);
}

// ---- the status record ----

uint16_t own_sts_pkt(void) {
  // Any unit that is neither MFD1 nor PFD2 falls to the PFD1 packet.
  switch (SYS_get_this_lru()) {
    case LRU_MFD1: return PKT_STS_MFD1;
    case LRU_PFD2: return PKT_STS_PFD2;
    default: return PKT_STS_PFD1;
  }
}

// Builds all 144 bytes anew; r must have room for them. The version block takes bytes 20 to 131,
// its filled flags 132 to 139 and two analog outputs 140 to 143. Bytes 0 to 3 stay zero, as do 4
// to 11 when the unit record cannot be read.
void build_sts(uint8_t* r) {
  memset(r, 0, STS_SIZE);
  uint8_t unit[8];
  if (REG_read(TAG_UNIT_REC, unit, sizeof unit) == ERR_OK) memcpy(r + 4, unit, sizeof unit);
  r[12] = SYS_get_mode();
  r[13] = SYS_get_state();
  utl_put_le16(r + 14, static_cast<uint16_t>(HWM_pvg_get_frmt_adc(2)));
  utl_put_le16(r + 16, static_cast<uint16_t>(HWM_pvg_get_frmt_adc(15)));
  utl_put_le16(r + 18, static_cast<uint16_t>(HWM_pvg_get_frmt_adc(16)));
  // Has to come before the two copies below, so that an item filled just now goes out together
  // with its flag in this same record.
  fill_versions();
  memcpy(r + VER_OFST, g.ver, VER_SIZE);
  memcpy(r + VER_FLAGS_OFST, g.ver_filled, VER_ITEMS);
  utl_put_le16(r + 140, hwm_usr_get_anlg_outp(0));
  utl_put_le16(r + 142, hwm_usr_get_anlg_outp(3));
}

// ---- selections ----

// The autopilot kind as the published packets know it: 0 none, 1 and 2 the two kinds.
uint8_t ap_kind(void) {
  switch (iop_ap_intf_get_kind()) {
    case IOP_AP_KIND_A: return 1;
    case IOP_AP_KIND_B: return 2;
    default: return 0;
  }
}

// Without an autopilot the selection is published at once. With one, a new selection is held back
// until it has stood still for more than 3 s. If it moves from 5000 to 5100 at 10000 ms and to
// 5200 at 11000 ms, 5000 keeps going out until a run after 14000 ms publishes 5200.
float alt_to_publish(void) {
  const float sel = IOP_get_alt_select();
  if (ap_kind() == 0) return g.alt_pub = sel;
  const uint32_t now = now_ms();
  if (sel != g.alt_seen) {
    g.alt_seen = sel;
    // Each further change restarts the wait, so values passed on the way to the final one are not
    // published.
    g.alt_chg_ms = now ? now : 1;
  }
  if (g.alt_chg_ms && now - g.alt_chg_ms > ALT_SETTLE_MS) {
    g.alt_pub = sel;
    g.alt_chg_ms = 0;
  }
  return g.alt_pub;
}

// The speed that turns a roll-steering value into a turn rate: the true airspeed when it lies
// within the usable range, else the ground speed limited to it, else a default.
float steer_speed(void) {
  float v = 0;
  // An out-of-range airspeed is dropped rather than limited, because ground speed may still give a
  // better figure. Each way out of this function yields a value from SPEED_MIN to SPEED_MAX, so
  // put_roll_steer never divides by zero.
  if (iop_air_get_tas(&v) && std::isfinite(v) && v >= SPEED_MIN && v <= SPEED_MAX) return v;
  if (pvt_intf_get_gs(&v) && std::isfinite(v)) return v < SPEED_MIN ? SPEED_MIN : v > SPEED_MAX ? SPEED_MAX : v;
  return SPEED_DFLT;
}

void put_roll_steer(hsdb_ctx* ctx, uint16_t id) {
  float sab[3];
  float rec[4] = {};
  const bool ok = nav_get_roll_steer(sab);
  if (ok) {
    rec[0] = sab[0];
    // The turn rate grows with the steering value and shrinks with speed: 0.1 at the default 61.73
    // m/s gives 0.1 * 10.317 / 61.73, about 0.0167. Without steering data the record goes out as
    // zeros marked invalid.
    rec[1] = sab[0] * ROLL_GAIN / steer_speed();
    rec[2] = sab[1];
    rec[3] = sab[2];
  }
  uint8_t b[16];
  memcpy(b, rec, sizeof b);
  put(ctx, id, b, ok ? 1 : 0);
}

bool nav_on_loc(uint32_t radio) {
  uint32_t khz = 0;
  return iop_nav_get_radio_freq(radio, &khz) && nav_freq_is_loc(khz);
}

// The GPS annunciation: on when this side navigates by GPS and the setting is clear; with the
// setting, on for 5 s after a change to a localizer or back to GPS.
uint8_t gps_annun(void) {
  const uint8_t sel = usr_get_side_sel();
  // Only the radio this side has selected counts, so a localizer tuned on the other one does not.
  // With GPS selected (0) loc is therefore 0.
  const uint8_t loc = (sel == 1 && nav_on_loc(RADIO_NAV1)) || (sel == 2 && nav_on_loc(RADIO_NAV2));
  uint8_t setting = 0;
  if (REG_read(TAG_GPS_ANNUN, &setting, 1) != ERR_OK) setting = 0;
  uint8_t v = sel == 0 && setting == 0 ? 1 : 0;
  if (setting && (sel == 0 || loc)) {
    // The first half catches GPS giving way to a localizer. In the second loc is 0, so it holds
    // only if the last run was on a localizer; returning to GPS from another kind of NAV frequency
    // opens no window.
    const bool change = (loc && !g.gps_loc && g.gps_sel == 0) || (sel == 0 && g.gps_sel != 0 && g.gps_loc != loc);
    const uint32_t now = now_ms();
    if (change) g.gps_win_ms = now ? now : 1;
    // A change seen at 20000 ms keeps the annunciation on up to 24999 ms; at 25000 ms the window
    // closes and stays closed until the next change.
    if (g.gps_win_ms && now - g.gps_win_ms < GPS_ANNUN_MS)
      v = 1;
    else
      g.gps_win_ms = 0;
  }
  // Saved on every run, whatever the setting, and only after the comparison above; saved earlier,
  // no change would ever be seen.
  g.gps_sel = sel;
  g.gps_loc = loc;
  return v;
}

// An air-data computer's indicated airspeed in store B; 0 when it cannot be read.
float adc_ias(uint16_t id) {
  float v = 0;
  // Only validity 1 counts as a reading. The 0 returned otherwise lies below both limits, so one
  // missing computer does not keep ias_flag from clearing.
  if (iohub_b_pkt_get(id, &v) != 1 || !std::isfinite(v)) return 0;
  return v;
}

// The airspeed flag: this side's discrete, set above 135 kt on either air-data computer and
// cleared below 130 kt on both.
uint8_t ias_flag(void) {
  // The discrete serves as the flag's memory between the two limits. With one computer at 68 m/s
  // and the other at 0, neither test below decides and the discrete's present value is returned;
  // 70 m/s on either gives 1.
  uint8_t flag = 0;
  if (!iohub_dscrt_data_get_in(DSCRT_IAS_130, &flag)) flag = 0;
  const float a = adc_ias(PKT_ADC_IAS_PIL), b = adc_ias(PKT_ADC_IAS_COPIL);
  if (a > IAS_ON || b > IAS_ON) return 1;
  if (a < IAS_OFF && b < IAS_OFF) return 0;
  return flag;
}

// ---- flags with hysteresis ----

uint8_t hyst_below(uint8_t flag, float v, float on_below, float off_above) {
  // With the fuel limits, 26 gives 1, 31 gives 0 and 28 returns the flag passed in. The caller
  // must store the result for the next call, and on_below must not exceed off_above.
  if (v < on_below) return 1;
  if (v > off_above) return 0;
  return flag;
}

// Raises the flag only after enough successive low readings. While the detector packet is not
// valid, count and flag stand still and the last flag goes out marked invalid.
void chip_step(hsdb_ctx* ctx, uint16_t id, uint32_t k) {
  float reading = 0;
  const uint8_t valid = iop_hsdb_get(ctx, k ? PKT_CHIP_DETECTOR_2 : PKT_CHIP_DETECTOR_1, &reading);
  const uint16_t row = iop_hsdb_lut(ctx, id);
  // The callback runs once per transmission, so the row's period turns 500 ms into a number of
  // readings. A missing row or a period of 0 counts as 100, which also keeps the division below
  // from dividing by zero.
  const uint32_t period = row != HSDB_NO_ROW && ctx->tbl[row].period ? ctx->tbl[row].period : 100;
  if (valid == 1) {
    if (reading < CHIP_READING_LIMIT) {
      // At a period of 100 this takes 5 low readings in a row, at 200 it takes 2. One reading at
      // or above the limit clears both count and flag.
      if (++g.chip_cnt[k] >= CHIP_FLAG_MS / period) g.chip[k] = 1;
    } else {
      g.chip_cnt[k] = 0;
      g.chip[k] = 0;
    }
  }
  put_u8(ctx, id, g.chip[k], valid == 1 ? 1 : 0);
}

// Switches on above 13 and off below 11; at 12 the warning stays as it was. It is driven by
// received packets, so the sound repeats only while they keep arriving.
void warn_step(warn_state* w, float v, uint32_t msg) {
  if (v > WARN_ON) w->active = 1;
  if (v < WARN_OFF) w->active = 0;
  if (!w->active) return;
  const uint32_t now = now_ms();
  if (w->played_ms == 0 || now - w->played_ms >= WARN_REPEAT_MS) {
    iop_aud_msg_play_dflt(msg);
    w->played_ms = now ? now : 1;
  }
}

// ---- tuning records of the ADF and DME receivers ----

void put_dme_tune(hsdb_ctx* ctx, uint16_t id) {
  const uint32_t k = id - PKT_DME_1;
  // Without the receiver nothing is written, not even an invalid record.
  if (!g.dme_instld[k]) return;
  uint8_t r[DME_REC_SIZE] = {};
  if (REG_read(TAG_DME_1 + k, r, sizeof r) != ERR_OK) {
    memset(r, 0, sizeof r);
    utl_put_le32(r, DME_DFLT_KHZ);
  }
  put(ctx, id, r, 1);
}

void put_adf_tune(hsdb_ctx* ctx, uint16_t id) {
  // The two ADF packet numbers are not adjacent (235 and 244), so the index cannot be had by
  // subtraction as it is for the DME.
  const uint32_t k = id == PKT_ADF_1 ? 0 : 1;
  if (!g.adf_instld[k]) return;
  uint8_t r[ADF_REC_SIZE] = {};
  if (REG_read(TAG_ADF_1 + k, r, sizeof r) != ERR_OK) {
    memset(r, 0, sizeof r);
    utl_put_le32(r, ADF_DFLT_ACTV);
    utl_put_le32(r + 4, ADF_DFLT_STBY);
    r[8] = 1;
    r[9] = 50;
  }
  // Caps the active frequency at byte 0 and the standby one at byte 4, after the defaults are in
  // place so that they are covered too: 1799500 becomes 1749500, while 190000 passes unchanged.
  // Only the outgoing copy is altered, not the stored record.
  if (iop_adf_is_limited())
    for (uint32_t at : {0u, 4u})
      if (utl_get_le32(r + at) > ADF_LIMIT) utl_put_le32(r + at, ADF_LIMIT);
  put(ctx, id, r, 1);
}

// ---- oxygen command pulses ----

// True while the oxygen commands rest: the setting off, the aircraft not above 12,000 ft or the
// cabin input not asking, or either source unreadable.
bool oxy_resting(uint8_t setting) {
  float alt = 0, press = 0;
  // The comparisons are written negated so that a reading that is not a number also counts as
  // resting.
  return setting == 0 || !iop_air_get_baro_alt(&alt) || !(alt > OXY_ALT_MIN) || !anlg(IN_CABIN_PRESS, &press) ||
         !(press < OXY_PRESS_MAX);
}

// Starts a pulse of the given command (1 ON, 0 OFF) for two transmissions.
void oxy_pulse(uint8_t cmd) {
  g.oxy_rem = cmd;
  g.oxy_rpt = OXY_PULSES;
}

bool oxy_start_due(void) {
  uint32_t sts = 0;
  const uint32_t now = now_ms();
  // The 10 s start when unit 0's status can first be read, not at power-up.
  if (!g.oxy_sts_ms && iop_zok_get_unit_status(0, &sts)) g.oxy_sts_ms = now ? now : 1;
  return !g.oxy_start_sent && g.oxy_sts_ms && now - g.oxy_sts_ms >= OXY_START_MS;
}

// Sends the oxygen setting as short pulses on two packets. When it goes from 0 to 1, ON is 1 and
// OFF is 0 for two runs, then both are 0; a change to 0 does the same on OFF. Both packets are
// written from the ON packet's callback, so each run uses up one transmission of the pulse.
void put_oxy(hsdb_ctx* ctx) {
  uint8_t setting = 0;
  const uint8_t dflt = 0;
  REG_read_or_dflt(TAG_OXY, &setting, 1, &dflt);
  // Any non-zero setting becomes 1, since it is compared with the remembered command and sent as
  // it is.
  setting = setting ? 1 : 0;
  // A setting of 0 always rests, so the branch that forgets the remembered setting is reached only
  // with the setting ON.
  if (oxy_resting(setting)) {
    g.oxy_armed = 1;
  } else if (g.oxy_armed) {
    // Oxygen is asked for again: the remembered setting is forgotten, so an ON setting goes out.
    g.oxy_armed = 0;
    g.oxy_rem = 0;
  }
  if (!g.oxy_rpt) {
    if (setting != g.oxy_rem) {
      oxy_pulse(setting);
    } else if (oxy_start_due()) {
      // The start-up command repeats the present setting although nothing changed, so that an OFF
      // setting is sent once too. It is marked as sent first and so happens only once per start.
      g.oxy_start_sent = 1;
      oxy_pulse(setting);
    }
  }
  uint8_t on = 0, off = 0;
  if (g.oxy_rpt) {
    on = g.oxy_rem;
    off = g.oxy_rem ? 0 : 1;
    --g.oxy_rpt;
  }
  g.oxy_rem = setting;
  put_u8(ctx, PKT_OXY_ON, on, 1);
  put_u8(ctx, PKT_OXY_OFF, off, 1);
}

}  // namespace

// ---- start-up ----

extern "C" void iohub_c_dspl_pkts_init(void) {
  // Must come first, as everything below fills parts of this state.
  memset(&g, 0, sizeof g);
  // Setting both values alike means an unchanged selection starts no settling time, and the first
  // altitude published is the real one.
  g.alt_pub = g.alt_seen = IOP_get_alt_select();
  for (uint32_t k = 0; k < 2; ++k) {
    // Asked once here and then remembered for the tuning packets. The receivers are numbered from
    // 1, the arrays from 0.
    g.dme_instld[k] = iop_is_dme_instld(k + 1) ? 1 : 0;
    g.adf_instld[k] = iop_is_adf_instld(k + 1) ? 1 : 0;
  }
  fill_versions();
  uint8_t r[STS_SIZE];
  build_sts(r);
  if (hsdb_ctx* c = iohub_c_ctx()) put(c, own_sts_pkt(), r, 1);
}

// The caller's buffer must hold 112 bytes; items not filled yet read as zeros.
extern "C" void iohub_c_ver_block_get(uint8_t* out) { memcpy(out, g.ver, VER_SIZE); }

// ---- transmit callbacks ----

extern "C" void iohub_c_sts_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id < PKT_STS_PFD1 || pkt_id > PKT_STS_PFD2) return;
  uint8_t r[STS_SIZE];
  build_sts(r);
  put(ctx, pkt_id, r, 1);
}

extern "C" void iohub_c_sel_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  // The pilot's and copilot's packets of a pair get the same value, this display's own; only the
  // packet number differs.
  switch (pkt_id) {
    case PKT_ALT_PIL: case PKT_ALT_COPIL: put_f32(ctx, pkt_id, alt_to_publish(), 1); break;
    case PKT_BARO_PIL: case PKT_BARO_COPIL: put_f32(ctx, pkt_id, iop_air_get_baro_set(), 1); break;
    case PKT_CRS_PIL: case PKT_CRS_COPIL: put_u32(ctx, pkt_id, IOP_get_crs_select(), 1); break;
    case PKT_HDG_PIL: case PKT_HDG_COPIL: put_u32(ctx, pkt_id, IOP_get_hdg_select(), 1); break;
    case PKT_MAG_VAR_PIL: case PKT_MAG_VAR_COPIL: put_f32(ctx, pkt_id, NAV_corr(0), 1); break;
    case PKT_VSPD_PIL: case PKT_VSPD_COPIL: {
      float v = 0;
      const bool ok = iop_snsr_get_item33(&v);
      put_f32(ctx, pkt_id, v, ok ? 1 : 0);
      break;
    }
    case PKT_WIND_PIL: case PKT_WIND_COPIL: {
      uint8_t w[NAV_WIND_SIZE] = {};
      // Suppressed wind is still copied into the packet but marked invalid. The two values go out
      // in the reverse of their order in the record: bytes 8 to 11 first, then 4 to 7.
      const bool ok = NAV_get_wind(w) != 0 && !nav_intf_wind_sup();
      uint8_t b[8] = {};
      memcpy(b, w + 8, 4);
      memcpy(b + 4, w + 4, 4);
      put(ctx, pkt_id, b, ok ? 1 : 0);
      break;
    }
    case PKT_ROLL_PIL: case PKT_ROLL_COPIL: put_roll_steer(ctx, pkt_id); break;
    case PKT_APPR_ANNUN: put_u8(ctx, pkt_id, nav_get_appr_annun(), 1); break;
    case PKT_GPS_ANNUN: put_u8(ctx, pkt_id, gps_annun(), 1); break;
    case PKT_SELECTED_FD:
      // With either link configured nothing is written and the packet's stored value stands.
      if (!iohub_cnfg_is_lnk_cnfgd(LNK_AFCS_A) && !iohub_cnfg_is_lnk_cnfgd(LNK_AFCS_B)) put_u8(ctx, pkt_id, 1, 1);
      break;
    default: break;
  }
}

extern "C" void iohub_c_flag_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  float a = 0, b = 0;
  switch (pkt_id) {
    case PKT_BUS_TIE:
      if (anlg(IN_BUS_VOLTS, &a) && anlg(IN_ENG_SPEED, &b)) {
        // Both inputs must reach their upper limits to set the flag, but either one below its
        // lower limit clears it: 2.5 with 1900 keeps the last state. A failed reading sends 0 as
        // invalid and leaves the remembered state alone.
        if (a >= 2.8f && b >= 2000.0f) g.bus_tie = 1;
        if (a < 2.0f || b < 1800.0f) g.bus_tie = 0;
        put_u8(ctx, pkt_id, g.bus_tie, 1);
      } else {
        put_u8(ctx, pkt_id, 0, 0);
      }
      break;
    case PKT_LOW_FUEL_L: case PKT_LOW_FUEL_R: {
      const uint32_t k = pkt_id - PKT_LOW_FUEL_L;
      const bool ok = k ? iop_eis_get_right_fuel_qty(&a) : iop_eis_get_left_fuel_qty(&a);
      // Unlike the bus tie, a failed reading clears the remembered flag, so a quantity that
      // returns inside the band, such as 28, reads as not low.
      g.low_fuel[k] = ok ? hyst_below(g.low_fuel[k], a, LOW_FUEL_ON, LOW_FUEL_OFF) : 0;
      put_u8(ctx, pkt_id, g.low_fuel[k], ok ? 1 : 0);
      break;
    }
    case PKT_FLAPS_STATE: {
      uint8_t v[4];
      if (REG_read(TAG_FLAPS, v, sizeof v) == ERR_OK) put(ctx, pkt_id, v, 1);
      break;
    }
    case PKT_SELECTED_OAT: {
      uint8_t v[8];
      if (REG_read(TAG_OAT, v, sizeof v) == ERR_OK) put(ctx, pkt_id, v, 1);
      break;
    }
    case PKT_AIRBORNE: {
      uint8_t on_grnd = 1;
      const bool ok = iop_get_on_grnd(&on_grnd) != 0;
      put_u8(ctx, pkt_id, ok && !on_grnd ? 1 : 0, ok ? 1 : 0);
      break;
    }
    case PKT_HDG_VALID: {
      int32_t hdg = 0;
      // Only whether a heading is available matters; the angle itself is dropped. The packet is
      // valid either way, since "no heading" is an answer too.
      put_u8(ctx, pkt_id, iop_ahrs_get_hdg_scir(NAV_hdg_ref(), &hdg) ? 1 : 0, 1);
      break;
    }
    case PKT_HOUR_METER: put_u8(ctx, pkt_id, iop_utl_is_eng_running() ? 1 : 0, 1); break;
    case PKT_IAS_130: put_u8(ctx, pkt_id, ias_flag(), 1); break;
    case PKT_GA_ANNUNC: {
      uint8_t rec[64] = {};
      // With an autopilot of either kind the packet goes out as 0 and invalid.
      const bool ok = IOP_get_afcs_annunc_data(rec) && ap_kind() == 0;
      put_u8(ctx, pkt_id, ok && (rec[19] == 11 || rec[15] == 8) ? 1 : 0, ok ? 1 : 0);
      break;
    }
    case PKT_FUEL_SELECT_OFF: {
      uint8_t d = 0;
      iohub_dscrt_data_get_in(DSCRT_FUEL_SELECT_OFF, &d);
      // Makes the flag blink: bit 0x200 of the millisecond timer changes every 512 ms, so an
      // active discrete shows for 512 ms and is blanked for the next 512 ms.
      if (!(now_ms() & BLINK_BIT)) d = 0;
      put_u8(ctx, pkt_id, d, 1);
      break;
    }
    case PKT_RUDDER_LIMIT: {
      float clr = 0, set = 0;
      if (anlg(IN_RUDDER, &a) && REG_read(TAG_RUDDER_CLR, &clr, 4) == ERR_OK &&
          REG_read(TAG_RUDDER_SET, &set, 4) == ERR_OK) {
        // Both limits come from the registry. With a clear limit of 10 and a set limit of 5, a
        // reading of 4 sets the flag, 7 keeps it and 11 clears it. If any of the three values
        // cannot be read, the flag starts again from 0.
        if (g.rudder_limit && a > clr) g.rudder_limit = 0;
        else if (!g.rudder_limit && set > a) g.rudder_limit = 1;
        put_u8(ctx, pkt_id, g.rudder_limit, 1);
      } else {
        g.rudder_limit = 0;
        put_u8(ctx, pkt_id, 0, 0);
      }
      break;
    }
    case PKT_CHIP_1: case PKT_CHIP_2: chip_step(ctx, pkt_id, pkt_id - PKT_CHIP_1); break;
    case PKT_LOW_OIL:
      if (anlg(IN_OIL_PRESS, &a)) {
        const uint32_t now = now_ms();
        uint8_t flag = 0;
        if (a < LOW_OIL_LIMIT) {
          // First below the limit at 1000 ms, the flag is still 0 at 5999 ms and 1 at 6000 ms. A
          // single reading at or above the limit restarts the wait; a failed reading does not.
          if (!g.low_oil_since) g.low_oil_since = now ? now : 1;
          flag = now - g.low_oil_since > LOW_OIL_MS ? 1 : 0;
        } else {
          g.low_oil_since = 0;
        }
        put_u8(ctx, pkt_id, flag, 1);
      } else {
        put_u8(ctx, pkt_id, 0, 0);
      }
      break;
    case PKT_LANDING_GEAR: {
      uint8_t g1 = 0, g2 = 0;
      // Both discretes must be readable for a valid packet, even though either one alone sets the
      // flag.
      const bool ok = iohub_dscrt_data_get_in(DSCRT_GEAR_1, &g1) && iohub_dscrt_data_get_in(DSCRT_GEAR_2, &g2);
      put_u8(ctx, pkt_id, g1 == 1 || g2 == 1 ? 1 : 0, ok ? 1 : 0);
      break;
    }
    case PKT_XPDR_ADDR: {
      uint8_t form[IOP_XPDR_FORM_SIZE] = {};
      const bool ok = iohub_cnfg_mngr_call_prod_hndlr(PROD_XPDR_1, IOHUB_CNFG_SRC_STORED, XPDR_CODE_FORM, nullptr,
                                                      form, sizeof form);
      put_u32(ctx, pkt_id, utl_get_le32(form + XPDR_ADDR_OFST), ok ? 1 : 0);
      break;
    }
    case PKT_DME_1: case PKT_DME_2: put_dme_tune(ctx, pkt_id); break;
    case PKT_ADF_1: case PKT_ADF_2: put_adf_tune(ctx, pkt_id); break;
    case PKT_OXY_ON: put_oxy(ctx); break;
    case PKT_AOA: {
      float aoa = 0;
      const bool ok = iop_get_aoa(&aoa);
      put_f32(ctx, pkt_id, aoa, ok ? 1 : 0);
      break;
    }
    case PKT_AUD_VOICE: {
      uint8_t v = 1;
      const uint8_t dflt = 1;
      REG_read_or_dflt(TAG_VOICE, &v, 1, &dflt);
      put_u8(ctx, pkt_id, v, 1);
      break;
    }
    default: break;
  }
}

// ---- receive callbacks ----

extern "C" void iohub_c_sts_rx_hndlr(uint16_t pkt_id, hsdb_ctx*) {
  uint8_t m[8] = {};
  utl_put_le16(m, MSG_DSPL_STS);
  // The message names only the sending display: 1 for packet 246, 0 for 247, 2 for any other. The
  // status record itself is not read here.
  m[4] = pkt_id == PKT_STS_PFD1 ? 1 : pkt_id == PKT_STS_MFD1 ? 0 : 2;
  iohub_b_send_msg(m);
}

extern "C" void iohub_c_warn_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  float v = 0;
  // A packet that is invalid or not a number is ignored entirely, so the warning's latch keeps its
  // state.
  if (iop_hsdb_get(ctx, pkt_id, &v) != 1 || !std::isfinite(v)) return;
  if (pkt_id == PKT_STALL_WARN)
    warn_step(&g.stall, v, AUD_STALL);
  else if (pkt_id == PKT_GEAR_WARN)
    warn_step(&g.gear, v, AUD_GEAR);
}

extern "C" void iohub_c_timer_sw_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id != PKT_TIMER_PIL && pkt_id != PKT_TIMER_COPIL) return;
  const uint32_t k = pkt_id - PKT_TIMER_PIL;
  const uint32_t me = SYS_get_this_lru();
  // Decides which display acts on a switch: the pilot's belongs to PFD1, or to MFD1 while its
  // state is 1; the copilot's to any unit other than these two.
  const bool served = k == 0 ? (me == LRU_PFD1 || (me == LRU_MFD1 && SYS_get_state() == 1))
                             : (me != LRU_PFD1 && me != LRU_MFD1);
  uint8_t v = 0;
  if (iop_hsdb_get(ctx, pkt_id, &v) != 1) return;
  if (served && v == 1 && g.timer_sw[k] == 0) tsk_usr_send_evnt(TASK_AUX, EVNT_AUX_WNDS);
  // Stored even when another display serves the switch. If MFD1 takes over while the switch is
  // held at 1, it does not mistake that for a new press.
  g.timer_sw[k] = v;
}

extern "C" void iohub_c_ga_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id != PKT_GA_PXO1 && pkt_id != PKT_GA_PXO2) return;
  const uint32_t k = pkt_id - PKT_GA_PXO1;
  uint8_t v = 0;
  if (iop_hsdb_get(ctx, pkt_id, &v) != 1) return;
  // Only the change from 0 to 1 acts, so a held button asks once.
  if (v == 1 && g.ga_btn[k] == 0 && nav_intf_is_appr_loaded(APPR_OF_ACTV_RTE)) {
    nav_intf_rqst_8006();
    if (nav_intf_get_aux_flag() == 0) nav_set_vloc_mode(0, 0);
  }
  // Remembered even when no approach was loaded: a button held until one is loaded does nothing
  // and has to be released and pressed again.
  g.ga_btn[k] = v;
}
