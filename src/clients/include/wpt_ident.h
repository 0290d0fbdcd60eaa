// Waypoint identity: the identifier text and display name of any waypoint id (user waypoints,
// the present position, the locked and missing waypoints, route-leg points and database
// records), and the position of a route-leg point (wpt_ident.cpp).
#pragma once
#include <cstdint>

enum : uint32_t {
  WPT_IDENT_SIZE = 7,
  WPT_NAME_SIZE = 12,
};

extern "C" {
// The identifier text (char[7], terminated).
void adb_wpt_get_ident(uint32_t id, char* out7);
// The display name (char[12], terminated): a route-leg point's full leg name, else the identifier.
void adb_wpt_get_name(uint32_t id, char* out12);
// The position (radians, latitude first) of a route-leg point: the pseudo position of its leg
// while that leg of the stored route still has this id as its fix; else 2 pi twice and false.
bool adb_wpt_get_leg_posn(uint32_t id, double* out);
}
