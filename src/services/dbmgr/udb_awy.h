// The airway questions of the route edits, over the aviation database's airway entries: a
// point's waypoint, airway reference and skip flag. The walks along an airway and a waypoint's
// point on it are the aviation-database client's (adb_awy.h).
#pragma once
#include <cstdint>

#include "adb_awy.h"

// The waypoint of airway point a; 0x3FFFF when a is no waypoint entry.
uint32_t udb_awy_pt_wpt(uint32_t a);
// The 5-byte airway reference (the airway's identifier in the identifier code) of point a.
bool udb_awy_ref_of_pt(uint32_t a, uint8_t* out5);
// True when point a is one that routes pass over (no leg of its own).
bool udb_awy_pt_skip(uint32_t a);
