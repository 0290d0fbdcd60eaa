// The demo's field pages: the engine-gauge page (every gauge type and two radio fields on the
// page's own bitmap), the 3D field page (alert list, clock and true airspeed in a kernel window)
// and the flight page (the flight display's 3D fields in a kernel window),
// and the scenes they draw, which the benchmarks draw on the kernel test double.
#pragma once
#include <cstdint>

struct cdp_ctx;
struct cdp_msg;

enum : int16_t {
  DEMO_FLD_W = 512,
  DEMO_FLD_H = 256,
  DEMO_3D_W = 400,
  DEMO_3D_H = 200,
  DEMO_FLT_W = 800,
  DEMO_FLT_H = 600,
};
// The flight page's input sets.
enum : uint8_t { DEMO_FLT_VALID = 0, DEMO_FLT_INVALID = 1, DEMO_FLT_ALIGNING = 2, DEMO_FLT_INPUT_SETS = 3 };

extern "C" {
// The fields' colour map, and the field-type table of the pages: the display's own types, then
// the gauge and 3D types.
void demo_flds_build_types(void);
// Opens the gauge scene's fields (copies the pointer values, makes the radio fields' work blocks).
void demo_flds_open_gauges(cdp_ctx* ctx);
// Draws every gauge and radio field through the field frame on the current page's canvas.
void demo_flds_draw_gauges(cdp_ctx* ctx);
// Draws the alert list, clock and true-airspeed fields through the field frame in the current
// window; valid false gives the fields invalid inputs.
void demo_flds_draw_3d(cdp_ctx* ctx, bool valid);

// Opens the flight scene's fields (attitude, tapes, vertical speed, HSI, tilted compass, deviation
// bar, annunciation box, heading readout, rounded number, transponder) and draws them with one of
// the input sets.
void demo_flds_open_flight(cdp_ctx* ctx, uint8_t inputs);
void demo_flds_draw_flight(cdp_ctx* ctx, uint8_t inputs);

void demo_gauge_page(cdp_ctx* ctx);
void demo_flight_page(cdp_ctx* ctx);
void demo_3d_page(cdp_ctx* ctx);
}
