// The drawing styles of a route's legs: by the route segment a leg belongs to and the position of
// the active leg, and the styles of the two parts of holds and procedure turns.
#pragma once
#include <cstdint>

enum : uint8_t {
  MPM_LEG_ACTIVE = 1,
  MPM_LEG_SPECIAL = 2,
  MPM_LEG_IN_USE = 3,
  MPM_LEG_SECOND = 4,
  MPM_LEG_PREVIEW = 5,
  MPM_LEG_OTHER = 6,
  MPM_LEG_HIDDEN = 7,     // not drawn
  MPM_SEG_NONE = 255,
  // Indexes of the 13-byte segment record of a route.
  MPM_SEG_ACTV_LAST = 0,
  MPM_SEG_APPR_LAST = 1,  // the missed-approach point when the route has a missed approach
  MPM_SEG_APPR_FIRST = 2,
  MPM_SEG_ARR_LAST = 3,
  MPM_SEG_ARR_FIRST = 4,
  MPM_SEG_DEP_LAST = 5,
  MPM_SEG_DEP_FIRST = 6,
  MPM_SEG_ENR_LAST = 7,
  MPM_SEG_ENR_FIRST = 8,
  MPM_SEG_MISS_LAST = 9,
  MPM_SEG_MISS_FIRST = 10,
  MPM_SEG_LEG_CNT = 11,
  MPM_SEG_ACTV_FIRST = 12,
  MPM_SEG_SIZE = 13,
};

extern "C" {
// The style of leg i of type leg_type with the active leg d (255 none).
uint8_t mpm_leg_style(const uint8_t* seg, uint8_t i, uint8_t d, uint8_t leg_type);
// The styles of a hold's two parts (0: not drawn) for the leg's style.
void mpm_hold_styles(uint8_t style, bool second, uint8_t* first_sty, uint8_t* second_sty);
// The styles of a procedure turn's two parts and of its circle (0: not drawn).
void mpm_pt_styles(uint8_t style, bool second, uint8_t* first_sty, uint8_t* second_sty, uint8_t* circle_sty);
}
