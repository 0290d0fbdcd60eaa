// The proximity task's loop: its start, the periodic tick that spreads the searches over a
// 60-tick cycle, the route change, and the requests and registry notices other tasks send it.
#include <cmath>
#include <cstring>

#include "cdp_freq_intf.h"
#include "nav_intf.h"
#include "prx.h"
#include "prx_elev.h"
#include "prx_elev_rte.h"
#include "prx_nrst.h"
#include "prx_sua.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
#include "reg_usr.h"
#include "tdb_taws.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "prx_main";
enum : uint32_t {
  LINE_NO_START = 262,
  LINE_UNKNOWN = 761,
  LINE_REFUSED = 770,
  LINE_REG_WRITE = 780,
  // The largest request is the path elevation: a 4-byte header and 32 payload bytes make 36. A
  // longer payload in payload_of needs this buffer to grow with it.
  MSG_MAX = 36,
  QUEUE_MAX = 64,
  HOLD_TICKS = 120,
  ACC_COUNTDOWN = 12,
  // Has to stay outside the list numbers below PRX_LISTS, or nearest_step would build a list as
  // well as the sites.
  SITES_WORK = 6,
  TAG_SUA_ALT_BUF = 3013,
  TAG_SUA_ALERT0 = 3014,
  NOTICE_A = 0,
  NOTICE_B = 1,
};

// Floor for the cosine near the poles. The list windows divide by it, and read_centre replaces a
// cosine that is not above zero by 1, which would make a polar window far too narrow.
constexpr float COS_LAT_MIN = 3.9196398e-6f;
constexpr float APT_LEN_MAX = 7620.093f;
constexpr float SUA_BUF_MAX = 10000.f;
constexpr float SUA_BUF_DFLT = 60.96f;
constexpr double EARTH_RADIUS_M = 6371008.8;
constexpr float VERT_ACC_NONE = 10000.f;

prx_task_state g;

// ---- region access under semaphore 42 ----

struct rgn_lock {
  // False when the region is not mapped or the semaphore was not obtained, so test it before
  // touching prx_rgn. The release comes at the end of the scope; the inner blocks below exist to
  // end the hold early.
  bool held;
  rgn_lock() : held(prx_rgn && tsk_usr_reserve_smphr(PRX_SMPHR_RGN, PRX_SMPHR_RGN_MS) == 0) {}
  ~rgn_lock() {
    if (held) tsk_usr_release_smphr(PRX_SMPHR_RGN);
  }
};

// PRX_TWO_PI lies outside the latitude range and marks a position as absent. The empty wpt_id lets
// the matching accept its first candidate, and chg = 1 makes the record pending for
// prx_navaid_match_pending.
void navaid_fill(prx_navaid_rec* n, uint8_t chg, uint32_t freq) {
  memset(n, 0, sizeof *n);
  n->appr_idx = 0xFF;
  n->nav_idx = 0xFF;
  n->freq_chg = chg;
  n->freq = freq;
  n->gs_posn[0] = n->gs_posn[1] = PRX_TWO_PI;
  n->posn[0] = n->posn[1] = PRX_TWO_PI;
  n->apt_id = PRX_NO_ID;
  n->appr_crs = PRX_TWO_PI;
  n->wpt_id = PRX_NO_ID;
}

// The ids stay in place, as the count alone says how many are valid. The radius goes back to its
// widest so that the next rebuild is not limited by the old, narrowed window.
void empty_list(prx_nrst_rec* l) {
  l->count = 0;
  l->radius = PRX_RADIUS_INIT;
}

// Every nearest list and the second site list empty, both navaid records reset (lock held).
void reset_lists_locked() {
  for (prx_nrst_rec& l : prx_rgn->nrst_list) empty_list(&l);
  prx_rgn->comm_site_nrst.count = 0;
  prx_rgn->comm_site_nrst.radius = PRX_RADIUS_INIT;
  // With 65535 stored as the frequency, check_nav_freqs finds a difference for a radio reporting
  // any other value and then marks the record pending.
  for (prx_navaid_rec& n : prx_rgn->tuned_navaid) navaid_fill(&n, 0, 65535);
  prx_rgn->apt_list_ready = 0;
}

void invalidate_route_elev() {
  rgn_lock lk;
  // If the lock fails the old elevations stay in the region, but the recomputation is still
  // requested and the next tick carries it out.
  if (lk.held) prx_rgn->leg_max_elev = prx_rgn->rte_max_elev = PRX_INVALID_F;
  g.recompute = 1;
}

// The next tick counts 1 down to 0 and wraps to PRX_CYCLE, so the cycle begins again with the
// all-airport list, and the airport list follows eight ticks later.
void restart_cycle() {
  g.countdown = 1;
  g.phase = 1;
}

void report(uint32_t line, const char* what) { UTL_rpt_err(SRC, line, 0, what); }

// ---- the searches of the cycle ----

// The airspace settings from the registry: the altitude buffer (60.96 m when missing or outside
// 0..10000) and the eight group settings (0 when missing); when any was missing all nine are
// written back. The published airspaces are emptied.
void reload_sua_cfg() {
  float buf = SUA_BUF_DFLT;
  uint8_t cfg[8] = {};
  bool missing = REG_read_or_assert(TAG_SUA_ALT_BUF, &buf, 4) != 0;
  // Written as a negated range test so that a NaN from the registry also falls back to the
  // default.
  if (missing || !(buf >= 0.f && buf <= SUA_BUF_MAX)) {
    buf = SUA_BUF_DFLT;
    missing = true;
  }
  for (uint32_t i = 0; i < 8; ++i) {
    if (REG_read_or_assert(TAG_SUA_ALERT0 + i, &cfg[i], 1) != 0) {
      cfg[i] = 0;
      missing = true;
    }
  }
  {
    rgn_lock lk;
    if (lk.held) {
      prx_rgn->sua_alt_buffer = buf;
      memcpy(prx_rgn->sua_alert_cfg, cfg, sizeof cfg);
      prx_rgn->sua_list.count = 0;
    }
  }
  prx_sua_reset();
  prx_sua_rebuild_enable();
  if (!missing) return;
  // Settings the registry does not take stay in the region for this run.
  bool ok = REG_write(TAG_SUA_ALT_BUF, &buf, 4) == 0;
  // The &= does not short-circuit: all eight writes are attempted even after one fails, and a
  // single report covers them.
  for (uint32_t i = 0; i < 8; ++i) ok &= REG_write(TAG_SUA_ALERT0 + i, &cfg[i], 1) == 0;
  if (!ok) report(LINE_REG_WRITE, "airspace settings");
}

// Steps 3 and 4 of the tick: on phase 4 the control centres' sites (rebuilt on countdown 12,
// re-sorted otherwise), the list of the countdown, the pending navaid records and the re-sort of
// every list; on the other phases the pending navaid records only.
void nearest_step() {
  // Countdowns 60, 52, 44, 36, 28, 20, 12 and 4 leave remainder 4 when divided by 8, so these
  // eight ticks of a cycle do the list work.
  if (g.phase != 4) {
    prx_navaid_match_pending(-1);
    return;
  }
  if (g.countdown == static_cast<int32_t>(ACC_COUNTDOWN)) prx_nrst_build_acc_list();
  else prx_nrst_sort_acc_list();
  const int32_t work = prx_cycle_work(g.countdown);
  if (work >= 0 && work < static_cast<int32_t>(PRX_LISTS)) prx_nrst_build_list(static_cast<uint32_t>(work));
  if (work == SITES_WORK) prx_nrst_build_comm_list();
  // Passing the list just built keeps it from being searched twice in one tick, since building the
  // VOR or all-airport list already matches the pending records. The -1 above skips nothing.
  prx_navaid_match_pending(work);
  // The second site list is re-sorted only on ticks that built a nearest list; on the site ticks
  // it has just been built in order.
  prx_nrst_sort_all(work >= 0 && work < static_cast<int32_t>(PRX_LISTS));
}

// ---- tick ----

int32_t semi_of(double rad) {
  // Half a turn is 2^31 units, so pi/2 gives 1073741824. A value of pi would give 2147483648,
  // which does not fit and is held at INT32_MAX; NaN fails the first comparison and gives
  // INT32_MIN.
  const double s = std::nearbyint(rad * (2147483648.0 / M_PI));
  if (!(s > -2147483648.0)) return INT32_MIN;
  return s >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(s);
}

void read_nav_suppress() {
  NAV_state_type ns{};
  NAV_get_state(&ns);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&ns);
  if (b[2] != 0 && (b[5] == 2 || b[5] == 4)) {
    // Each snapshot that sees the condition reloads the hold. Once it ends, the first snapshot
    // leaves 119 with suppression still on, and the 120th reaches 0 and lifts it.
    g.hold = HOLD_TICKS;
    g.suppress = 1;
    return;
  }
  if (g.hold > 0) --g.hold;
  g.suppress = g.hold > 0;
}

void check_nav_freqs() {
  for (uint32_t r = 0; r < 2; ++r) {
    const uint32_t f = cdp_freq_get_radio_freq(CDP_RADIO_NAV1 + r, 1);
    rgn_lock lk;
    // A changed frequency discards the whole old record. A search still carrying the old frequency
    // cannot overwrite it, because match_end compares frequencies before storing.
    if (lk.held && prx_rgn->tuned_navaid[r].freq != f) navaid_fill(&prx_rgn->tuned_navaid[r], 1, f);
  }
}

double dist_m(const double* a, const float* b) {
  const double dlat = b[0] - a[0], dlon = b[1] - a[1];
  // Haversine formula: one degree of latitude gives about 111195 m. The squared sine of half the
  // longitude difference repeats every full turn, so crossing the date line needs no wrapping. The
  // fmin below keeps rounding above 1 from turning asin into NaN.
  const double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
                   std::cos(a[0]) * std::cos(static_cast<double>(b[0])) * std::sin(dlon / 2) * std::sin(dlon / 2);
  return 2 * EARTH_RADIUS_M * std::asin(std::sqrt(std::fmin(1.0, h)));
}

// ---- requests ----

uint32_t payload_of(uint32_t code) {
  // Payload sizes exclude the 4-byte header. They are minimum lengths, and prx_serve relies on
  // them before any handler reads its fields.
  switch (code) {
    case PRX_RQ_PATH_ELEV: return 32;
    case PRX_RQ_PT_ELEV: return 16;
    case PRX_RQ_NRST: return 20;
    case PRX_RQ_JUMP:
    case PRX_RQ_LEG_ELEV: return 1;
    case PRX_RQ_NRST_VOR:
    case PRX_RQ_USER_RMV:
    case NOTICE_A:
    case NOTICE_B: return 4;
    case PRX_RQ_APT_CRIT: return 8;
    case PRX_RQ_SUA_CFG: return 12;
    default: return UINT32_MAX;
  }
}

void reply(uint32_t from, bool is_rqst, const void* data, uint32_t size, int32_t result = 0) {
  // Plain messages expect no answer, so handlers can call this without checking how the message
  // arrived.
  if (!is_rqst) return;
  tsk_reply_type r{const_cast<void*>(data), size, result};
  tsk_usr_reply_msg(from, &r);
}

// An elevation reply: the metres (1e25 when none), with the status (1 found) as the reply's
// result, as the proximity client reads it.
void reply_elev(uint32_t from, bool is_rqst, bool found, float metres) {
  reply(from, is_rqst, &metres, sizeof metres, found ? 1 : 0);
}

// A position of a request: latitude within the poles, longitude within a circle either way.
bool read_posn(const uint8_t* p, double* out) {
  // Copied bytewise because a position inside a message need not be aligned for a double.
  memcpy(out, p, 16);
  return std::isfinite(out[0]) && std::isfinite(out[1]) && std::fabs(out[0]) <= M_PI / 2 &&
         std::fabs(out[1]) <= 2 * M_PI;
}

void serve_elev(uint32_t code, const uint8_t* p, uint32_t from, bool is_rqst) {
  double a[2], b[2];
  // The second position is read only for a path, since a point request has just 16 payload bytes.
  // A refused position is still answered, with status 0, so the requester gets a result.
  if (!read_posn(p, a) || (code == PRX_RQ_PATH_ELEV && !read_posn(p + 16, b))) {
    report(LINE_REFUSED, "position out of range");
    reply_elev(from, is_rqst, false, PRX_INVALID_F);
    return;
  }
  float m = PRX_INVALID_F;
  const bool ok = code == PRX_RQ_PATH_ELEV ? prx_elev_on_path(a, b, &m) : prx_elev_at_point(a, &m);
  reply_elev(from, is_rqst, ok, m);
}

void jump_check(const uint8_t* p) {
  // The route elevations are dropped whatever the first byte says; a non-zero byte also asks for
  // the distance test.
  invalidate_route_elev();
  if (p[0] == 0) return;
  double now[2] = {0, 0};
  pvt_intf_get_posn(0, now);
  {
    rgn_lock lk;
    if (!lk.held) return;
    // The region still holds the position of the last snapshot, which is compared with the one
    // just read. A NaN distance counts as no jump.
    if (!(dist_m(now, prx_rgn->posn) > PRX_JUMP_M)) return;
    prx_rgn->acc_site_nrst.count = 0;
    reset_lists_locked();
  }
  // Called after the block above has released the semaphore, because reload_sua_cfg takes it
  // again.
  reload_sua_cfg();
}

bool apt_crit_ok(const uint8_t* p) {
  float len;
  memcpy(&len, p + 4, 4);
  return p[0] <= 3 && len >= 0.f && len <= APT_LEN_MAX;
}

void empty_apt_list_and_restart() {
  {
    rgn_lock lk;
    if (lk.held) empty_list(&prx_rgn->nrst_list[PRX_LIST_APT]);
  }
  restart_cycle();
}

void set_apt_crit(const uint8_t* p) {
  // Stored before the restart because the airport search reads its criteria back from the
  // registry, not from this message.
  if (REG_write(PRX_TAG_APT_CRIT, p, 8) != 0) report(LINE_REG_WRITE, "airport criteria");
  empty_apt_list_and_restart();
}

void set_sua_cfg(const uint8_t* p) {
  float buf;
  memcpy(&buf, p, 4);
  {
    rgn_lock lk;
    // Without the lock nothing is changed, so the registry is not given settings that the region
    // lacks.
    if (!lk.held) return;
    prx_rgn->sua_alt_buffer = buf;
    memcpy(prx_rgn->sua_alert_cfg, p + 4, 8);
  }
  prx_sua_rebuild_enable();
  // A setting the registry does not take stays in the region for this run.
  bool ok = REG_write(TAG_SUA_ALT_BUF, p, 4) == 0;
  for (uint32_t i = 0; i < 8; ++i) ok &= REG_write(TAG_SUA_ALERT0 + i, p + 4 + i, 1) == 0;
  if (!ok) report(LINE_REG_WRITE, "airspace settings");
}

void remove_user_wpt(uint32_t id) {
  rgn_lock lk;
  if (!lk.held) return;
  prx_nrst_rec& l = prx_rgn->nrst_list[PRX_LIST_USER];
  const int32_t max = PRX_LIST_IDS;
  const int32_t n = l.count < 0 ? 0 : (l.count > max ? max : l.count);
  for (int32_t i = 0; i < n; ++i) {
    if (l.id[i] != id) continue;
    // Closes the gap in order: with 5 ids and a match at index 1, the 3 ids after it move down and
    // the last place is cleared. Removing the last id moves nothing.
    memmove(&l.id[i], &l.id[i + 1], sizeof l.id[0] * static_cast<size_t>(n - 1 - i));
    l.id[n - 1] = PRX_NO_ID;
    l.count = static_cast<int16_t>(n - 1);
    break;
  }
  // A full list had narrowed its radius to its farthest entry; the next search has to look wider
  // to find a replacement. This happens even when the id was not in the list.
  l.radius = PRX_RADIUS_INIT;
}

}  // namespace

extern "C" {

// A view of the live state, not a copy: its fields change with each snapshot and tick.
const prx_task_state* prx_state(void) { return &g; }

void prx_sua_reload_cfg(void) { reload_sua_cfg(); }

int32_t prx_cycle_work(int32_t countdown) {
  // A new case must leave remainder 4 when divided by 8, or nearest_step never asks for it. The
  // sites come up twice in a cycle, the lists once.
  switch (countdown) {
    case 60: return PRX_LIST_ALL_APT;
    case 52: return PRX_LIST_APT;
    case 44: return 3;
    case 36: return 2;
    case 28: return 1;
    case 20: return PRX_LIST_USER;
    case 12:
    case 4: return SITES_WORK;
    default: return -1;
  }
}

void prx_snapshot(void) {
  double p[2] = {0, 0};
  pvt_intf_get_posn(0, p);
  g.posn[0] = p[0];
  g.posn[1] = p[1];
  const float lat = static_cast<float>(p[0]), lon = static_cast<float>(p[1]);
  float cos_lat = std::cos(lat);
  if (!(cos_lat >= COS_LAT_MIN)) cos_lat = COS_LAT_MIN;
  const float half_sin = 0.5f * std::sin(lat);
  float elev = -32767.f;
  // The terrain semaphore is released before the region's is taken, so the two are never held
  // together here. Without it the elevation stays at -32767.
  if (tsk_usr_reserve_smphr(PRX_SMPHR_TERR, -1) == 0) {
    elev = TDB_get_elev_point(semi_of(p[0]), semi_of(p[1]), nullptr);
    tsk_usr_release_smphr(PRX_SMPHR_TERR);
  }
  g.alt_valid = pvt_intf_get_gps_alt(&g.gps_alt);
  if (!pvt_intf_get_vert_acc(1, &g.vert_acc)) g.vert_acc = VERT_ACC_NONE;
  if (!pvt_intf_get_earth_radii(&g.radii[0], &g.radii[1])) g.radii[0] = g.radii[1] = PRX_INVALID_F;
  const bool trk_ok = pvt_intf_get_trk(&g.trk);
  const bool gs_ok = pvt_intf_get_gs(&g.gs);
  const bool vel_ok = pvt_intf_get_2d_vel(g.vel);
  g.now_s = tsk_usr_get_timer() / 1000;
  g.trk_valid = trk_ok && gs_ok && vel_ok;
  // Keeps the last track that came with a valid speed and velocity, for the times when trk_valid
  // is 0.
  if (g.trk_valid) g.last_trk = g.trk;
  read_nav_suppress();
  // The region's values are computed beforehand and stored under one hold, so a reader with the
  // semaphore sees one matching set. If the lock fails, g is new but the region keeps the previous
  // set.
  rgn_lock lk;
  if (!lk.held) return;
  prx_rgn->posn[0] = lat;
  prx_rgn->posn[1] = lon;
  prx_rgn->cos_lat = cos_lat;
  prx_rgn->half_sin_lat = half_sin;
  prx_rgn->terr_elev = elev;
}

void prx_on_start(void) {
  memset(&g, 0, sizeof g);
  g.countdown = 1;
  g.phase = 1;
  // The snapshot below counts this down to 0, so suppression starts off unless the navigation
  // state calls for it.
  g.hold = 1;
  g.started = 1;
  prx_snapshot();
  {
    rgn_lock lk;
    if (lk.held) {
      reset_lists_locked();
      prx_rgn->leg_max_elev = prx_rgn->rte_max_elev = PRX_INVALID_F;
    }
  }
  g.recompute = 1;
  mem_usr_share_is_valid(&prx_rgn_desc);
}

void prx_tick(void) {
  if (--g.countdown <= 0) g.countdown = PRX_CYCLE;
  g.phase = g.countdown % 8;
  // Has to come before the searches, which take their centre from the position this stores in the
  // region.
  prx_snapshot();
  nearest_step();
  if (g.recompute || g.countdown == PRX_CYCLE) {
    g.recompute = 0;
    prx_elev_active_rte();
  }
  // Runs after the searches, so a newly tuned frequency is matched on the next tick.
  check_nav_freqs();
  prx_navaid_appr_check();
  prx_sua_tick();
}

void prx_route_changed(void) {
  prx_elev_rte_legs(0);
  invalidate_route_elev();
}

void prx_serve(const uint8_t* msg, uint32_t len, uint32_t from, bool is_rqst) {
  if (!msg || len < 2) return;
  const uint32_t code = utl_get_le16(msg);
  const uint32_t need = payload_of(code);
  // Tested before the length check, where adding 4 to UINT32_MAX would wrap to 3 and let an
  // unknown code pass.
  if (need == UINT32_MAX) {
    report(LINE_UNKNOWN, "unknown request");
    return;
  }
  if (len < 4 + need) {
    report(LINE_REFUSED, "request shorter than its payload");
    return;
  }
  const uint8_t* p = msg + 4;
  switch (code) {
    case NOTICE_A:
    case NOTICE_B:
      // A notice carries the registry tag that changed. The airport criteria restart the cycle;
      // any other tag reloads the airspace settings.
      if (utl_get_le32(p) == PRX_TAG_APT_CRIT) {
        empty_apt_list_and_restart();
      } else {
        reload_sua_cfg();
      }
      return;
    case PRX_RQ_PATH_ELEV:
    case PRX_RQ_PT_ELEV:
      serve_elev(code, p, from, is_rqst);
      return;
    case PRX_RQ_NRST: {
      float f[3];
      memcpy(f, p + 4, sizeof f);
      uint32_t ids[PRX_FIND_MAX];
      const uint32_t n = prx_find_nrst(utl_get_le32(p), f[0], f[1], f[2], p[16], ids);
      // Holds the 4-byte count and 25 ids of 4 bytes, so PRX_FIND_MAX cannot exceed 25 without a
      // larger buffer. Unused places carry PRX_NO_ID, set by prx_find_nrst.
      uint8_t b[104];
      utl_put_le32(b, n);
      for (uint32_t i = 0; i < PRX_FIND_MAX; ++i) utl_put_le32(b + 4 + 4 * i, ids[i]);
      reply(from, is_rqst, b, sizeof b);
      return;
    }
    case PRX_RQ_JUMP:
      jump_check(p);
      return;
    case PRX_RQ_NRST_VOR: {
      uint8_t b[4];
      utl_put_le32(b, prx_find_nrst_vor(utl_get_le32(p)));
      reply(from, is_rqst, b, sizeof b);
      return;
    }
    case PRX_RQ_APT_CRIT:
      if (!apt_crit_ok(p)) {
        report(LINE_REFUSED, "airport criteria out of range");
        return;
      }
      set_apt_crit(p);
      return;
    case PRX_RQ_SUA_CFG: {
      float buf;
      memcpy(&buf, p, 4);
      // The negated test refuses NaN too. A refused setting changes neither the region nor the
      // registry.
      if (!(buf >= 0.f && buf <= SUA_BUF_MAX)) {
        report(LINE_REFUSED, "airspace buffer out of range");
        return;
      }
      set_sua_cfg(p);
      return;
    }
    case PRX_RQ_LEG_ELEV:
      prx_elev_rte_legs(p[0]);
      return;
    case PRX_RQ_USER_RMV:
      remove_user_wpt(utl_get_le32(p));
      return;
    default:
      return;
  }
}

void prx_main_task(void) {
  uint32_t bits = 0;
  tsk_usr_wait_evnt(&bits);
  if (!(bits & PRX_EVNT_START)) {
    UTL_rpt_err(SRC, LINE_NO_START, UTL_RPT_FATAL, "first event without start");
    return;
  }
  for (;;) {
    if (bits & PRX_EVNT_START) prx_on_start();
    if (bits & PRX_EVNT_TICK) prx_tick();
    if (bits & PRX_EVNT_RTE_CHG) prx_route_changed();
    if (bits & PRX_EVNT_MSG) {
      // The limit per wake-up keeps a steady stream of messages from holding the loop away from
      // its ticks.
      for (uint32_t i = 0; i < QUEUE_MAX; ++i) {
        uint8_t msg[MSG_MAX] = {};
        uint32_t from = 0, len = 0;
        const uint32_t r = tsk_usr_get_msg_len(msg, &from, &len);
        if (r != TSK_OK && r != TSK_RQST_RCVD) break;
        // The length is cut to the buffer so that prx_serve never reads past msg, whatever length
        // was reported.
        prx_serve(msg, len > sizeof msg ? sizeof msg : len, from, r == TSK_RQST_RCVD);
      }
    }
    bits = 0;
    tsk_usr_wait_evnt(&bits);
  }
}

}  // extern "C"
