// What the aviation-data layer finds under the map pointer: the nearest airport, VOR, NDB or
// intersection within the pick radius, the airway segment or airway point nearest it, and the
// airspace that contains the pointer.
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

enum : uint32_t { MPM_AVD_PICK_AWYS = 12 };

// A picked airway segment: both waypoint ids with the minimum enroute altitudes of each direction
// (metres, or a code of 9 or less) and their flight-level flags, its length (metres), the
// airways on it (ids sorted, the count going on past the twelve kept), their class bits, and
// whether the airways' altitudes differ. Kept in the pointer item's kind-specific data.
struct mpm_avd_awy_seg {
  uint32_t wpt[2];
  float mea[2];
  float len;
  uint32_t awy[MPM_AVD_PICK_AWYS];
  uint8_t count;
  uint8_t cls;
  uint8_t differs;
  uint8_t mea_fl[2];
  uint8_t overflow;
};
static_assert(sizeof(mpm_avd_awy_seg) <= 77, "the segment fits the item's kind-specific data");

extern "C" {
// The radius of a pick in metres: 15 pixels at the view's scale, at least 1000 m.
float mpm_avd_pick_radius(const mpm_view* v);
// The aviation object nearest the pointer, nearer than *best (squared pixels), at range index 24
// or less: *best becomes its distance, the result names it and the box gets its position,
// symbol, identifier and label offsets. False when none is nearer.
bool mpm_avd_pick_obj(mpm_view* v, const mpm_scrn* ptr, uint16_t* best, mpm_avd_pick_res* res, mpm_ptr_item* box);
// The airway segment, or an end of one, nearest the pointer and nearer than *best (squared
// pixels), over the admitted airways unless the view's airway tables overflowed: an end makes the
// result a waypoint (kind 0); a segment whose nearest point lies between its trimmed ends makes it
// kind 2 with the segment in *seg and the box at that point with symbol 38 and the airways'
// names. False when nothing is nearer.
bool mpm_avd_pick_awy(mpm_view* v, const mpm_scrn* ptr, uint16_t* best, mpm_avd_pick_res* res, mpm_ptr_item* box,
                      mpm_avd_awy_seg* seg);
// The names of a picked segment's airways joined by "-" (room for 71 bytes), and the lines of its
// information box: the minimum enroute altitudes, up to three lines of names ("..." when more do
// not fit in 25 characters) and the end idents with the length between them.
void mpm_avd_awy_names(const mpm_avd_awy_seg* seg, char* out, uint32_t size);
void mpm_avd_awy_mea_txt(const mpm_avd_awy_seg* seg, char* out, uint32_t size);
void mpm_avd_awy_info_txt(const mpm_avd_awy_seg* seg, char* out, uint32_t size);
// The selected segment in line style 'U' (low) or 'T' (high) between its end symbols with their
// idents, and its information box beside the anchor (the caller's box point).
void mpm_avd_draw_awy_info(mpm_view* v, GFX_ctx* ctx, const mpm_ptr_item* box, const mpm_avd_awy_seg* seg);
// With nothing picked yet (kind 8): the preferred shown airspace containing the pointer's
// position, as kind 6 with symbol 37 and label offsets 8 and -8. False when none holds it.
bool mpm_avd_pick_airspace(mpm_view* v, const mpm_scrn* ptr, mpm_avd_pick_res* res, mpm_ptr_item* box);
}
