// What the aviation-data layer finds under the map pointer: the nearest airport, VOR, NDB or
// intersection within the pick radius, and the airspace that contains the pointer.
#pragma once
#include <cstdint>

#include "mpm.h"
#include "mpm_utl.h"

struct mpm_ptr_item;

enum : uint8_t {
  MPM_AVD_PICK_WPT = 0,
  MPM_AVD_PICK_AWY = 2,
  MPM_AVD_PICK_ASP = 6,
  MPM_AVD_PICK_NONE = 8,
  MPM_AVD_PICK_SUB_WPT = 3,
};

// A pick result: its kind (above), sub-kind and the object's id.
struct mpm_avd_pick_res {
  uint8_t kind;
  uint8_t sub;
  uint32_t id;
};

extern "C" {
// The radius of a pick in metres: 15 pixels at the view's scale, at least 1000 m.
float mpm_avd_pick_radius(const mpm_view* v);
// The aviation object nearest the pointer, nearer than *best (squared pixels), at range index 24
// or less: *best becomes its distance, the result names it and the box gets its position,
// symbol, identifier and label offsets. False when none is nearer.
bool mpm_avd_pick_obj(mpm_view* v, const mpm_scrn* ptr, uint16_t* best, mpm_avd_pick_res* res, mpm_ptr_item* box);
// With nothing picked yet (kind 8): the preferred shown airspace containing the pointer's
// position, as kind 6 with symbol 37 and label offsets 8 and -8. False when none holds it.
bool mpm_avd_pick_airspace(mpm_view* v, const mpm_scrn* ptr, mpm_avd_pick_res* res, mpm_ptr_item* box);
}
