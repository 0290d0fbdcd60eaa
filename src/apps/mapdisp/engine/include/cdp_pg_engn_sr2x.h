// The Cirrus SR20/SR22 engine page family's computations: the percent-power models of the SR20,
// SR22 and SR22T with the SR22T's target fuel flow, the SR22F's FADEC percentage, the fuel
// figures with their fallbacks, and the FADEC and cowl-flap annunciation lines.
#pragma once
#include <cstdint>

enum : uint8_t {
  CDP_SR2X_SR22 = 3,
  CDP_SR2X_SR22T = 35,
  CDP_SR2X_SR22F = 36,
  CDP_SR2X_SR20 = 37,
};

// Annunciation colour codes: drawn at once as plain text, boxed black on yellow, or boxed and
// alternating with the flash phase.
enum : uint8_t { CDP_SR2X_ANNUN_NORMAL = 6, CDP_SR2X_ANNUN_CAUTION = 7, CDP_SR2X_ANNUN_WARNING = 12 };

enum : uint32_t {
  CDP_SR2X_ANNUN_LINES = 4,
  CDP_SR2X_ANNUN_SIZE = 17,   // a line's text with its terminating zero
  CDP_SR2X_PKT_PCT_PWR = 184,
  CDP_SR2X_PKT_MODE = 239,
  CDP_SR2X_PKT_LEAN = 249,
  CDP_SR2X_PKT_COWL_PCT = 250,
  CDP_SR2X_PKT_COWL_FAIL = 256,
  CDP_SR2X_PKT_TEST = 1086,
  CDP_SR2X_DSCRT_MAJOR = 43,
  CDP_SR2X_DSCRT_MINOR = 44,
  CDP_SR2X_DSCRT_DATA_LOSS = 430,
};

// The invalid engine value, and the fuel figures shown when they cannot be computed: -201 gal,
// -1 NM and -1 NM/gal in storage units.
constexpr float CDP_ENGN_INVALID = 9.9e24f;
constexpr float CDP_SR2X_NO_DEST_FUEL = -760.8678f;
constexpr float CDP_SR2X_NO_RANGE = -1851.989f;
constexpr float CDP_SR2X_NO_ECON = -489.24374f;

// The power model's inputs in storage units, each 9.9e24 when it cannot be read: fuel flow
// (L/s), manifold pressure (Pa), RPM, the model's temperature (degrees C: induction air on the
// SR22T, outside air on the others) and barometric altitude (m).
struct cdp_sr2x_pwr_in {
  float ff, map, rpm, temp, alt;
};

struct cdp_sr2x_annun {
  char text[CDP_SR2X_ANNUN_SIZE];
  uint8_t code;
};

extern "C" {
// Percent power as a fraction (1.0 = rated power) of the airframe's engine model, 9.9e24 when it
// cannot be computed; *target the SR22T's target fuel flow in L/s or 9.9e24. The SR22F's comes
// from its FADEC (packet 184 of I/O process C), the inputs unused.
float cdp_pg_engn_sr2x_pct_pwr(uint8_t arfrm, const cdp_sr2x_pwr_in* in, float* target);
// Fuel economy in metres per litre from a ground speed (m/s) and a fuel flow (L/s); -1 NM/gal
// without a ground speed or with a flow that is invalid or not above 1 gal/h.
float cdp_pg_engn_sr2x_econ(bool gs_ok, float gs, float ff);
// The fuel at destination and range shown: the computed value, or its fallback when invalid.
float cdp_pg_engn_sr2x_dest_fuel(float litres);
float cdp_pg_engn_sr2x_range(float metres);

// The FADEC and cowl-flap lines of this update from the discrete inputs and I/O process C's
// FADEC packets; *test_prev is the FADEC test state followed from open. rpm is the RPM item's
// raw value.
void cdp_pg_engn_sr2x_upd_fadec(cdp_sr2x_annun lines[CDP_SR2X_ANNUN_LINES], uint8_t* test_prev, float rpm);
// The box and text colours of a boxed annunciation of that code in that flash phase; false for a
// line drawn at once as plain white text.
bool cdp_pg_engn_sr2x_annun_colours(uint8_t code, uint8_t phase_on, uint32_t* box, uint32_t* text);
// Copies at most 16 characters of text into the line and gives it the code.
void cdp_pg_engn_sr2x_annun_set(cdp_sr2x_annun* line, const char* text, uint8_t code);
}
