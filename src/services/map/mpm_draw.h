// The map drawing cycle: the drawing task's loop, the redraw request and the nearest trigger,
// the background drawing of a view into its slot's private picture, and the composition of the
// shown part with its overlays into the map region.
#pragma once
#include <cstdint>

#include "mpm.h"

enum : uint32_t {
  MPM_EVNT_DRAW = 0x200,
  MPM_SLOT0_W = 1792,
  MPM_SLOT0_H = 1344,
  MPM_SLOT1_W = 512,
  MPM_SLOT1_W_SIZE2 = 448,   // on display size 2
  MPM_SLOT1_H = 434,
  MPM_SMPHR_PIC0 = 35,       // picture locks 35 and 36
  MPM_SMPHR_SLOT0 = 37,      // slot locks 37 and 38
  MPM_LOCK_MS = 60000,
  MPM_REDRAW_NRST = 1,
  MPM_REDRAW_PENDING = 2,
  MPM_REDRAW_IDLE = 3,
  MPM_PAIR_NO_GPS = 79,
};

// A drawing slot: its private picture, the canvas the drawing task draws on, the largest
// projection it holds and its locks.
struct mpm_slot {
  GFX_bm bm;
  GFX_ctx ctx;
  int16_t max_w, max_h;
  uint8_t pic_smphr, slot_smphr;
};

extern "C" {
extern mpm_slot mpm_slots[MPM_SLOTS];
extern float mpm_last_draw_s;      // seconds the last background drawing took
extern float mpm_gps_alt;          // GPS altitude of the last drawing (m)
extern uint8_t mpm_gps_alt_valid;

// The slots' pictures and canvases for the display size (at start).
void mpm_slots_init(void);
// Mode 0: redraw the view when it is its slot's current view and enabled; mode 1: the nearest
// trigger; other modes do nothing.
void mpm_rqst_redraw(uint8_t mode, mpm_view* v);
// Background drawing of every pending view (event 0x200 of the drawing task).
void mpm_draw_views(void);
// Composition of the view into the map region (request task); the output canvas's composed
// mark (dirty) says whether a picture was composed.
void mpm_compose_view(mpm_view* v);
// The drawing task's queued messages: runs of nearest triggers collapse to one search per view.
void mpm_main_take_msgs(void);
}
