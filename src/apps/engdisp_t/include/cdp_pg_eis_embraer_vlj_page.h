// The Embraer jet engine page's rules (airframe 0x1F), each a small routine the page and its
// tests share: the engine units' thrust rating and its text, the fuel-flow label, the battery
// readout colours, the landing gear states, and the flap indicator's colours, texts and codes
// with the alert and registry item they publish.
#pragma once
#include <cstdint>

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

extern "C" {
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
// The flap indicator.
void cdp_pg_eis_evlj_flaps(const evlj_flap_in* in, evlj_flap_out* out);
// Publishes the flap state: alert 1300 cleared for flap code 0 and raised for any other, and
// registry item 9123 = {flap code, selection code, 0, 0} written when it differs from *last
// (4 bytes, the item's last written content; all 0xFF before the first write).
void cdp_pg_eis_evlj_flaps_publish(uint8_t flap_code, uint8_t sel_code, uint8_t* last);
}
