// The re-resolution of the stored routes at start, against an aviation database that may have
// changed since they were stored: leg waypoints found again by their references, procedures
// found again by their names and loaded anew, airway segments walked again; and the alerts that
// tell the pilot what changed.
#pragma once
#include <cstdint>

struct udb_rsv_flags {
  bool lock = false;       // a waypoint no longer resolves (0x34)
  bool moved = false;      // a waypoint's record changed (0x35)
  bool trunc = false;      // a procedure was not loaded again whole (0x38)
  bool proc_chg = false;   // a user-modified procedure after a database change (0x36)
  bool awy_chg = false;    // a stored airway no longer matches (0x37)
};

// The airport's runway end, sub-record point or navaid (class 5..8) with this identifier;
// 0x3FFFF when none.
uint32_t adb_apt_find_sub_wpt(uint32_t apt, uint8_t cls, const char* ident);
// Every route in use, once at start.
udb_rsv_flags udb_rte_reresolve_all();
// Raises the alerts of the flags in the order 0x38, 0x37, 0x36, 0x34, 0x35.
void udb_rsv_raise_alerts(const udb_rsv_flags& f);
