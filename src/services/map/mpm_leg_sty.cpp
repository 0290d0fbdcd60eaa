// Leg styles of a route: legs of a segment already flown or not yet active are drawn as other
// legs, legs of the segment in use as in use, and the first leg of a segment (whose start is the
// segment's entry) and the legs of segments the route has not reached are not drawn; the active
// leg is drawn last in its own style by the caller.
#include "mpm_leg_sty.h"

namespace {

enum : uint8_t { LEG_COURSE_TO_FIX = 3 };

bool in(const uint8_t* seg, uint8_t first, uint8_t last, uint8_t i) {
  return seg[first] != MPM_SEG_NONE && seg[last] != MPM_SEG_NONE && i >= seg[first] && i <= seg[last];
}

// a after b, with 255 (none) after nothing.
bool after(uint8_t a, uint8_t b) { return a != MPM_SEG_NONE && b != MPM_SEG_NONE && a > b; }

}  // namespace

extern "C" {

uint8_t mpm_leg_style(const uint8_t* seg, uint8_t i, uint8_t d, uint8_t leg_type) {
  if (!seg) return MPM_LEG_HIDDEN;
  const uint8_t actv_last = seg[MPM_SEG_ACTV_LAST];
  const bool missed = seg[MPM_SEG_MISS_FIRST] != MPM_SEG_NONE;
  if (seg[MPM_SEG_DEP_LAST] != MPM_SEG_NONE && i <= seg[MPM_SEG_DEP_LAST] &&
      (seg[MPM_SEG_DEP_FIRST] == MPM_SEG_NONE || i >= seg[MPM_SEG_DEP_FIRST]))
    return after(d, seg[MPM_SEG_DEP_LAST]) ? MPM_LEG_OTHER : MPM_LEG_IN_USE;
  if (in(seg, MPM_SEG_ENR_FIRST, MPM_SEG_ENR_LAST, i)) {
    if (after(i, actv_last)) return MPM_LEG_OTHER;
    if (i == seg[MPM_SEG_ENR_FIRST] || after(d, seg[MPM_SEG_ENR_LAST])) return MPM_LEG_HIDDEN;
    return MPM_LEG_IN_USE;
  }
  if (in(seg, MPM_SEG_ARR_FIRST, MPM_SEG_ARR_LAST, i)) {
    if (after(i, actv_last)) return MPM_LEG_OTHER;
    const bool reached = !after(d, seg[MPM_SEG_ARR_LAST]);
    if (i > seg[MPM_SEG_ARR_FIRST] && reached) return MPM_LEG_IN_USE;
    if (i == seg[MPM_SEG_ARR_FIRST] && leg_type == LEG_COURSE_TO_FIX && reached) return MPM_LEG_IN_USE;
    return MPM_LEG_HIDDEN;
  }
  if (in(seg, MPM_SEG_APPR_FIRST, MPM_SEG_APPR_LAST, i)) {
    if (after(i, actv_last)) return MPM_LEG_OTHER;
    if (i > seg[MPM_SEG_APPR_FIRST] || leg_type == LEG_COURSE_TO_FIX)
      return missed && after(d, seg[MPM_SEG_APPR_LAST]) ? MPM_LEG_OTHER : MPM_LEG_IN_USE;
    return MPM_LEG_HIDDEN;
  }
  if (missed && in(seg, MPM_SEG_MISS_FIRST, MPM_SEG_MISS_LAST, i))
    return d == MPM_SEG_NONE || !after(d, seg[MPM_SEG_APPR_LAST]) ? MPM_LEG_OTHER : MPM_LEG_IN_USE;
  return MPM_LEG_HIDDEN;
}

void mpm_hold_styles(uint8_t style, bool second, uint8_t* first_sty, uint8_t* second_sty) {
  if (first_sty) *first_sty = style == MPM_LEG_ACTIVE && second ? uint8_t{MPM_LEG_IN_USE} : style;
  if (second_sty) *second_sty = !second ? 0 : style == MPM_LEG_ACTIVE ? MPM_LEG_ACTIVE : MPM_LEG_SECOND;
}

void mpm_pt_styles(uint8_t style, bool second, uint8_t* first_sty, uint8_t* second_sty, uint8_t* circle_sty) {
  const bool active = style == MPM_LEG_ACTIVE;
  if (circle_sty) *circle_sty = active ? MPM_LEG_SPECIAL : 0;
  if (first_sty) *first_sty = active && second ? uint8_t{MPM_LEG_IN_USE} : style;
  if (second_sty) *second_sty = active && second ? MPM_LEG_ACTIVE : 0;
}

}  // extern "C"
