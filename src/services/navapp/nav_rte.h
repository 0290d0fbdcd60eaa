// The active flight plan as the navigation task flies it: the legs of the database manager's
// digest of route 0 copied into the region's leg table, the plan's activation and the
// sequencing of its active leg with turn anticipation.
#pragma once
#include <cstdint>

extern "C" {
// Forgets the digest's copy.
void nav_rte_reset(void);
// Copies the digest while it is complete, under its semaphore (the region's semaphore is not
// held): true when its legs differ from the copy's.
bool nav_rte_read(void);
// The copied legs into the region d: its leg table, count and missed-approach leg; a plan that
// appears without navigation becomes the active route with its second waypoint ahead, and the
// active leg stays within the count.
void nav_rte_apply(uint8_t* d);
// Without navigation, a plan of two legs or more becomes the active route with its second
// waypoint ahead (a record written from the region before the plan was activated leaves the
// task without navigation only until its next cycle).
void nav_rte_idle(uint8_t* d);
// After a synchronisation record's adoption: a plan activated or edited without a leg of its
// table (leg 255 or past the count) flies its second waypoint; without two legs, nothing.
void nav_rte_adopted(uint8_t* d);
// Waypoint sequencing stops at a leg that ends where the pilot says (types 10 FM, 13 HM and 21
// VM: suspend mode 1) and resumes once another leg is active (mode 2); OBS keeps its own mode.
void nav_rte_susp(uint8_t* d);
// The position (radians) at which leg n of the region's table ends when its waypoint is id (a
// direct-to the route's waypoint): false otherwise.
bool nav_rte_wpt_posn(const uint8_t* d, uint8_t n, uint32_t id, float* out);
// The active leg's ends (radians, latitude first): false without an active route leg.
bool nav_rte_actv_ends(const uint8_t* d, float* from, float* to);
// The arc of an arc leg (types 0 AF, 16 RF) n: its centre (radians, +68), radius (m, +64) and
// turn (+23: 2 right); false for other legs and for an arc whose ends are not on its circle.
bool nav_rte_leg_arc(const uint8_t* d, uint8_t n, float* centre, float* r, bool* right);
// Advances the active leg by one when the along-track distance to go, to_go (m), is within the
// turn's anticipation at ground speed gs (m/s) or past the waypoint; a leg that ends at an
// altitude (types 1 CA, 7 FA, 18 VA, the altitude at +72) once the altitude alt (m, not a number
// when unknown) reaches it, whatever its distance to go: true when it advanced.
bool nav_rte_seq(uint8_t* d, float to_go, float gs, float alt);
// While an RF leg is active, its radius for the holding geometry (1388, with kind byte 1321 =
// 5); otherwise none.
void nav_rte_rf_radius(uint8_t* d);
// A direct-to a route waypoint (state 2) joins the route at the leg after it when the turn from
// the direct-to's final course (true) into that leg begins (flown over into a hold or beyond 120
// degrees), or past the waypoint: true when the route became the path.
bool nav_rte_dto_seq(uint8_t* d, float to_go, float gs, float final_crs);
// A go-around: the leg after the missed-approach leg becomes the active route leg (sequencing
// automatic, OBS off); false (nothing changes) without an approach's missed-approach leg that
// has one after it.
bool nav_rte_missed_appr(uint8_t* d);
// The active hold or procedure turn, flown, gives way to the next leg: true when there is one.
bool nav_rte_leave_leg(uint8_t* d);
// The anticipation distance (m) of the turn from the active leg into the next at gs; 0 with no
// next leg or a turn of more than 120 degrees (flown over).
float nav_rte_turn_dist(const uint8_t* d, float gs);
// The turn at the active leg's end into the next leg: its angle (radians, positive right) and
// the next leg's initial course (true); false with no next leg or legs without two ends.
bool nav_rte_next_turn(const uint8_t* d, float* turn, float* next_crs);
// The ident text of leg n's waypoint (up to 12 characters, terminated): false beyond the count.
bool nav_rte_wpt_ident(const uint8_t* d, uint8_t n, char* out13);
// The turn block (128 bytes at 23032) of the turn at the active leg's end at ground speed gs:
// direction (byte 0: 1 left, 2 right), valid (byte 5), the outbound course (16), the
// anticipation distance (20), the radius (44), the inbound course's sine and cosine (80, 84),
// the turn's centre (112) and its vertex, the leg's end (120); not valid without such a turn.
void nav_rte_turn_blk(uint8_t* d, float gs);
// The parallel track: with it on (2076) and checked (ok), on the route and not in OBS, the
// legs from the active one on that end at a fix, up to the limit leg (14903), are flown offset by
// 2080 metres (positive right): each end moved to where the offset tracks of the leg and the next
// meet, the first start and the last end moved square to their courses, and their parallel-track
// flag (+22) set. Otherwise every leg has its own ends again.
void nav_rte_ptk(uint8_t* d, bool ok);
// The digest's first leg of the approach part (255 without a digest).
uint8_t nav_rte_appr_leg(void);
// The digest's origin and destination positions (radians; not positions when there are none):
// false without a digest.
bool nav_rte_airports(float* orig, float* dest);
}
