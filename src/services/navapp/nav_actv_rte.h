// The route points of the active-route copy that the clients take (nav_intf_get_actv_rte): one
// point for each waypoint of the flown plan, with its position and the time along the route to
// it, in the route-synchronisation part of the region. The vertical path is not computed, so
// every point is a waypoint of the plan (no offset distance) and the copy's header stays "none".
#pragma once
#include <cstdint>

extern "C" {
// The points of the plan flown in region d: with the route state 1 or 2 and a leg table, point
// count (23204) = the leg count, point i (72 bytes from 23312) the waypoint at leg i's end: its
// route waypoint index (+8), offset distance 0 (+60), position (+64, +68, f32 radians) and the
// time in seconds along the route to it (+32, rounded; -1 for a waypoint passed, a manual leg
// active or below 1 m/s of ground speed); without a plan flown, the empty copy. The caller holds
// the region's semaphore.
void nav_actv_rte_updt(uint8_t* d);
}
