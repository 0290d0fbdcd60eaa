// The proximity client: the nearest lists, communication sites, airspace alerts and settings
// that the proximity thread (task 38) publishes in "/shr_mem/prx_intf.shr", nearest searches
// around any position, and the settings sent to the thread.
#pragma once
#include <cstddef>
#include <cstdint>

#include "nav_intf_rqst.h"   // PRX_TSK, the region's descriptor and attach calls

enum : uint32_t {
  PRX_CHG_EVNT = 0x200,
  PRX_SMPHR = 42,
  PRX_SMPHR_MS = 60000,
  PRX_NO_WPT = 0x3FFFF,
  PRX_LIST_MAX = 25,       // ids of a nearest list
  PRX_CLASS_CNT = 6,       // nearest lists 0..5 (0 airports meeting the criteria, 3 VORs, 4 user
                           // waypoints, 5 all airports)
  PRX_SORT_MAX = 31,
  PRX_ALRT_MAX = 20,
  PRX_SITE_A_MAX = 7,
  PRX_SITE_B_MAX = 7,
  PRX_SITE_OUT = 5,
  PRX_P_CNT = 4,
  PRX_RPLY_SIZE = 104,     // reply of the find-nearest request
  // Region layout.
  PRX_OFS_KSCALE = 4,
  PRX_OFS_SITES_A = 16,
  PRX_OFS_SITES_B = 48,
  PRX_OFS_APT_READY = 196,  // 1 once the airport list (0) has been built since the task's start
  PRX_OFS_LISTS = 200,
  PRX_LIST_STRIDE = 128,
  PRX_OFS_LIST_POSN = 968,
  PRX_OFS_REF_V = 976,
  PRX_OFS_ALRTS = 980,
  PRX_OFS_IDS = 1252,
  PRX_OFS_SUA_CFG = 1352,  // the 8 airspace alert settings
  PRX_OFS_P = 1362,
  // Request codes.
  PRX_RQST_PATH_ALT = 0x8001,
  PRX_RQST_FIND_NRST = 0x8003,
  PRX_RQST_SUA_UPDT = 0x8004,
  PRX_RQST_NRST_VOR = 0x8005,
  PRX_RQST_ALT_BUF = 0x8006,
  PRX_RQST_SET_REF = 0x8007,
  PRX_RQST_8008 = 0x8008,
  PRX_RQST_LIST_RMV = 0x8009,
};
enum : uint16_t {
  PRX_ID_EMPTY16 = 0xFFFF,
  PRX_STATE_CHGD = 606,    // a list's state word after a change of its settings
};

#define PRX_NO_LIMIT_M 370380.96875f   // distance limit meaning none (200 NM)
#define PRX_NO_DIST 1e25f
#define PRX_REF_V_DFLT 60.96f
#define PRX_ALT_BUF_MAX 7620.093f
#define PRX_REF_V_MAX 10000.0f

// A nearest list (also the 104-byte reply of prx_intf_find_nrst).
struct prx_nrst_list {
  int32_t count;
  uint32_t id[PRX_LIST_MAX];
};
static_assert(sizeof(prx_nrst_list) == PRX_RPLY_SIZE);

// The 25 ids at 1252 with the number that are not empty.
struct prx_nrst_ids {
  uint16_t count;
  uint32_t id[PRX_LIST_MAX];
};

// The four values at 1362 with the number that are not empty.
struct prx_p_vals {
  uint16_t count;
  int16_t p[PRX_P_CNT];
};

// Frequency sources: {entry number of the frequency (0 for a VOR), airport or VOR id}.
struct prx_freq_srcs {
  int32_t count;
  uint8_t entry[PRX_LIST_MAX];
  uint32_t id[PRX_LIST_MAX];
};

// The nearest communication sites of list A with their values (unused entries -1).
struct prx_sites {
  int32_t count;
  int16_t value[PRX_SITE_OUT];
  int16_t site[PRX_SITE_OUT];
};

// The nearest sites of list B, from the second site table (unused entries -1).
struct prx_sites2 {
  int16_t count;
  uint8_t pad[2];
  int16_t site[PRX_SITE_OUT];
};
static_assert(offsetof(prx_sites2, site) == 4);

extern "C" {
// Sends the change event when flag is 0; nothing otherwise.
void prx_intf_notify_chg(uint32_t flag);

// The first (nearest) id of list c; 0x3FFFF without the region, for c 9 or above or an empty list.
// The airport list (0) is first built on the ninth tick of the proximity task's cycle: until then
// the nearest airport is the first of the list of all airports (5), which the first tick builds.
uint32_t prx_intf_get_nrst_wpt(uint32_t c);
// List c as stored (at most 25), entries after the count 0x3FFFF; count 0 without the region or
// without a position fix.
void prx_intf_get_nrst_list(uint32_t c, prx_nrst_list* out);
// List c sorted by distance from the list position, with distance (m) and course from it;
// entries beyond 200 NM dropped; unused entries 0x3FFFF and 1e25.
void prx_intf_get_nrst_dst(uint32_t c, prx_nrst_list* out, float* dist25, float* crs25);
// Sorts count ids (at most 31) by distance from the list position; without the region they
// become 0x3FFFF.
void prx_intf_sort_by_dst(uint32_t count, uint32_t* id);
// Sorts count sites of the second communication-site table (at most 7) by their flat distance
// from the list position; without the region or its semaphore the order stays as it is.
void prx_intf_sort_sites(uint32_t count, int16_t* site);
// The squared flat distance between two positions in 16-bit angle units: the longitude
// difference scaled by cos_lat and truncated, both differences taken as signed 16-bit values.
uint32_t posn16_dst2(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2, float cos_lat);
// The ids at 1252 and the values at 1362 with their counts; empty without the region.
void prx_intf_get_nrst_ids(prx_nrst_ids* ids, prx_p_vals* vals);
// The 8 airspace alert settings and the altitude buffer V (60.96 when V is out of 0..10000);
// zeros and 1e25 without the region.
void prx_intf_get_ref(uint8_t* cfg8, float* v);
// The airspace alerts (at most 20) with the seconds left until each (not below 0); count 0
// without the region or without a fix.
void prx_intf_get_sua_alrts(uint32_t* count, uint32_t* index20, uint8_t* kind20, int32_t* sec20);
// Airport frequencies (flag F4) of the nearest airports, then the nearest VORs with flag V1.
void prx_intf_get_nrst_freq_srcs(prx_freq_srcs* out);
// The nearest communication sites of list A and of list B (at most 5 each).
void prx_intf_get_nrst_sites(prx_sites* out);
void prx_intf_get_nrst_sites2(prx_sites2* out);

// Requests with a reply; a failure is logged and gives count 0 / 0x3FFFF.
// posn: latitude, longitude (radians); limit in metres (370380.96875 or more: none).
void prx_intf_find_nrst(uint8_t kind, const float* posn, float limit, uint8_t option, prx_nrst_list* out);
void prx_intf_find_nrst_vor(uint32_t id, uint32_t* out);

// Requests without a reply (values out of range are not sent); the send's result, or
// TSK_INVALID (not sent).
uint32_t prx_intf_send_rqst(uint16_t code, const void* payload);
uint32_t prx_intf_rqst_sua_updt(uint8_t flag);
uint32_t prx_intf_set_alt_buf(float alt, uint8_t mode);
// 0x8006: surface class (0..3) and minimum runway length (m); 0x8007: altitude buffer (m) and
// the 8 airspace alert settings.
uint32_t prx_intf_set_ref(const uint8_t* cfg8, float v);
uint32_t prx_intf_rqst_list_rmv(uint32_t id);
// GPS altitude / pressure altitude minus the terrain elevation of the region (metres); false when
// the region is not attached or not had, the altitude is not valid or the elevation is unknown.
bool prx_intf_get_gps_agl(float* out);
bool prx_intf_get_baro_agl(float* out);
// The terrain elevation under the present position that the region holds (metres); false when the
// region is not attached or not had or the elevation is unknown.
bool prx_intf_get_terr_elev(float* out);
}
