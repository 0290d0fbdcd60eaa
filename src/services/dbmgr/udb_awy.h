// The airway questions of the route edits, over the aviation database's airway entries: a
// point's waypoint, airway reference and skip flag, a waypoint's point on an airway, and walks
// that end at the airway's ends (and at an entry that does not lead onward, so that a damaged
// database cannot make a walk go round).
#pragma once
#include <cstdint>

// The waypoint of airway point a; 0x3FFFF when a is no waypoint entry.
uint32_t udb_awy_pt_wpt(uint32_t a);
// The 5-byte airway reference (the airway's identifier in the identifier code) of point a.
bool udb_awy_ref_of_pt(uint32_t a, uint8_t* out5);
// True when point a is one that routes pass over (no leg of its own).
bool udb_awy_pt_skip(uint32_t a);
// The point of waypoint wpt on the airway of reference ref5; 0x3FFFF when none.
uint32_t udb_awy_find_pt(uint32_t wpt, const uint8_t* ref5);
// The next and previous points of a's airway (restrictions obeyed when obey); 0x3FFFF at an end.
uint32_t udb_awy_nxt_pt(uint32_t a, bool obey);
uint32_t udb_awy_prv_pt(uint32_t a, bool obey);
// True when walking from a toward b (next points when a < b) reaches b on the airway.
bool udb_awy_pt_reachable(uint32_t a, uint32_t b);
