// The items under the map pointer: the ranked list of the candidates near a view's pointer, the
// search that keeps the best one in the view, and the 100-byte description of request 0x8004.
#pragma once
#include <cstdint>

#include "mpm.h"
#include "mpm_utl.h"

enum : uint32_t {
  MPM_ITEM_WPT = 0,
  MPM_ITEM_TRFC = 1,
  MPM_ITEM_AWY = 2,     // an airway segment; its data holds the segment
  MPM_ITEM_PT = 3,
  MPM_ITEM_LINE = 4,
  MPM_ITEM_AREA = 5,
  MPM_ITEM_ASP = 6,
  MPM_ITEM_OBST = 7,
  MPM_ITEM_NONE = 8,
  MPM_ITEM_TEXT = 71,
  MPM_ITEM_DATA = 77,
  MPM_ITEM_RPLY = 100,
  MPM_NRST_DIST2_MAX = 196,   // 14 pixels, squared
  MPM_NRST_EMPTY_PRIO = 0xFFFF,
  MPM_NRST_EMPTY_DIST = 392,
  MPM_NRST_ASP_PRIO = 160,
  MPM_NRST_FAR = 0xFFFF,
};

// One pointer item (task memory); the view keeps its best one without priority and distance.
struct mpm_ptr_item {
  uint8_t kind;
  uint32_t kind_word;
  uint8_t ref[16];
  int16_t lbl_dx, lbl_dy;
  uint16_t sym;
  const uint16_t* xfrm;
  int16_t sx, sy;
  int32_t lat, lon;
  char text[MPM_ITEM_TEXT];
  uint8_t data[MPM_ITEM_DATA];
  uint16_t prio;
  uint16_t dist;
};

// The ranked list of one search: two entries by (priority, distance).
struct mpm_nrst_list {
  mpm_ptr_item e[2];
};

extern "C" {
void mpm_nrst_empty(mpm_ptr_item* it);
// Whether a candidate of priority p may still enter the list.
bool mpm_nrst_admit(const mpm_nrst_list* l, uint16_t p);
// Whether a candidate of (p, d) goes before the second entry.
bool mpm_nrst_beats2(const mpm_nrst_list* l, uint16_t p, uint16_t d);
// Enters a candidate in its place; a duplicate of an entry is dropped. A first entry of
// priority 16 or less empties the second.
void mpm_nrst_insert(mpm_nrst_list* l, const mpm_ptr_item* c);
// A waypoint candidate of priority p (kind word and the record's three further words).
void mpm_nrst_add_wpt(mpm_view* v, mpm_nrst_list* l, uint32_t id, uint32_t kind_word, uint16_t p);
uint16_t mpm_nrst_pix_dist2(const mpm_view* v, const mpm_scrn* ptr, uint32_t wpt);
void mpm_nrst_init(mpm_view* v);
// The item kept by a view (its kind is 8 when it holds none).
const mpm_ptr_item* mpm_nrst_stored(const mpm_view* v);
// The item-reference rule of the reply: false (reported) for kinds without a reference.
bool mpm_nrst_item_ref(const mpm_ptr_item* it, uint8_t out[16]);
// Request 0x8004: false when no open view has the id.
bool mpm_nrst_get(uint8_t id, uint8_t rply[MPM_ITEM_RPLY]);
void mpm_nrst_find(uint8_t view_id);
uint32_t mpm_nrst_last_search_ms(void);
}
