// The flight-phase sources of the alert engine (computed sources 9, 10 and 11): each gives 1 or 0
// in out and returns whether it is valid. The phases' steps take their readings as arguments.
#pragma once
#include <cstdint>

// What a phase reads in one evaluation (a value counts only with its flag).
struct mon_phase_in {
  bool gnd_ok;
  uint8_t gnd;
  bool hgt_ok;   // height above terrain (landing) or pressure altitude (takeoff)
  float hgt;
  bool ias_ok;
  float ias;
};

// A phase's state across evaluations.
struct mon_phase {
  bool out;
  uint32_t start_ms;
  bool have_gnd;
  uint8_t prev_gnd;
  bool prev_ok;
  float prev;   // the last height (landing) or airspeed (takeoff)
};

extern "C" {
bool mon_src_ldg_phase(float* out);
bool mon_src_tkof_phase(float* out);
bool mon_src_high_field(float* out);
// Forgets the phases' state (at a reload of the tables).
void mon_src_phase_reset(void);
// One evaluation of the landing phase; its validity.
bool mon_ldg_phase_step(mon_phase* p, const mon_phase_in* in, uint32_t now);
// One evaluation of the takeoff phase with the takeoff field altitude fld (9.9e24 unset); true in
// *started when it started now (the caller stores the altitude as the field altitude).
bool mon_tkof_phase_step(mon_phase* p, const mon_phase_in* in, float fld, uint32_t now, bool* started);
}
