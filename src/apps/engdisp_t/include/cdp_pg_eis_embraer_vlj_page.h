// The Embraer jet engine page's rules (airframe 0x1F), each a small routine the page and its
// tests share: the engine units' thrust rating and its text, the fuel-flow label, the battery
// readout colours, the landing gear states, and the flap indicator's colours, texts and codes
// with the alert and registry item they publish; and the page itself, whose data opens to the
// page's tests.
#pragma once
#include <cstdint>

#include "cdp_engn_list.h"
#include "cdp_fld_3d.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_dial.h"
#include "cdp_gauge_lin.h"
#include "cdp_main.h"
#include "cdp_pg_engn.h"
#include "eis_tod_dlg.h"
#include "utl_iir2.h"

enum : uint32_t {
  EVLJ_ALRT_FLAPS = 1300,
  EVLJ_TAG_FLAPS = 9123,
  EVLJ_FF_UNIT_PPH = 25,
  EVLJ_FLAP_CODE_NONE = 6,
  EVLJ_GEAR_UNKNOWN = 5,
  EVLJ_GEAR_RECENT_MS = 20000,
};

// The flap indicator's inputs: the three one-byte packets (valid when all three are readable),
// the flap angle (degrees) and whether the alert "A: NO TO FLAP" is raised.
struct evlj_flap_in {
  bool valid;
  uint8_t status, sel, b739;
  float angle;
  bool no_to_flap;
};

// What the indicator shows: colours of text, box and pointer; whether the angle stands (a
// valid angle inside -5 .. 40.89 degrees); the flaps at zero; the text, the flap code (0 .. 5, 6
// for none), the selection code (0 .. 5, 6 for none) and the target (9.9e24 for none).
struct evlj_flap_out {
  uint32_t text_clr, box_clr, ptr_clr;
  bool angle_ok;
  bool at_zero;
  const char* text;
  uint8_t flap_code, sel_code;
  float target;
};

enum : uint32_t {
  EVLJ_SLOTS = 32,
  EVLJ_MARK = 0x1FE175,
  EVLJ_ENGINES = 2,
  EVLJ_LIST = 24,
  EVLJ_GEARS = 3,
  EVLJ_ARROWS = 5,     // the cabin rate arrow and up to four status arrows
};

// The value slots.
enum : uint32_t {
  EVLJ_S_N1 = 0, EVLJ_S_OP = 2, EVLJ_S_OT = 4, EVLJ_S_FUEL_ALT = 6, EVLJ_S_FQ = 8, EVLJ_S_FUEL_ALT_TOT = 10,
  EVLJ_S_FQ_TOT = 11, EVLJ_S_FF = 12, EVLJ_S_FUEL_TEMP = 14, EVLJ_S_ITT = 15, EVLJ_S_N2 = 17, EVLJ_S_BATT = 19,
  EVLJ_S_CAB_ALT = 21, EVLJ_S_CAB_RATE = 22, EVLJ_S_LFE = 23, EVLJ_S_DIFF = 24, EVLJ_S_OXY = 25, EVLJ_S_ROLL = 26,
  EVLJ_S_YAW = 27, EVLJ_S_PITCH = 28, EVLJ_S_PITCH_RDOUT = 30, EVLJ_S_FLAPS = 31,
};

// A readout's colour state: warning (white on red), caution (black on yellow), else normal.
enum : uint8_t { EVLJ_NORMAL = 0, EVLJ_CAUTION = 1, EVLJ_WARNING = 2 };

struct evlj_data {
  uint32_t mark;        // EVLJ_MARK: the data of this page
  uint8_t narrow;       // the narrow layout (system state 1 or configuration mode at the opening)
  uint8_t demo;         // the demonstration values apply
  uint8_t on_ground;
  uint8_t cfg_idx;      // the configuration index from the alerts "K1" .. "K5"
  cdp_engn_item slot[EVLJ_SLOTS];
  float lim[4];         // N1 high warning of engines 1, 2; ITT high warning of engines 1, 2
  float target[EVLJ_ENGINES];         // the displayed target N1 (fraction), 9.9e24 none
  uint32_t target_clr[EVLJ_ENGINES];
  float tgt_mark[EVLJ_ENGINES];       // ENG_1_TARGET_N1, ENG_2_TARGET_N1
  uint8_t rating_code;
  uint8_t fadec_off[EVLJ_ENGINES], fadec_fail[EVLJ_ENGINES], fire[EVLJ_ENGINES];
  int32_t ign[EVLJ_ENGINES][2];       // ignition words, -1 unreadable
  uint8_t hi_field, rate_warn;
  uint8_t n1_state[EVLJ_ENGINES], itt_state[EVLJ_ENGINES], n2_state[EVLJ_ENGINES];
  uint8_t op_state[EVLJ_ENGINES], ot_state[EVLJ_ENGINES], fuel_state, cab_alt_state, cab_rate_state;
  uint32_t batt_clr[EVLJ_ENGINES];
  uint8_t gear[EVLJ_GEARS];           // nose, left, right
  uint8_t handle_known, handle;
  uint32_t handle_ms;                 // the last change of the gear handle
  uint32_t pitch_ptr_clr, pitch_txt_clr, pitch_bg_clr, pitch_frame_clr;
  float pitch_shown;                  // the pitch readout's value
  utl_iir2_coef rate_k;
  utl_iir2_state rate_st;
  evlj_flap_out flap;
  uint8_t flap_last[4];               // item 9123's last written content
  eis_tod tod;
  cdp_arrow arrow[EVLJ_ARROWS];       // the arrows of this update: cabin rate, then status
  uint8_t arrow_cnt;
  // Gauges of the layout.
  cdp_gauge_dial n1[EVLJ_ENGINES], itt[EVLJ_ENGINES], flaps, roll;
  cdp_gauge_tri n2, op, ot, ff, fq, fq_tot, fuel_temp, batt[EVLJ_ENGINES], cab_alt, cab_rate, diff, lfe, oxy, pitch_rdout;
  cdp_gauge_lin yaw, pitch;
  cdp_engn_list list;
  uint8_t vis[EVLJ_LIST];
};

extern "C" {
// The page handler of airframe 0x1F.
void cdp_pg_eis_embraer_vlj_hndlr(cdp_ctx* ctx);
// The page's data; null for a page of another handler.
evlj_data* cdp_pg_eis_evlj_data(const cdp_page_inst* page);
// The pitch trim table: degrees to the scale of gauge record 16 through -20 (the minimum), 1
// (band limit 0), 6 (band limit 1) and 20 (band limit 2); 9.9e24 for an unknown angle or record.
float cdp_pg_eis_evlj_pitch(float deg, const float* scale_pts);
// The rating mode of a rating word (bits 10 to 14 one-hot: 1 to 5; else 0).
uint8_t cdp_pg_eis_evlj_rating_mode(uint32_t word);
// The reserve state of the two flag words (a word not readable counts as 0): bit 21 of either 3,
// bit 20 2, bit 19 1, else 0.
uint8_t cdp_pg_eis_evlj_reserve(uint32_t flags_1, uint32_t flags_2);
// The rating code of the larger mode of both engines and the reserve state: mode 1 7, 2 6, 3 5,
// 4 1 to 4 by the reserve state, 5 0, anything else 8.
uint8_t cdp_pg_eis_evlj_rating_code(uint8_t mode, uint8_t reserve);
// "GA", "TO", "TO-RSV", "CON", "CLB", "CRZ" or blank.
const char* cdp_pg_eis_evlj_rating_text(uint8_t code);
// The colour of "ATR" below the rating: white for code 2, green for code 3, else 0 (not drawn).
uint32_t cdp_pg_eis_evlj_atr_colour(uint8_t code);
// "FF PPH" for fuel-flow unit 25, else "FF KGH".
const char* cdp_pg_eis_evlj_ff_label(uint8_t unit);
// A battery readout's colour: green above 17.95 V, white below 10.05 V, unchanged in between or
// for an unknown voltage.
uint32_t cdp_pg_eis_evlj_batt_colour(float volts, uint32_t was);
// A landing gear's state from its up and down discretes, the gear handle and whether the
// handle last moved at most 20000 ms ago: 0 up, 1 down, 2 in transit, 3 up against the handle,
// 4 down against the handle, 5 unknown.
uint8_t cdp_pg_eis_evlj_gear_state(bool up, bool down, bool handle_down, bool recent);
// The cabin rate arrow beside the rate readout at (x, y): 29 pixels right of it, pointing up from
// y + 1 for a climbing cabin and down from y - 12 for a descending one, green, red with the rate
// warning; false (no arrow) for an unknown rate or a rate of 0.
bool cdp_pg_eis_evlj_rate_arrow(float rate, bool warn, float x, float y, cdp_arrow* out);
// The status arrows of the engine units' status records (bytes 3 and 4 of each; an unreadable
// record counts as zeros): a byte of 1 in either record points a yellow arrow left from 18 pixels
// left of its point, 2 right from 18 pixels right of it, 4 pixels above the point; byte 3 at the
// roll trim dial's label point, byte 4 at the yaw trim gauge's. Writes up to four; the count.
uint32_t cdp_pg_eis_evlj_status_arrows(const uint8_t bytes[EVLJ_ENGINES][2], bool narrow, cdp_arrow* out);
// The flap indicator.
void cdp_pg_eis_evlj_flaps(const evlj_flap_in* in, evlj_flap_out* out);
// Publishes the flap state: alert 1300 cleared for flap code 0 and raised for any other, and
// registry item 9123 = {flap code, selection code, 0, 0} written when it differs from *last
// (4 bytes, the item's last written content; all 0xFF before the first write).
void cdp_pg_eis_evlj_flaps_publish(uint8_t flap_code, uint8_t sel_code, uint8_t* last);
}
