// Air data of the selected sensor with its plausibility limits, the barometric setting and the
// temperature deviation from the standard atmosphere.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_AIR_TAG_BARO_PIL = 2015,
  IOP_AIR_TAG_BARO_COPIL = 2101,
};

extern "C" {
// Each reads its item from the selected source: the read's result; a value beyond its limit,
// NaN or infinite sets out to 0 and answers false.
bool iop_air_get_prs_alt(float* out);     // item 6, metres
bool iop_air_get_baro_alt(float* out);    // item 7, metres
bool iop_air_get_ias(float* out);         // item 29, m/s
bool iop_air_get_temp_a(float* out);      // item 2, degrees C
bool iop_air_get_stat_prs(float* out);    // item 9, Pa
bool iop_air_get_tas(float* out);         // item 32, m/s
// The local angle of attack; no unit publishes one to this display yet, so false with 0.
bool iop_get_aoa(float* out);
bool iop_air_get_temp_b(float* out);      // item 4, degrees C
// Mean true airspeed (item 3) of the sources that the two sides select; one valid gives that one.
bool iop_air_get_avg_tas(float* out);
// Pressure altitude plus the altitude correction; out 0 and false when the altitude is invalid.
bool iop_air_get_baro_alt_crctd(float* out);
// Static air temperature minus the standard temperature at the corrected altitude; out 9.9e24
// and false unless both are valid.
bool iop_air_get_isa_dev(float* out);
// A barometric setting (Pa) clamped to 22.00 .. 32.50 inHg; NaN or infinite is 29.92 inHg.
float iop_air_clamp_baro(float pa);
// This side's barometric setting, clamped.
float iop_air_get_baro_set(void);
// Items of the selected source with their limits (out 0 and false beyond them, NaN or infinite).
bool iop_air_get_dif_prs(float* out);    // item 8, Pa, +-51200
bool iop_air_get_mach(float* out);       // item 31, 0 .. 4.096
bool iop_snsr_get_item33(float* out);    // item 33, m/s, +-166.46178
}
