// The Cessna Mustang engine page's rules (airframe 0x16), each a small routine the page and its
// tests share: the target fan speed and thrust-mode text from the thrust lever and the engine
// units' status, the synchronisation text, the flap text, the fuel unit, the high-altitude flag
// with its hysteresis, the trims, the oil pressure and temperature bands from the engine units'
// limits with their timed behaviours, the demonstration gate and the engine event marker's trend
// record; and the page itself, whose data opens to the page's tests.
#pragma once
#include <cstdint>

#include "cdp_engn_list.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_dial.h"
#include "cdp_gauge_lin.h"
#include "cdp_main.h"
#include "cdp_pg_engn.h"
#include "ectm_wrtr.h"
#include "utl_iir2.h"

enum : uint32_t {
  MUSTANG_STATUS_TO_BIT = 1u << 11,   // the engine unit's take-off (reserve) bit of its status word
  MUSTANG_MODE_SYNC_BIT = 1u << 3,
  MUSTANG_FUEL_KG = 19,
  MUSTANG_FUEL_LB = 24,
  MUSTANG_SYS_MODE_DEMO = 4,
};

// The thrust modes by thrust lever detent.
enum mustang_thrust_t : uint8_t { MUSTANG_THRUST_NONE, MUSTANG_THRUST_TO, MUSTANG_THRUST_CLB, MUSTANG_THRUST_CRU };

// What the engine unit sends for one engine: its status word (when readable), the thrust lever
// angle (degrees) and its three target fan speeds (fractions, 1.0 = 100 %).
struct mustang_fadec {
  bool status_ok;
  uint32_t status;
  float tla;
  float n1_to, n1_clb, n1_cru;
};

// The engine values a trend record holds for one engine.
struct mustang_trend_vals {
  float serial;   // the engine unit's serial number
  float rat;      // the ram-air temperature of the engine's control channel
  float n1, n2, itt, fflow;
};

// The storage of one trend record: the values live beside the record that points at them.
struct mustang_trend {
  mustang_trend_vals v;
  ectm_rec rec;
};

enum : uint32_t {
  MUSTANG_SLOTS = 37,
  MUSTANG_LIMS = 22,
  MUSTANG_MARK = 0x16C510,
  MUSTANG_ENGINES = 2,
  MUSTANG_LIST = 24,
};

// The value slots.
enum : uint32_t {
  MUSTANG_S_TGT = 0, MUSTANG_S_TGT_MARK = 1, MUSTANG_S_N1 = 3, MUSTANG_S_OP = 5, MUSTANG_S_OT = 7,
  MUSTANG_S_FUEL_ALT = 9, MUSTANG_S_FQ = 11, MUSTANG_S_FUEL_ALT_TOT = 13, MUSTANG_S_FQ_TOT = 14,
  MUSTANG_S_FF_LB = 15, MUSTANG_S_FF_KG = 17, MUSTANG_S_FUEL_TEMP = 19, MUSTANG_S_ITT = 20, MUSTANG_S_N2 = 22,
  MUSTANG_S_GEN_V = 24, MUSTANG_S_GEN_A = 26, MUSTANG_S_BATT_V = 28, MUSTANG_S_BATT_A = 29,
  MUSTANG_S_CAB_ALT = 30, MUSTANG_S_CAB_RATE = 31, MUSTANG_S_LFE = 32, MUSTANG_S_DIFF = 33, MUSTANG_S_AIL = 34,
  MUSTANG_S_RUD = 35, MUSTANG_S_FLAPS = 36,
};

// The engine units' limits in the page's order: N1 high warning of both engines, the four oil
// pressure limits (low warning, low caution, high caution, high warning) of engine 1 then 2, the
// four oil temperature limits of engine 1 then 2, and the ITT high caution and warning of engine
// 1 then 2.
enum : uint32_t { MUSTANG_L_N1 = 0, MUSTANG_L_OP = 2, MUSTANG_L_OT = 10, MUSTANG_L_ITT = 18 };

struct mustang_data {
  uint32_t mark;            // MUSTANG_MARK: the data of this page
  uint8_t rev;              // the reversionary layout is laid out
  uint8_t want_rev;         // the layout the last update asks for
  int16_t wnd_w;            // the engine window's width, which with the state and mode picks the layout
  uint8_t maint;            // maintenance mode (item 9100)
  uint8_t kg;               // fuel in kilograms, else pounds
  uint8_t high_alt;
  uint8_t demo;             // the demonstration values apply
  uint8_t latch[MUSTANG_ENGINES];   // engine event markers
  uint8_t scroll;           // the message list's scroll index
  uint32_t scroll_ms;
  cdp_engn_item slot[MUSTANG_SLOTS];
  float lim[MUSTANG_LIMS];  // 9.9e24 invalid
  float cab_target;         // item 2103
  utl_iir2_coef rate_k;
  utl_iir2_state rate_st;
  // Texts of the readouts.
  const char* chnl[MUSTANG_ENGINES];
  const char* thrust[MUSTANG_ENGINES];
  uint8_t thrust_hl[MUSTANG_ENGINES];   // the engine's reported detent is its thrust mode
  const char* sync;
  const char *fuel_txt, *ff_txt;
  const char* ign[MUSTANG_ENGINES];
  const char* flaps_txt;
  uint8_t n1_state[MUSTANG_ENGINES], itt_state[MUSTANG_ENGINES], n2_state[MUSTANG_ENGINES];
  // When each engine's value entered its timed band (0: not in it).
  uint32_t op_low_ms[MUSTANG_ENGINES], op_high_ms[MUSTANG_ENGINES], ot_high_ms[MUSTANG_ENGINES];
  uint32_t amps_ms[MUSTANG_ENGINES];
  // The normal layout's gauges.
  cdp_gauge_tri tgt;
  cdp_gauge_lin n1[MUSTANG_ENGINES], itt[MUSTANG_ENGINES];
  cdp_gauge_lin op[MUSTANG_ENGINES], ot;
  cdp_gauge_lin fuel;
  cdp_gauge_tri fuel_tot, ff, fuel_temp;
  cdp_gauge_tri n2[MUSTANG_ENGINES];
  cdp_gauge_lin gen_v, gen_a;
  cdp_gauge_tri batt_v, batt_a, lfe;
  cdp_gauge_lin cab_alt, cab_rate, diff, trim;
  cdp_gauge_dial flaps;
  // The reversionary layout's readouts.
  cdp_gauge_tri r_op, r_ot, r_fuel, r_ff, r_gen_v, r_gen_a, r_batt_v, r_cab_alt, r_diff, r_flaps;
  cdp_gauge_scale lfe_rec;
  cdp_engn_list normal, reversionary;
  uint8_t vis_normal[MUSTANG_LIST], vis_rev[MUSTANG_LIST];
};

extern "C" {
// The page handler of airframe 0x16.
void cdp_pg_eis_cessna_mustang_hndlr(cdp_ctx* ctx);
// The page's data; null for a page of another handler.
mustang_data* cdp_pg_eis_mustang_data(const cdp_page_inst* page);
// The normal layout's fuel and flow unit texts ("LBS"/"KGS", "PPH"/"KGH") as the page places them.
void cdp_pg_eis_mustang_unit_txts(const mustang_data* d, cdp_gauge_txt* fuel, cdp_gauge_txt* ff);
// The thrust mode of one engine and its target fan speed (*target, 9.9e24 none): none without a
// readable status; take-off with the status's take-off bit; else by the thrust lever: cruise up
// to 42.5 degrees, climb up to 50.5, take-off up to 65.5, none above or for an unknown angle.
mustang_thrust_t cdp_pg_eis_mustang_thrust(const mustang_fadec* f, float* target);
// The text of a thrust mode ("T/O", "CLB", "CRU" or blank).
const char* cdp_pg_eis_mustang_thrust_text(mustang_thrust_t m);
// "SYNC" when both engines' engine mode flags are readable with bit 3 set, else blank.
const char* cdp_pg_eis_mustang_sync_text(bool ok_1, uint32_t mode_1, bool ok_2, uint32_t mode_2);
// "UP" above -0.5 and below 2.5 degrees, "TO/APR" above 13.5 and below 16.5, "LAND" above
// 28.5 and below 40.5, else blank.
const char* cdp_pg_eis_mustang_flaps_text(float deg);
// The fuel unit shown: kilograms for setting 19, else pounds with *forced = 24 (the setting the
// page writes back); true for kilograms.
bool cdp_pg_eis_mustang_fuel_kg(uint8_t setting, uint8_t* forced);
// The page's fuel unit: the setting read, forced to pounds (written only when it is not pounds
// already) unless it is kilograms; true for kilograms ("KGS"/"KGH"), else "LBS"/"PPH".
bool cdp_pg_eis_mustang_apply_fuel_unit(void);
// The high-altitude flag: set above 9144.111 m, kept down to 9083.15 m, set by an unknown altitude.
bool cdp_pg_eis_mustang_high_alt(bool was, float alt_m);
// The behaviour of the oil pressure's low caution band (upper = false) or high caution band
// (upper = true) after ms in it: the low one 11 after 90000 ms, the high one 8 after 440000 ms
// and 11 after 500000 ms; base before.
uint8_t cdp_pg_eis_mustang_op_caution(bool upper, uint32_t ms, uint8_t base);
// A trim from its two sender voltages: (A - B) / (A + B) x 32.468 plus the offset (9.9e24: none);
// 9.9e24 above 25, for A + B = 0 and for an input or a result that is not a finite number.
float cdp_pg_eis_mustang_trim(float a, float b, float offset);
// The oil pressure gauge's first five bands from one engine's limits (low warning, low caution,
// high caution, high warning): red below the low warning (11), yellow to the low caution (8, 11
// after 90000 ms in it), green to the high caution and yellow to the high warning (1 when plain,
// that is in maintenance mode or the reversionary layout, else 2; the yellow one 8 after 440000
// ms in it and 11 after 500000 ms), red above (11). Limits that do not ascend, or without a high
// warning, leave the configured record; false then.
bool cdp_pg_eis_mustang_op_bands(cdp_gauge_scale* s, const float* lim, bool plain, uint32_t low_ms,
                                 uint32_t high_ms);
// The oil temperature gauge's first five bands from engine 1's four limits, each one missing
// taken from engine 2's: red (11), yellow (8), green (1 when plain, else 2), yellow (8, or 11
// after 90000 ms in it), red (11); false, and the record as configured, as for the oil pressure.
bool cdp_pg_eis_mustang_ot_bands(cdp_gauge_scale* s, const float* lim_1, const float* lim_2, bool plain,
                                 uint32_t high_ms);
// The demonstration values apply: system mode 4 with byte 16 and byte 0 or 1 of the 60-byte
// demonstration setting set.
bool cdp_pg_eis_mustang_demo_on(uint8_t sys_mode, const uint8_t* setting);
// The trend record of one engine: entry 1 the serial number, 2 the ram-air temperature, 4 N1, 6
// N2, 7 ITT, 8 the fuel flow; entries 3 and 5 and the text blank.
void cdp_pg_eis_mustang_trend_rec(const mustang_trend_vals* v, mustang_trend* t);
// One draw's event-marker check of one engine: with the marker on and the latch clear, the
// record is appended to the trend file and the latch set; the marker off clears the latch.
// True when a line was written.
bool cdp_pg_eis_mustang_event_marker(bool on, uint8_t* latch, const mustang_trend_vals* v);
}
