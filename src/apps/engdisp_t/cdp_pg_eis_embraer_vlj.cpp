// The Embraer jet engine page's rules: the thrust rating from the engine units' rating and flag
// words, the fuel-flow label, the battery readouts' colours with their hysteresis, the landing
// gear states against the gear handle, and the flap indicator with the alert and registry item
// that carry its state to the other applications.
#include <cstring>

#include "cdp_pg_eis_embraer_vlj_page.h"
#include "cdp_pt6a.h"
#include "reg_pvg.h"
#include "sys_usr_alrt.h"

namespace {

constexpr float INVALID = CDP_PT6A_INVALID;
constexpr uint32_t WHITE = 0xFFFFFFFFu, GREEN = 0xFF00FF00u, RED = 0xFFFF0000u, YELLOW = 0xFFFFFF00u,
                   BLACK = 0xFF000000u, DARK = 0xFF202020u;
constexpr float BATT_GREEN_V = 17.95f, BATT_WHITE_V = 10.05f;
constexpr float FLAP_MIN = -5, FLAP_MAX = 40.89f;

enum : uint32_t { RATING_FIRST_BIT = 10, RATING_BITS = 5, RSV_3 = 1u << 21, RSV_2 = 1u << 20, RSV_1 = 1u << 19 };

bool bit(uint8_t b, int n) { return (b >> n & 1) != 0; }

// The flap text and code of the normal state (green on dark grey) from the angle and selection.
const char* normal_text(float a, uint8_t sel) {
  if (a < 1 && bit(sel, 0)) return "0";
  if (a >= 9 && a <= 11 && bit(sel, 1)) return "1";
  if (a >= 25 && a <= 27 && bit(sel, 2)) return "2";
  if (a >= 35 && bit(sel, 3)) return "3";
  if (a >= 35 && bit(sel, 4)) return "FULL";
  return "--";
}

// The flap text of any other state, by the angle alone.
const char* other_text(float a, uint8_t sel) {
  if (a < 5) return "0";
  if (a < 18) return "1";
  if (a < 31) return "2";
  if (a < FLAP_MAX) return bit(sel, 4) ? "FULL" : "3";
  return "--";
}

uint8_t code_of(const char* t) {
  static const char* const TEXTS[] = {"0", "1", "2", "3", "FULL", "--"};
  for (uint8_t i = 0; i < 6; ++i)
    if (strcmp(t, TEXTS[i]) == 0) return i;
  return EVLJ_FLAP_CODE_NONE;
}

// The selection code and target: 36 degrees for bit 3 or 4 without bits 0 to 2, 26 for bit 2
// alone, 10 for bit 1 alone, 0 for bit 0 alone while the flaps are not at zero.
void selection(uint8_t sel, bool at_zero, evlj_flap_out* o) {
  const bool low3 = (sel & 0x07) != 0;
  if ((bit(sel, 3) || bit(sel, 4)) && !low3) {
    o->target = 36, o->sel_code = bit(sel, 4) ? 4 : 3;
  } else if (bit(sel, 4)) {
    o->sel_code = 5;
  } else if (bit(sel, 2) && !bit(sel, 0) && !bit(sel, 1) && !bit(sel, 3)) {
    o->target = 26, o->sel_code = 2;
  } else if (bit(sel, 1) && !bit(sel, 0) && !bit(sel, 2) && !bit(sel, 3)) {
    o->target = 10, o->sel_code = 1;
  } else if ((sel & 0x1F) == 1 && !at_zero) {
    o->target = 0, o->sel_code = 0;
  } else {
    o->sel_code = 5;
  }
}

}  // namespace

extern "C" uint8_t cdp_pg_eis_evlj_rating_mode(uint32_t word) {
  switch (word >> RATING_FIRST_BIT & ((1u << RATING_BITS) - 1)) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 8: return 4;
    case 16: return 5;
    default: return 0;
  }
}

extern "C" uint8_t cdp_pg_eis_evlj_reserve(uint32_t flags_1, uint32_t flags_2) {
  const uint32_t f = flags_1 | flags_2;
  if (f & RSV_3) return 3;
  if (f & RSV_2) return 2;
  return f & RSV_1 ? 1 : 0;
}

extern "C" uint8_t cdp_pg_eis_evlj_rating_code(uint8_t mode, uint8_t reserve) {
  switch (mode) {
    case 1: return 7;
    case 2: return 6;
    case 3: return 5;
    case 4: return reserve <= 3 ? static_cast<uint8_t>(1 + reserve) : 8;
    case 5: return 0;
    default: return 8;
  }
}

extern "C" const char* cdp_pg_eis_evlj_rating_text(uint8_t code) {
  static const char* const TEXTS[] = {"GA", "TO", "TO", "TO", "TO-RSV", "CON", "CLB", "CRZ"};
  return code < 8 ? TEXTS[code] : "";
}

extern "C" uint32_t cdp_pg_eis_evlj_atr_colour(uint8_t code) { return code == 2 ? WHITE : code == 3 ? GREEN : 0; }

extern "C" const char* cdp_pg_eis_evlj_ff_label(uint8_t unit) {
  return unit == EVLJ_FF_UNIT_PPH ? "FF PPH" : "FF KGH";
}

extern "C" uint32_t cdp_pg_eis_evlj_batt_colour(float volts, uint32_t was) {
  if (!cdp_pt6a_valid(volts)) return was;
  if (volts > BATT_GREEN_V) return GREEN;
  return volts < BATT_WHITE_V ? WHITE : was;
}

extern "C" uint8_t cdp_pg_eis_evlj_gear_state(bool up, bool down, bool handle_down, bool recent) {
  if (up && down) return EVLJ_GEAR_UNKNOWN;
  if (!up && !down) return recent ? uint8_t{2} : uint8_t{EVLJ_GEAR_UNKNOWN};
  if (down) return !handle_down ? 1 : recent ? 2 : 4;
  return handle_down ? 0 : recent ? 2 : 3;
}

extern "C" void cdp_pg_eis_evlj_flaps(const evlj_flap_in* in, evlj_flap_out* o) {
  if (!o) return;
  *o = {RED, BLACK, RED, false, false, "", EVLJ_FLAP_CODE_NONE, EVLJ_FLAP_CODE_NONE, INVALID};
  if (!in || !in->valid) return;
  const float a = in->angle;
  o->angle_ok = cdp_pt6a_valid(a) && a >= FLAP_MIN && a <= FLAP_MAX;
  o->at_zero = !bit(in->status, 3) && !bit(in->status, 4) && cdp_pt6a_valid(a) && a >= -1 && a < 1;
  if (o->angle_ok) {
    if (in->no_to_flap && !bit(in->status, 3)) {
      o->text_clr = WHITE, o->box_clr = RED, o->ptr_clr = RED;
    } else if (bit(in->status, 3)) {
      o->text_clr = BLACK, o->box_clr = YELLOW, o->ptr_clr = YELLOW;
    } else {
      o->text_clr = GREEN, o->box_clr = DARK, o->ptr_clr = GREEN;
    }
  }
  if (bit(in->status, 4)) o->text_clr = BLACK, o->box_clr = WHITE, o->ptr_clr = WHITE;
  if (!bit(in->b739, 3)) selection(in->sel, o->at_zero, o);
  if (!o->angle_ok) {
    o->text = "--";
  } else {
    const bool normal = o->text_clr == GREEN && o->box_clr == DARK;
    o->text = normal ? normal_text(a, in->sel) : other_text(a, in->sel);
  }
  o->flap_code = code_of(o->text);
}

extern "C" void cdp_pg_eis_evlj_flaps_publish(uint8_t flap_code, uint8_t sel_code, uint8_t* last) {
  if (flap_code == 0) {
    sys_usr_alrt_clr(EVLJ_ALRT_FLAPS);
  } else {
    uint8_t rec[SYS_ALRT_REC_SIZE] = {};
    rec[0] = static_cast<uint8_t>(EVLJ_ALRT_FLAPS & 0xFF), rec[1] = static_cast<uint8_t>(EVLJ_ALRT_FLAPS >> 8);
    memcpy(rec + SYS_ALRT_NAME_OFST, "_eis flap > 0", sizeof "_eis flap > 0");
    memcpy(rec + SYS_ALRT_MSG_OFST, "0", sizeof "0");
    sys_usr_alrt_set(rec);
  }
  const uint8_t item[4] = {flap_code, sel_code, 0, 0};
  if (last && memcmp(last, item, sizeof item) == 0) return;
  if (REG_write(EVLJ_TAG_FLAPS, item, sizeof item) == 0 && last) memcpy(last, item, sizeof item);
}
