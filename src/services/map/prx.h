// The proximity task "PRX main" (task 38) and its shared region "/shr_mem/prx_intf.shr": what lies
// near the aircraft for every display and service, rebuilt over a 60-tick cycle, and the
// requests other tasks send it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "mem_pvg.h"

enum : uint32_t {
  PRX_RGN_SIZE = 0x57C,
  PRX_RGN_FLAGS = 5,
  PRX_SMPHR_RGN = 42,
  PRX_SMPHR_RGN_MS = 60000,
  PRX_SMPHR_TERR = 37,
  PRX_LISTS = 6,
  PRX_LIST_IDS = 31,
  PRX_LIST_APT = 0,
  PRX_LIST_USER = 4,
  PRX_LIST_ALL_APT = 5,
  PRX_RADIUS_INIT = 606,
  PRX_NO_ID = 0x3FFFF,
  PRX_CYCLE = 60,
  PRX_TAG_APT_CRIT = 3026,
  // Events.
  PRX_EVNT_TICK = 0x1,
  PRX_EVNT_MSG = 0x2,
  PRX_EVNT_START = 0x10,
  PRX_EVNT_RTE_CHG = 0x200,
  // Requests.
  PRX_RQ_PATH_ELEV = 0x8001,
  PRX_RQ_PT_ELEV = 0x8002,
  PRX_RQ_NRST = 0x8003,
  PRX_RQ_JUMP = 0x8004,
  PRX_RQ_NRST_VOR = 0x8005,
  PRX_RQ_APT_CRIT = 0x8006,
  PRX_RQ_SUA_CFG = 0x8007,
  PRX_RQ_LEG_ELEV = 0x8008,
  PRX_RQ_USER_RMV = 0x8009,
};

#define PRX_INVALID_F 1e25f
#define PRX_JUMP_M 9259.9453125f
#define PRX_TWO_PI 6.28318548f

struct prx_nrst_rec {
  int16_t count;
  int16_t radius;
  uint32_t id[PRX_LIST_IDS];
};
static_assert(sizeof(prx_nrst_rec) == 128);

struct prx_navaid_rec {
  uint8_t appr_idx, has_gs, nav_idx, freq_chg;
  float elev;
  uint32_t freq;
  float gs_angle;
  float gs_posn[2];
  float crs;
  float mag_var;
  float posn[2];
  float rwy_len;
  uint32_t apt_id;
  float appr_crs;
  uint8_t in_appr;
  char ident[7];
  uint32_t wpt_id;
};
static_assert(sizeof(prx_navaid_rec) == 64);
static_assert(offsetof(prx_navaid_rec, wpt_id) == 60 && offsetof(prx_navaid_rec, ident) == 53);

struct prx_sua_list {
  int16_t count, rsv;
  uint32_t time_base;
  uint32_t id[20];
  uint8_t status[20];
  int16_t secs[20];
  int16_t trk[20];
  uint32_t apt[20];
};
static_assert(sizeof(prx_sua_list) == 268);

struct prx_intf_shr {
  float leg_max_elev;
  float cos_lat;
  float half_sin_lat;
  float rte_max_elev;
  struct {
    int16_t count, radius;
    int16_t ctr[7];
    int16_t site[7];
  } acc_site_nrst;
  struct {
    int16_t count, radius;
    int16_t site[7];
  } comm_site_nrst;
  uint8_t rsv66[2];
  prx_navaid_rec tuned_navaid[2];
  uint8_t apt_list_ready;
  uint8_t rsv197[3];
  prx_nrst_rec nrst_list[PRX_LISTS];
  float posn[2];
  float sua_alt_buffer;
  prx_sua_list sua_list;
  uint8_t rsv1248[4];
  uint32_t inside_sua_ids[25];
  uint8_t sua_alert_cfg[8];
  uint8_t rsv1360[2];
  int16_t wx_ptr_ids[4];
  uint8_t rsv1370[30];
  float terr_elev;
};
static_assert(sizeof(prx_intf_shr) == PRX_RGN_SIZE);
static_assert(offsetof(prx_intf_shr, acc_site_nrst) == 16 && offsetof(prx_intf_shr, comm_site_nrst) == 48);
static_assert(offsetof(prx_intf_shr, tuned_navaid) == 68 && offsetof(prx_intf_shr, apt_list_ready) == 196);
static_assert(offsetof(prx_intf_shr, nrst_list) == 200 && offsetof(prx_intf_shr, posn) == 968);
static_assert(offsetof(prx_intf_shr, sua_alt_buffer) == 976 && offsetof(prx_intf_shr, sua_list) == 980);
static_assert(offsetof(prx_intf_shr, inside_sua_ids) == 1252 && offsetof(prx_intf_shr, sua_alert_cfg) == 1352);
static_assert(offsetof(prx_intf_shr, wx_ptr_ids) == 1362 && offsetof(prx_intf_shr, terr_elev) == 1400);

// The task's own state, reset at every start.
struct prx_task_state {
  int32_t countdown;        // 1..60
  int32_t phase;            // countdown modulo 8
  int32_t hold;             // alert-suppression hold counter
  uint8_t suppress;
  uint8_t trk_valid;
  uint8_t recompute;        // route elevations to recompute on the next tick
  uint8_t started;
  float last_trk;
  // The snapshot of the last tick.
  double posn[2];           // radians
  float gps_alt, trk, gs, vel[2];
  uint8_t alt_valid;
  float vert_acc;           // metres; 10000 when the fix gives none
  float radii[2];           // earth radii of the position (m)
  uint32_t now_s;
};

extern "C" {
extern prx_intf_shr* prx_rgn;
extern const mem_usr_share_desc prx_rgn_desc;

// Maps the region as its owner (before the task runs).
void prx_init(void);
// The start step of the map process's start-up: a snapshot, the settings, the start event.
void prx_start(void);
void prx_main_task(void);
void prx_set_wx_ptr_ids(const int16_t* ids4);
// Reads the airspace settings from the registry into the region (defaults written back).
void prx_sua_reload_cfg(void);
bool prx_rgn_is_valid_10(void);
bool prx_rgn_is_valid_21(void);
bool prx_rgn_all_valid(void);

// The steps of the task, for its loop and its tests.
void prx_on_start(void);
// Reads the position, the terrain under it and the motion, and publishes the position.
void prx_snapshot(void);
void prx_tick(void);
void prx_route_changed(void);
// Serves one message of len bytes from a sender; requests (is_rqst) get their reply.
void prx_serve(const uint8_t* msg, uint32_t len, uint32_t from, bool is_rqst);
const prx_task_state* prx_state(void);
// The nearest list the cycle rebuilds on a phase-4 tick of this countdown (-1 none, 6 the
// communication sites).
int32_t prx_cycle_work(int32_t countdown);
}
