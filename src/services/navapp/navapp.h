// The navigation process (process 18): task 35 publishes the navigation region
// "/shr_mem/nav_intf.shr" and takes the navigation requests; task 40 publishes the position
// region "/shr_mem/pvt_intf.shr" and takes the position requests. Without a receiver or a route
// both publish their "no data" forms: no navigation, no solution.
#pragma once
#include <cstdint>

#include "tsk_usr.h"

enum : uint32_t {
  NAVAPP_PROC = 18,
  NAVAPP_NAV_TASK = 35,
  NAVAPP_PVT_TASK = 40,
  NAVAPP_NAV_MSG_SIZE = 204,
  NAVAPP_PVT_MSG_SIZE = 168,
  NAVAPP_Q_DEPTH = 32,
  NAVAPP_NAV_PERIOD_MS = 1000,
  NAVAPP_PVT_PERIOD_MS = 1000,
  NAVAPP_SETUP_TAG = 3023,
  NAVAPP_EVNT_PVT = 0x200,   // to task 35: the position task adopted a receiver record
};

// Results of a request.
enum : int32_t {
  NAVAPP_OK = 0,
  NAVAPP_BAD_CODE = -1,
  NAVAPP_BAD_VALUE = -2,
  NAVAPP_BAD_RECORD = -3,
  NAVAPP_NO_REGION = -4,
  NAVAPP_BAD_LEN = -5,
};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_nav_hdr;

// ---- task 35 (nav_main) ----
void nav_main(void);
// Creates and publishes the region in its "no navigation" form, with the kept setup; false when
// the region cannot be made.
bool nav_main_init(void);
// The region's data as this process mapped it (null before the start).
uint8_t* nav_main_rgn(void);
// Follows the position task's solution: ground speed and track with their valid flag, the
// no-position flag, the magnetic variation at the position (renewed after 1852 m or 60 s) and
// the local east and north factors (renewed when the latitude moves 0.0014486233 rad).
void nav_main_posn_updt(void);
// The 1 s tick: the position's values, the update time and one ground-speed sector sample.
void nav_main_tick(void);
// One request message {u16 code, u16 0, payload at 4} of len bytes as its sender gave them (the
// buffer holds NAVAPP_NAV_MSG_SIZE): NAVAPP_OK or the refusal.
int32_t nav_main_rqst(const uint8_t* msg, uint32_t len);
// Adopts the synchronisation record of registry tag 9004 when its change counter differs.
int32_t nav_main_adopt_xfill(void);

// ---- task 40 (pvt_main) ----
void pvt_main(void);
bool pvt_main_init(void);
uint8_t* pvt_main_rgn(void);
void pvt_main_tick(void);
// One request {u16 code, u16 0, ...} of len bytes (the buffer holds NAVAPP_PVT_MSG_SIZE):
// NAVAPP_OK or the refusal.
int32_t pvt_main_rqst(const uint8_t* msg, uint32_t len);
}
