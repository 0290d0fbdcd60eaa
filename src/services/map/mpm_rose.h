// Compass-rose pieces of the map: the rose's parameters and label texts, and the ticks, labels
// and pointer line of a rose about a geographic centre with its radius in semicircles (the VOR
// compass rose of route and user waypoints).
#pragma once
#include <cstdint>

#include "gfx.h"
#include "mpm.h"

// Tick and label counts with their steps as 16-bit angles.
struct mpm_rose_prm {
  uint8_t ticks;
  uint8_t lbls;
  int16_t tick_step;
  int16_t lbl_step;
};

// A rose about a geographic centre: its radius in semicircles and the centre.
struct mpm_rose_geo {
  int32_t radius;
  int32_t lat, lon;
};

constexpr uint32_t MPM_ROSE_LBLS = 12;
constexpr uint32_t MPM_ROSE_LBL_LEN = 5;   // up to 4 characters and the terminator

extern "C" {
void mpm_rose_set_prm(const mpm_rose_prm* rec);
const mpm_rose_prm* mpm_rose_get_prm(void);
// Labels with letters ("N", "3", "6", "E", ...) or, the second builder, numbers only ("0", "3",
// ... "33"; "0" at 360), each the tens of degrees printed with "%*i", width 1 below 100 degrees.
void mpm_rose_bld_lbls(void);
void mpm_rose_bld_num_lbls(void);
const char* mpm_rose_lbl(uint32_t i);

// The pieces about a geographic centre; the canvas's pen and line mode are the caller's. Ticks:
// pairs from p to 0.9 p, the in-between pairs from p to 0.95 p, p the radius in view pixels.
void mpm_rose_draw_ticks_m(const mpm_view* v, GFX_ctx* c, const mpm_rose_geo* r, uint16_t start);
// Labels centred at 0.9 x the rose's inner radius, a dark copy under the bright one.
void mpm_rose_draw_lbls_m(const mpm_view* v, GFX_ctx* c, const mpm_rose_geo* r, uint16_t start);
// One radial line from the centre to 0.9 p at the angle.
void mpm_rose_draw_pointer(const mpm_view* v, GFX_ctx* c, const mpm_rose_geo* r, uint16_t angle);
}
