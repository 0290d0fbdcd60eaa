// The King Air C90 engine page (airframe 0x1C): seven round dials for each of the two PT6A
// engines, left engine left and right engine right, with the propeller synchroniser between the
// propeller dials in the full layout; a narrow layout in system state 1, configuration mode or
// the small display's engine window, followed at run time. Its data opens to the page's tests.
#pragma once
#include <cstdint>

#include "cdp_engn_list.h"
#include "cdp_gauge_dial.h"
#include "cdp_main.h"
#include "cdp_pg_engn.h"
#include "cdp_pt6a.h"
#include "eis_t_utl.h"

enum : uint32_t {
  C90_SLOTS = 14,
  C90_DIALS = 14,
  C90_MARK = 0xC9090,
  C90_LIST_A = 8,
  C90_LIST_B = 6,
  C90_ENGINES = 2,
};

// The instruments; the dial of instrument k for engine e (0 left, 1 right) is 2 k + e.
enum : uint32_t { C90_K_ITT, C90_K_TRQ, C90_K_PROP, C90_K_TURB, C90_K_FF, C90_K_OP, C90_K_OT, C90_KINDS };

// The value slots, left engine first.
enum : uint32_t {
  C90_S_TRQ = 0, C90_S_ITT = 2, C90_S_NP = 4, C90_S_NG = 6, C90_S_FF = 8, C90_S_OT = 10, C90_S_OP = 12,
};

struct c90_data {
  uint32_t mark;   // C90_MARK: the data of this page
  uint8_t preview;
  uint8_t narrow;                        // the layout applied
  int16_t wnd_w;                         // the engine window's width, which with the state and mode picks the layout
  uint8_t state_applied[C90_ENGINES];    // the engine states the ITT dials were laid out for
  float sync_phase;                      // pixels
  float op_fixed, itt_fixed;             // value[9] of record 7, value[3] of record 2
  cdp_engn_item slot[C90_SLOTS];
  cdp_gauge_dial dial[C90_DIALS];
  uint32_t dial_rec[C90_DIALS];          // the gauge record each dial shows
  uint8_t trq_mark_slot[C90_ENGINES];
  eis_band_dly dly[C90_DIALS];           // none for the fuel-flow and oil dials
  cdp_engn_list a, b;
  uint8_t vis_a[C90_LIST_A], vis_b[C90_LIST_B];
  cdp_pt6a_eng eng[C90_ENGINES];
};

extern "C" {
// The page handler of airframe 0x1C.
void cdp_pg_eis_raytheon_c90_hndlr(cdp_ctx* ctx);
// The page's data; null for a page of another handler.
c90_data* cdp_pg_eis_c90_data(const cdp_page_inst* page);
// The synchroniser's next phase from the two raw propeller speeds (rpm): the difference right -
// left clamped to +-50 moves it 6 pixels per 50 rpm, wrapping by 25 at 12 and below -12; *d the
// clamped difference. Unchanged, and false, when a speed is missing.
bool cdp_pg_eis_c90_sync_step(float left, float right, float* phase, float* d);
}
