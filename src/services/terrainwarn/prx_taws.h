// The terrain-awareness task (process 23 "PRX TAWS APP", task 39 "PRX_taws_main"): its region
// "/shr_mem/prx_taws_intf.shr", the status it keeps, the requests it answers, and the state its
// one-second cycle carries from one cycle to the next.
#pragma once
#include <cstdint>

#include "adb_appr.h"
#include "tsk_types.h"
#include "tsk_usr.h"

enum : uint32_t {
  PRX_TAWS_PROC = 23,
  PRX_TAWS_TASK_ID = 39,
  PRX_TAWS_MSG_SIZE = 12,
  PRX_TAWS_PERIOD_MS = 1000,
  PRX_TAWS_RGN_FLAGS = 5,
  PRX_TAWS_RGN_SIZE = 0x134,
  PRX_TAWS_SEM = 43,
  PRX_TAWS_SEM_MS = 60000,
};

// Offsets of the region's fields.
enum : uint32_t {
  TAWS_COS_LAT = 0,
  TAWS_HALF_SIN_LAT = 4,
  TAWS_DEST_APT = 8,
  TAWS_DEST_RNWY = 12,
  TAWS_DEP_APT = 16,
  TAWS_DIST_FROM_DEP = 20,
  TAWS_DIST_TO_DEST = 24,
  TAWS_EMC_MODE = 28,
  TAWS_TRN_CNT = 30,
  TAWS_TRN_PTS = 32,
  TAWS_TRN_ALRT = 132,
  TAWS_OBS_CNT = 142,
  TAWS_OBS_PTS = 144,
  TAWS_OBS_ALRT = 244,
  TAWS_HGT_ABV_DEST_APT = 256,
  TAWS_HGT_ABV_DEST = 260,
  TAWS_HGT_ABV_TRN = 264,
  TAWS_FLTA_END_CLR = 268,
  TAWS_LOG_ENBL = 272,
  TAWS_CYCLE_RAN = 273,
  TAWS_TST_FLAG_MFD = 274,
  TAWS_NAV_BYTE = 275,
  TAWS_ON_GROUND = 276,
  TAWS_GPS_ALT = 280,
  TAWS_TST_FLAG_PFD1 = 284,
  TAWS_TST_FLAG_PFD2 = 285,
  TAWS_POSN = 288,
  TAWS_FLTA_START_CLR = 296,
  TAWS_ALERT = 300,
  TAWS_LVL = 301,
  TAWS_PHASE = 302,
  TAWS_ENBL = 303,
  TAWS_STATUS = 304,
  TAWS_TEST_REQ = 305,
  TAWS_WITHIN_ILS = 306,
  TAWS_WITHIN_LZ = 307,
};

// Registry tags of terrain awareness, one byte each.
enum : uint32_t {
  TAWS_TAG_ENBL = 9076,
  TAWS_TAG_STATUS = 9077,
  TAWS_TAG_TST_MFD = 9079,
  TAWS_TAG_TST_PFD1 = 9080,
  TAWS_TAG_TST_PFD2 = 9081,
  TAWS_TAG_PWRUP_TEST = 9086,
  TAWS_TAG_LVL_MFD = 9087,
  TAWS_TAG_LVL_PFD1 = 9088,
  TAWS_TAG_LVL_PFD2 = 9089,
};

// Status values.
enum : uint8_t {
  TAWS_STS_AVAIL = 1,
  TAWS_STS_INHIBITED = 2,
  TAWS_STS_NOT_AVAIL = 5,
  TAWS_STS_NO_SENSOR = 6,
  TAWS_STS_TEST = 7,
  TAWS_STS_FAILED = 8,
};

// Flight phases.
enum : uint8_t { TAWS_PH_DEPARTURE = 0, TAWS_PH_EN_ROUTE = 1, TAWS_PH_ARRIVAL = 2, TAWS_PH_APPROACH = 3 };

// Requests to task 39 (code at +0, data byte at +2; a registry notice carries its tag at +4).
enum : uint16_t {
  TAWS_MSG_REG_NOTICE = 0x0001,
  TAWS_RQ_ENBL = 0x8001,
  TAWS_RQ_STATUS = 0x8002,
  TAWS_RQ_LOG = 0x8003,
  TAWS_RQ_TEST = 0x8004,
  TAWS_RQ_TST_MFD = 0x8005,
  TAWS_RQ_TST_PFD1 = 0x8006,
  TAWS_RQ_TST_PFD2 = 0x8007,
  TAWS_RQ_ENBL_SELF = 0x8008,
  TAWS_RQ_STATUS_SELF = 0x8009,
};

// Units in the online-unit mask.
enum : uint32_t {
  TAWS_UNIT_PFD1 = 0x1,
  TAWS_UNIT_PFD2 = 0x2,
  TAWS_UNIT_MFD = 0x4,
  TAWS_UNIT_PXOS = 0x300,   // the two integrated units
  TAWS_UNIT_PXO_SHIFT = 8,
};

constexpr float TAWS_INVALID_F = 1e25f;
constexpr uint32_t TAWS_NO_ID = 0x3FFFF;
constexpr int16_t TAWS_NO_ELEV = -32767;

// A timer that runs from the cycle that starts it.
struct taws_timer {
  bool running;
  uint32_t start;
};

// A runway of an airport of the cache: end B is the runway's near end, end A its far end.
struct prx_taws_rnwy_ent {
  float dist_b, elev_b, len, dist_a, elev_a;
  float posn_a[2], posn_b[2];   // radians
  float wid;
};
enum : uint32_t { TAWS_APT_CACHE = 3, TAWS_CACHE_RNWYS = 10 };
// An airport of the cache with the runways loaded for it.
// A record of the approach-area table of the destination: the final approach course from point
// A (the final approach fix) to point B (the localizer or the landing threshold), with the
// glide path above its reference point.
enum : uint32_t { TAWS_APPR_RECS = 100 };
enum : uint8_t { TAWS_APPR_UNUSED = 255, TAWS_GEOM_NONE = 0, TAWS_GEOM_NAVAID = 1, TAWS_GEOM_AREA = 2 };
struct prx_taws_appr_rec {
  uint8_t kind;          // 0 navaid approach, non-zero area navigation, 255 unused
  float a[2];            // radians
  float b[2];
  uint8_t valid;
  float tan_loc;
  float thr_elev;        // m
  float gs_ref[2];
  uint8_t geom;          // TAWS_GEOM_*
  float tan_gs;
  float gp_ang;          // radians; 1e25 unused
};

struct prx_taws_apt_rec {
  bool valid;
  uint32_t id;
  float posn[2];   // radians
  float dist;
  int32_t rnwy_cnt;
  bool loaded;
  prx_taws_rnwy_ent rnwy[TAWS_CACHE_RNWYS];
};
// The runway end that a search of the cache found: record, runway (-1 the airport itself) and end
// (0 end B, 1 end A) at its distance; rec -1 when none was found.
struct prx_taws_thr {
  int32_t rec, rnwy;
  uint8_t end;
  float dist;
};

// The task's state between cycles.
struct prx_taws_state {
  // inputs of the cycle
  float speed, trk;
  int32_t trk16, prev_trk16;
  uint32_t prev_time;
  float vel[2];         // east, north
  float radii[2];       // for latitude, for longitude
  float raw_vs, filt_vs, dscnt_rate;
  float fom;
  bool alt_valid;
  bool dscnd, prev_dscnd, turning, prev_turning;
  double posn[2];       // radians
  int32_t posn_scir[2];
  float gps_alt;
  // vertical-speed filter
  float vs_last;
  uint32_t vs_rejects;
  // nearest airport
  uint32_t nrst_apt;
  char nrst_key[9];     // identifier followed by its region code
  int32_t nrst_posn[2];
  float nrst_dist;
  // terrain
  float apt_cov_dist;
  int16_t terr_elev;
  bool dep_ref_valid;
  float dep_ref_elev;
  float dep_posn[2];
  // status
  uint32_t start_time, cycle_time, pwrup_test_start;
  bool startup_inhibit;
  bool acc_good;
  taws_timer acc_timer, ret_timer;
  uint32_t online;
  uint32_t lru;
  uint16_t rgn_sts[4];  // flash regions 6, 21, 10, 23 at the last look
  // the cycle's memo of the inputs' validity
  bool inputs_read, inputs_valid;
  // region mirrors kept by the task
  uint8_t status, enbl, taws_lvl, phase, prev_phase, alert, emc_mode, log_enbl, test_req, cycle_ran;
  uint8_t tst_flag[3];  // multi-function display, primary display 1, primary display 2
  bool on_ground;
  float prev_alt;
  float hgt_abv_trn;
  // departure
  uint32_t low_slow_ms;
  int32_t dep_trk16, acc_turn;
  bool turn_acc_on, dep_over;
  float hgt_abv_dep, highest_alt, alt_loss;
  uint32_t dep_apt;
  float dist_from_dep;
  // destination
  uint32_t dest_apt, prev_dest, dest_rnwy, prev_rnwy;
  bool dest_new;
  float dest_dist, hgt_abv_dest_apt, hgt_abv_dest, dist_to_dest;
  float dest_posn[2];
  uint32_t cand_cnt;
  struct {
    uint32_t id;
    float dist;
  } cand[25];
  bool inside_3nm, went_outside;
  // airport cache and the destination's runway end
  prx_taws_apt_rec apt_cache[TAWS_APT_CACHE];
  prx_taws_thr dest_thr;       // the destination's nearest runway end
  float thr_hgt, thr_dist;     // above and to the destination threshold (1e25 without one)
  float thr_posn[2];
  bool over_dest_rnwy;
  bool rnwy_kept;              // the remembered runway and end, of the approach
  uint32_t kept_apt;
  int32_t kept_rnwy;
  uint8_t kept_end;
  bool thr_remembered;         // the threshold and destination elevation of the approach
  float rem_thr_posn[2], rem_dest_elev;
  // the flight plan (route 0) and the navigation state of this cycle
  uint8_t nav_chg_dest, nav_chg_leg;   // change counters seen
  uint32_t fpl_dest;
  uint8_t fpl_l3, fpl_la;              // first course-to-fix leg, first approach leg (255 none)
  uint8_t fpl_leg[48];                 // the active leg as last copied
  uint8_t fpl_leg_type;
  float fpl_leg_extent;
  bool fpl_leg_ok;
  uint8_t nav_actv_leg, nav_leg_flag, nav_rte_state;
  bool fpl_within_2nm, fpl_within_03nm;
  float dest_brg_deg;                  // bearing of the destination the scan chose (1e25 none)
  uint32_t apts_log_time;              // cycle time of the last airport-cache lines
  // the destination's approach areas
  uint32_t appr_apt;                   // the airport of the loaded table (0x3FFFF none)
  uint32_t appr_cnt;
  prx_taws_appr_rec appr[TAWS_APPR_RECS];
  bool within_ils;
  // alerts
  bool latch_500, callout_marked;
  uint32_t next_pass;
  float pass_alt, pass_speed;
  int32_t pass_trk16;
  float nrst_thr_dist;    // nearest runway threshold (1e25 without the airport cache)
  uint32_t flta_apt;      // the airport whose own terrain the search is to use
  uint16_t log_pkt;       // debug packet id of the log lines, 0 without a channel
};

// The forward-looking search: its request and its two result lists (terrain, obstacles).
struct prx_taws_flta_rqst {
  int32_t posn[2];
  float floor_start;
  int32_t proj[2];
  float floor_end;
  float trk, dist, half_width;
  int32_t left[2];
  float r_lon, r_lat;
};
enum : uint32_t { TAWS_FLTA_PTS = 18, TAWS_RGN_PTS = 10 };
struct prx_taws_pt {
  int32_t lat, lon;   // units of pi / 2^30 rad
  int16_t elev;
};
// What the classification of a point worked out: its distance (m) and time (s) from the
// aircraft, its height above the projected path (m) and its elevation (m).
struct prx_taws_pt_eval {
  float d, g, delta, h;
};
struct prx_taws_flta_list {
  int16_t cnt;
  prx_taws_pt pts[TAWS_FLTA_PTS];
  uint8_t alrt[TAWS_FLTA_PTS];
};

// Alert codes.
enum : uint8_t {
  TAWS_AL_NONE = 0, TAWS_AL_NCR = 1, TAWS_AL_EDRC = 2, TAWS_AL_PDA = 3, TAWS_AL_IOIC = 4, TAWS_AL_ROCC = 5,
  TAWS_AL_ITIC = 6, TAWS_AL_RTCC = 7, TAWS_AL_IOIW = 8, TAWS_AL_ROCW = 9, TAWS_AL_ITIW = 10, TAWS_AL_RTCW = 11,
  TAWS_AL_EDRW = 12,
};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_prx_taws_hdr;
void prx_taws_task_main(void);

// ---- task (prx_taws_main) ----
// The start: libraries, region, terrain databases; then the task's own start (prx_taws_init).
void prx_taws_lib_init(void);
void prx_taws_init(void);
// One message of the queue; every message waiting.
void prx_taws_handle_msg(const uint8_t* msg);
void prx_taws_proc_msgs(void);
// The one-second event: the flash regions' statuses, then the cycle.
void prx_taws_tick(void);
prx_taws_state* prx_taws_state_get(void);

// ---- region (prx_taws_rgn) ----
bool prx_taws_intf_init(void);
uint8_t* prx_taws_rgn(void);
// The region locked with semaphore 43 (null, nothing held, when it is missing or not had).
uint8_t* prx_taws_rgn_lock(void);
void prx_taws_rgn_unlock(void);
void prx_taws_rgn_put_u8(uint32_t at, uint8_t v);
void prx_taws_rgn_put_u32(uint32_t at, uint32_t v);
void prx_taws_rgn_put_f32(uint32_t at, float v);
// The status byte and its tag.
void prx_taws_set_status(uint8_t v);

// ---- status (prx_taws_status) ----
uint32_t prx_taws_get_units_online(void);
bool prx_taws_sensor_unit_online(void);
bool prx_taws_lvl_mismatch(void);
bool prx_taws_any_unit_test(void);
uint8_t prx_taws_get_status(void);
// Sends this unit's test-flag request (0x8005..0x8007) with the value.
void prx_taws_set_own_test_flag(uint8_t v);

// ---- cycle (prx_taws_cycle) ----
bool prx_taws_read_inputs(void);
// The inputs' validity of this cycle, read once.
bool prx_taws_inputs_valid(void);
float prx_taws_filter_vs(float v, bool valid);
float prx_taws_acc_lim(uint8_t phase, bool dscnd);
uint8_t prx_taws_cycle(void);

// ---- terrain under the aircraft (prx_taws_terr) ----
// Sources of terrain elevation; a null entry gives no data.
struct prx_taws_terr_src {
  int16_t (*elev)(const int32_t* scir);
  int16_t (*apt_elev)(const char* key, const int32_t* scir);
  // 0 with the coverage word (NM x 2) when the airport-terrain header is there.
  int32_t (*apt_hdr)(uint16_t* cov, int32_t* val);
  // The corridor's terrain and obstacle points (lists[0], lists[1]).
  void (*flta)(const prx_taws_flta_rqst* rq, int16_t floor_ofst, uint32_t apt, prx_taws_flta_list* lists);
};
// Installs a source; none (nullptr) brings back the data card's databases.
void prx_taws_terr_set_src(const prx_taws_terr_src* src);
// The source over the data card's terrain databases (prx_taws_tdb).
const prx_taws_terr_src* prx_taws_tdb_src(void);
int16_t prx_taws_terr_elev(const int32_t* scir);
int16_t prx_taws_terr_apt_elev(const char* key, const int32_t* scir);
int32_t prx_taws_terr_apt_hdr(uint16_t* cov, int32_t* val);
void prx_taws_terr_reset(void);
// The search; empty lists without a source.
void prx_taws_terr_flta(const prx_taws_flta_rqst* rq, int16_t floor_ofst, uint32_t apt, prx_taws_flta_list* lists);

// ---- alerts (prx_taws_alrt, prx_taws_flta) ----
uint8_t prx_taws_pda(void);
uint8_t prx_taws_edr(void);
uint8_t prx_taws_edr_env(float slope, float offset);
uint8_t prx_taws_ncr(void);
bool prx_taws_500ft(float ref_hgt);
float prx_taws_flta_clr(void);
void prx_taws_flta_req(prx_taws_flta_rqst* rq, int16_t* floor_ofst, float x);
void prx_taws_flta_classify(float x, prx_taws_flta_list* lists);
void prx_taws_flta(uint8_t code);
// Whether a point (radians) lies in the landing zone of a runway of a candidate airport within
// 5 NM, with that airport and runway.
bool prx_taws_in_lz(const float* p, uint32_t* rnwy, uint32_t* apt);
// The distance (m) from the present position to a position (radians).
float prx_taws_dist_to(float lat, float lon);

// ---- approach areas (prx_taws_appr) ----
// The reference id of an approach split into its airport id (low 18 bits) and navaid index.
void adb_ref_id_split(uint32_t ref, uint32_t* id, uint32_t* idx);
// Whether the aircraft is inside an approach area of the destination (loaded for it when it
// changed); writes the region's within_ils.
bool prx_taws_in_appr_area(void);
// One record of the table from an approach's summary (and, for area navigation, the first leg of
// its missed-approach point): whether its geometry could be built.
bool prx_taws_appr_geom_ils(prx_taws_appr_rec* rec, const adb_appr_info* appr);
bool prx_taws_appr_geom_area(prx_taws_appr_rec* rec, const adb_appr_info* appr, const uint8_t* leg);
// The table emptied (every record unused, no airport loaded).
void prx_taws_appr_reset(void);

// ---- log (prx_taws_log) ----
void iop_taws_log_init(void);
void iop_taws_log_line(const char* text);
void iop_taws_log_send_diag(const char* text);
void prx_taws_log_alert(uint8_t code);
void prx_taws_log_dep(void);
void prx_taws_log_dep_hgt(void);
// The destination line, and one line per airport-cache record.
void prx_taws_log_dest(void);
void prx_taws_log_apts(void);
// The line of a classified point of list 0 (terrain) or 1 (obstacles); lz_apt is the airport
// of the landing zone it lies in (0x3FFFF none) with the runway's index.
void prx_taws_log_point(uint32_t list, int32_t idx, const prx_taws_pt& p, uint8_t code, const prx_taws_pt_eval& ev,
                        uint32_t lz_apt, uint32_t lz_rnwy);
// The approach-area test's line for a record the aircraft is abeam of.
void prx_taws_log_within_ils(const prx_taws_appr_rec* rec, bool inside, float xtk, float d_loc, float d_gs);
const char* prx_taws_alert_name(uint8_t code);

// ---- phase, departure, destination and alerts (prx_taws_phase) ----
// How an airport of the nearest list counts for the destination, by its distance (m) and its
// angle off the track (16-bit binary angle, 0..32768).
enum prx_taws_apt_use { TAWS_APT_IGNORED, TAWS_APT_CANDIDATE, TAWS_APT_SCORED };
prx_taws_apt_use prx_taws_apt_rule(float dist, int32_t off_trk16);
// The destination score of a scored airport (lower is better; 2.0 and above never wins).
float prx_taws_apt_score(float dist, int32_t off_trk16);
// Departure point = present position, with the reference elevation under it.
void prx_taws_set_dep_ref(int32_t trk16, bool accumulate);
void prx_taws_scan_apts(bool choose);
void prx_taws_update_phase(void);
void prx_taws_detect_ground(void);
void prx_taws_departure(void);
void prx_taws_select_dest(void);
// The airport cache of the destination and the two nearest candidates, their runways, and the
// nearest runway thresholds: the one of all (nrst_thr_dist) and the destination's (dest_thr).
void prx_taws_fill_apt_cache(void);
void prx_taws_load_rnwys(void);
void prx_taws_nrst_thr(void);
// The three steps, then the destination runway end with the over-the-runway flag.
void prx_taws_select_rnwy(void);
// Whether the aircraft flies the active leg towards the flight plan's destination within 2 NM and
// within 0.3 NM of it (the navigation state of this cycle in the task's state).
void prx_taws_fpl_dest_near(bool* within_2nm, bool* within_03nm);
void prx_taws_alerts(void);
void prx_taws_log_phase_chng(void);
void prx_taws_log_init(void);
// Arms the 500-ft callout again (start, on the ground).
void prx_taws_arm_500ft(void);
}
