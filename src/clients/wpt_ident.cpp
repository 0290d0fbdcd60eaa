// Waypoint identity: identifier texts and names by waypoint id, and the positions of the
// route-leg points, whose identity is the name of the route leg they stand for.
#include "wpt_ident.h"

#include <cstring>

#include "adb_txt.h"
#include "adb_wpt.h"
#include "rte_intf.h"
#include "udb_intf_wpt.h"

namespace {

// Turns a waypoint id into text or, for a route-leg point, into a position. The id's range or
// class decides the source: user waypoints, fixed texts, the route leg's name or the aviation
// database. Names other than those of route legs are the identifiers themselves. This value, a
// full turn in radians, lies outside any latitude or longitude and marks a missing position.
constexpr double NO_POSN = 6.283185307179586;

// Cuts txt to fit and terminates it; size must be at least 1, since size - 1 would wrap at 0.
void put(char* out, const char* txt, uint32_t size) {
  size_t n = strnlen(txt, size - 1);
  memcpy(out, txt, n);
  out[n] = 0;
}

}  // namespace

extern "C" {

void adb_wpt_get_ident(uint32_t id, char* out) {
  if (!out) return;
  memset(out, 0, WPT_IDENT_SIZE);
  if (id < ADB_WPT_USR_END) {
    udb_intf_wpt_get_ident(id, out);
  } else if (id == ADB_WPT_PRES_POSN) {
    put(out, "P.POS", WPT_IDENT_SIZE);
  } else if (id == ADB_WPT_LOCKED) {
    put(out, "lockd", WPT_IDENT_SIZE);
  } else if (id == ADB_WPT_NO_ID) {
    put(out, "______", WPT_IDENT_SIZE);
  } else if (adb_wpt_get_cls(id) == ADB_CLS_LEG) {
    uint8_t route = RTE_NONE, leg = RTE_NONE;
    // Leg names have their own buffer size, so the name is read here first and then cut to the
    // identifier's length.
    char name[RTE_LEG_NAME_SIZE];
    adb_wpt_split_leg_id(id, &route, &leg);
    udb_intf_get_rte_leg_name(route, leg, name);
    put(out, name, WPT_IDENT_SIZE);
  } else {
    adb_wpt_get_db_ident(id, out);
  }
  // Ends the text even if a source filled the whole buffer.
  out[WPT_IDENT_SIZE - 1] = 0;
}

void adb_wpt_get_name(uint32_t id, char* out) {
  if (!out) return;
  memset(out, 0, WPT_NAME_SIZE);
  if (adb_wpt_get_cls(id) == ADB_CLS_LEG) {
    uint8_t route = RTE_NONE, leg = RTE_NONE;
    adb_wpt_split_leg_id(id, &route, &leg);
    udb_intf_get_rte_leg_name(route, leg, out);
  } else {
    adb_wpt_get_ident(id, out);
  }
  out[WPT_NAME_SIZE - 1] = 0;
}

bool adb_wpt_get_leg_posn(uint32_t id, double* out) {
  if (!out) return false;
  // Set before any check, so each later failure leaves the marker in out.
  out[0] = out[1] = NO_POSN;
  uint8_t route = RTE_NONE, leg = RTE_NONE;
  adb_wpt_split_leg_id(id, &route, &leg);
  // The leg found must still carry this very id; otherwise the route has changed and its position
  // would belong to another point.
  if (route == RTE_NONE || leg == RTE_NONE || udb_intf_get_rte_wpt(route, leg) != id) return false;
  uint8_t l[RTE_LEG_SIZE];
  float p[2];
  udb_intf_get_rte_leg(route, leg, l);
  if (!rte_leg_get_ref_posn(l, p)) return false;
  out[0] = p[0];
  out[1] = p[1];
  return true;
}

}  // extern "C"
