// The position task (task 40 "PVT main"): owns the position region and publishes the solution
// every client reads. The selected receiver's records become the solution at once under
// semaphore 44: the WAAS receiver's position and integrity records while they come, else the
// GPS receiver's state. A failed or silent receiver gives dead reckoning along the held velocity
// (above 30 kt, for at most 1200 s) and then loss of fix; without a solution the region holds
// its "no solution" form at the stored position. The stored position (tag 2047, its altitude
// tag 2046) is kept at loss of fix, on a new position and every 300 s while a fix holds. Each
// adoption tells the navigation task (event NAVAPP_EVNT_PVT).
#include <cmath>
#include <cstring>

#include "gps_pvt.h"
#include "iop_gps_state.h"
#include "iop_vld_intf.h"
#include "mth.h"
#include "navapp.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
#include "reg_usr.h"
#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_posn.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "pvt_main";

enum : uint32_t {
  RQST_FIRST = 0x8001,
  RQST_LAST = 0x800B,
  RQST_STATE = 0x8001,
  RQST_RAIM = 0x8003,
  RQST_SEL_RCVR = 0x8004,
  RQST_INTEG = 0x8009,
  RQST_WAAS_PVT = 0x800A,
  RQST_RCVR_STS = 0x800B,
  HDR_SHORT = 4,
  HDR_LONG = 8,
  PRED_CNT = 150,
  OFS_PRED_H = 20,
  OFS_PRED_V = 620,
  OFS_HOR_ERR = 1476,
  OFS_HPL = 1496,
  OFS_VPL = 1500,
  REG_ALT = 2046,
  WAAS_FRESH_MS = 2000,      // the WAAS path is the source while its record is younger
  LOSS_MS = 3000,            // silence that ends a fix
  TRK_RATE_SPAN_MS = 3000,   // the longest gap between two tracks of a rate
  DR_MAX_MS = 1200000,       // dead reckoning lasts at most 20 minutes
  STORE_MS = 300000,         // the stored position is renewed at most every 5 minutes
};

constexpr float SPD_DR = 15.433242f;         // 30 kt: dead reckoning needs at least this
constexpr float SPD_TRK_RATE = 5.1445622f;   // 10 kt: below it the track rate is 0
constexpr float TRK_RATE_MAX = 0.35f;        // rad/s
constexpr float HPL_LIMIT = 3704.0f;         // 2 NM
constexpr float ALT_MIN = -1500.0f, ALT_MAX = 60000.0f, GS_MAX = 2000.0f;
constexpr double WGS_A = 6378137.0;
constexpr double WGS_E2 = 0.00669437999013;
constexpr double COS_FLOOR = 0.000029088827;
constexpr double HALF_PI = M_PI / 2;
constexpr double TWO_PI = 2 * M_PI;

void* g_rgn;
const mem_usr_share_desc RGN_DESC = {"/shr_mem/pvt_intf.shr", MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL, PVT_INTF_SIZE, 0,
                                     &g_rgn};

bool mapped(const void* p) {
  intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

void put_f32(uint8_t* p, float v) { memcpy(p, &v, 4); }

struct smphr44 {
  bool held;
  smphr44() : held(tsk_usr_reserve_smphr(PVT_SMPHR, -1) == 0) {}
  ~smphr44() {
    if (held) tsk_usr_release_smphr(PVT_SMPHR);
  }
};

// ---- the solution ----

// One receiver record as the region publishes it.
struct pvt_soln {
  uint16_t fix;
  double posn[2];
  float alt;
  float gs;
  float trk;
  float vel[3];   // east, north, up
  float hor_err;
  float hpl;
  float vpl;
};

enum pvt_src : uint8_t { SRC_NONE, SRC_STATE, SRC_WAAS };
enum pvt_mode : uint8_t { MODE_NONE, MODE_FIX, MODE_DR };

struct pvt_task {
  pvt_mode mode;
  pvt_src src;            // the source of the last adopted record
  uint32_t rcpt_ms;       // its receipt time
  pvt_soln last;          // the last adopted record
  bool waas_fresh_seen;   // a WAAS record with a solution came ...
  uint32_t waas_ms;       // ... at this time
  bool integ_seen;
  float integ_hpl, integ_vpl;
  bool prev_trk_ok;       // a track to take the next rate from
  float prev_trk;
  uint32_t prev_trk_ms;
  uint32_t dr_start_ms;
  uint32_t posn_ms;       // the time the region's position stands for
  bool stored;            // the stored position was written during this fix ...
  uint32_t store_ms;      // ... at this time
  uint8_t rcvr;
  bool loi;               // alert 2129 raised
  bool nav_lost;          // alert 2132 raised
  bool refusing;          // a refused record was logged and no record taken since
  uint8_t raim[56];
  uint8_t rcvr_sts[2];
};

pvt_task g;

// Single-precision values of the region that mean "no value" without a solution.
const uint16_t INVALID_FLOATS[] = {PVT_OFS_VAL16, PVT_OFS_LAT_FCTR, PVT_OFS_LON_FCTR, 1432, 1436, 1440, PVT_OFS_ALT,
                                   OFS_HOR_ERR, PVT_OFS_GS, PVT_OFS_TRK, PVT_OFS_TRK_RATE, 1492, OFS_HPL, OFS_VPL,
                                   1504, 1508, 1512, 1516, 1520};

bool posn_valid(const double* p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::fabs(p[0]) <= HALF_PI && std::fabs(p[1]) <= M_PI;
}

void get_posn(const uint8_t* d, double* p) {
  memcpy(&p[0], d + PVT_OFS_LAT, 8);
  memcpy(&p[1], d + PVT_OFS_LON, 8);
}

void put_posn(uint8_t* d, const double* p) {
  memcpy(d + PVT_OFS_LAT, &p[0], 8);
  memcpy(d + PVT_OFS_LON, &p[1], 8);
}

// Radians of latitude and of longitude per metre at a latitude on the WGS-84 ellipsoid: the
// inverses of the meridian radius and of the parallel's radius, whose cosine keeps a floor so
// that the longitude factor stays bounded near the poles.
void local_fctrs(double lat, double* lat_fctr, double* lon_fctr) {
  double s = std::sin(lat);
  double w = 1.0 - WGS_E2 * s * s;
  double n = WGS_A / std::sqrt(w);
  double m = n * (1.0 - WGS_E2) / w;
  *lat_fctr = 1.0 / m;
  *lon_fctr = 1.0 / (n * std::fmax(std::cos(lat), COS_FLOOR));
}

void put_fctrs(uint8_t* d, double lat) {
  double lat_f, lon_f;
  local_fctrs(lat, &lat_f, &lon_f);
  put_f32(d + PVT_OFS_LAT_FCTR, static_cast<float>(lat_f));
  put_f32(d + PVT_OFS_LON_FCTR, static_cast<float>(lon_f));
}

void fill_no_soln(uint8_t* d, const double* posn) {
  memset(d, 0, PVT_INTF_SIZE);
  for (uint16_t at : INVALID_FLOATS) put_f32(d + at, PVT_INVALID_F);
  for (uint32_t i = 0; i < PRED_CNT; ++i) {
    put_f32(d + OFS_PRED_H + 4 * i, PVT_INVALID_F);
    put_f32(d + OFS_PRED_V + 4 * i, PVT_INVALID_F);
  }
  utl_put_le16(d + PVT_OFS_FIX, PVT_NO_SOLN);
  put_posn(d, posn);
}

void stored_posn(double* p) {
  if (REG_read(PVT_REG_POSN, p, 16) != 0 || !posn_valid(p)) {
    p[0] = PVT_DFLT_LAT;
    p[1] = PVT_DFLT_LON;
  }
}

bool has_alt(uint16_t fix) { return fix == PVT_THREE_D || fix == PVT_THREE_D_DIFF; }

// The stored position and, with a three-dimensional fix, the altitude's four bytes.
void store_posn(const double* p, uint16_t fix, float alt) {
  if (REG_write(PVT_REG_POSN, p, 16) != 0) UTL_rpt_err(SRC, __LINE__, 0, "stored position not written");
  if (has_alt(fix)) REG_write(REG_ALT, &alt, sizeof alt);
}

// ---- alerts ----

void alert(bool on, bool* raised, uint16_t id) {
  if (on == *raised) return;
  *raised = on;
  if (on)
    sys_usr_alrt_set(sys_alrt_rec(id));
  else
    sys_usr_alrt_clr(id);
}

// The position warning of a protection level: above 2 NM the integrity is lost.
void put_integ(uint8_t* d, float hpl, float vpl) {
  put_f32(d + OFS_HPL, hpl);
  put_f32(d + OFS_VPL, vpl);
  bool lost = !(hpl <= HPL_LIMIT);
  d[PVT_OFS_POSN_WRNG] = lost ? 1 : 0;
  alert(lost, &g.loi, SYS_ALRT_WAAS_LOI);
}

// ---- records into solutions ----

bool finite_in(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }
bool usable_f(float v) { return finite_in(v, -PVT_INVALID_F, PVT_INVALID_F); }

// A receiver's position, read from the packed record's latitude and longitude: both halves pass
// the packet validator and the latitude lies within the poles.
bool posn_ok(const void* rec_posn) {
  double p[2];
  memcpy(p, rec_posn, sizeof p);
  return iop_vld_posn_dbl(p) == 0 && std::fabs(p[0]) <= HALF_PI;
}

// The track of a record: its own within +-2 pi, else the direction of its horizontal velocity
// (the packed record's east and north); published within -pi..pi.
float track_of(float trk, const void* rec_vel) {
  float vel[2];
  memcpy(vel, rec_vel, sizeof vel);
  double t = (std::isfinite(trk) && std::fabs(trk) <= TWO_PI) ? trk : std::atan2(vel[0], vel[1]);
  return mth_wrap_pi_s(static_cast<float>(t));
}

enum rec_result { REC_OK, REC_NO_FIX, REC_BAD };

rec_result state_soln(const uint8_t* rec, pvt_soln* s) {
  IOP_gps_state_data_type st;
  memcpy(&st, rec, sizeof st);
  if (st.fix >= PVT_FIX_CNT) return REC_BAD;
  if (st.fix < PVT_TWO_D) return REC_NO_FIX;
  if (!posn_ok(st.posn) || !finite_in(st.alt, ALT_MIN, ALT_MAX) || !finite_in(st.gs, 0.0f, GS_MAX)) return REC_BAD;
  for (float v : {st.vel[0], st.vel[1], st.vel[2], st.hor_err, st.hpl_fd, st.hpl_diff, st.vpl_diff})
    if (!usable_f(v)) return REC_BAD;
  bool diff = st.fix == PVT_TWO_D_DIFF || st.fix == PVT_THREE_D_DIFF;
  s->fix = st.fix;
  memcpy(s->posn, st.posn, sizeof s->posn);
  s->alt = st.alt;
  s->gs = st.gs;
  memcpy(s->vel, st.vel, sizeof s->vel);
  s->trk = track_of(st.trk, st.vel);
  s->hor_err = st.hor_err;
  s->hpl = diff ? st.hpl_diff : st.hpl_fd;
  s->vpl = diff ? st.vpl_diff : PVT_INVALID_F;
  return REC_OK;
}

rec_result waas_soln(const uint8_t* rec, pvt_soln* s) {
  IOP_waas_pvt_data_type w;
  memcpy(&w, rec, sizeof w);
  if (w.fix >= PVT_FIX_CNT) return REC_BAD;
  if (w.fix < PVT_TWO_D) return REC_NO_FIX;
  if (!posn_ok(w.posn) || !finite_in(w.alt, ALT_MIN, ALT_MAX) || !usable_f(w.fom)) return REC_BAD;
  for (float v : w.vel)
    if (!usable_f(v)) return REC_BAD;
  float gs = std::hypot(w.vel[0], w.vel[1]);
  if (!finite_in(gs, 0.0f, GS_MAX)) return REC_BAD;
  s->fix = w.fix;
  memcpy(s->posn, w.posn, sizeof s->posn);
  s->alt = w.alt;
  s->gs = gs;
  memcpy(s->vel, w.vel, sizeof s->vel);
  s->trk = track_of(w.trk, w.vel);
  s->hor_err = w.fom;
  s->hpl = g.integ_seen ? g.integ_hpl : PVT_INVALID_F;
  s->vpl = g.integ_seen ? g.integ_vpl : PVT_INVALID_F;
  return REC_OK;
}

// ---- publishing ----

// The track rate of a new track: the wrapped difference from the previous one over their time,
// bounded; 0 when slow, without a previous track or after a gap.
float trk_rate(const pvt_soln& s, uint32_t now) {
  bool have = g.prev_trk_ok;
  uint32_t dt = now - g.prev_trk_ms;
  g.prev_trk_ok = true;
  float prev = g.prev_trk;
  g.prev_trk = s.trk;
  g.prev_trk_ms = now;
  if (!have || dt == 0 || dt > TRK_RATE_SPAN_MS || s.gs < SPD_TRK_RATE) return 0.0f;
  float r = mth_wrap_pi_s(s.trk - prev) * 1000.0f / static_cast<float>(dt);
  return std::fmax(-TRK_RATE_MAX, std::fmin(TRK_RATE_MAX, r));
}

void publish(uint8_t* d, const pvt_soln& s, float rate, uint32_t now) {
  smphr44 lock;
  utl_put_le16(d + PVT_OFS_FIX, s.fix);
  put_posn(d, s.posn);
  put_fctrs(d, s.posn[0]);
  put_f32(d + PVT_OFS_ALT, s.alt);
  put_f32(d + PVT_OFS_GS, s.gs);
  put_f32(d + PVT_OFS_TRK, s.trk);
  put_f32(d + PVT_OFS_TRK_RATE, rate);
  for (int i = 0; i < 3; ++i) {
    put_f32(d + PVT_OFS_VEL + 4 * i, s.vel[i]);
    put_f32(d + PVT_OFS_OFST + 4 * i, 0.0f);
  }
  put_f32(d + OFS_HOR_ERR, s.hor_err);
  put_integ(d, s.hpl, s.vpl);
  d[PVT_OFS_MOTION_VALID] = 1;
  d[PVT_OFS_GS_VALID] = 1;
  d[PVT_OFS_TIME_VALID] = 1;
  utl_put_le32(d + PVT_OFS_TIME, now);
}

void adopt(uint8_t* d, const pvt_soln& s, pvt_src src) {
  uint32_t now = tsk_usr_get_timer();
  if (src != g.src) g.prev_trk_ok = false;
  if (g.mode != MODE_FIX) g.stored = false;
  float rate = trk_rate(s, now);
  publish(d, s, rate, now);
  g.mode = MODE_FIX;
  g.src = src;
  g.rcpt_ms = now;
  g.posn_ms = now;
  g.last = s;
  g.refusing = false;
  alert(false, &g.nav_lost, SYS_ALRT_WAAS_COMM_FAIL);
  if (!g.stored || now - g.store_ms >= STORE_MS) {
    store_posn(s.posn, s.fix, s.alt);
    g.stored = true;
    g.store_ms = now;
  }
  tsk_usr_send_evnt(NAVAPP_NAV_TASK, NAVAPP_EVNT_PVT);
}

// No solution at the last position, which becomes the stored one.
void end_soln(uint8_t* d, uint32_t now) {
  double p[2];
  get_posn(d, p);
  store_posn(p, g.mode == MODE_FIX ? g.last.fix : uint16_t{PVT_NO_SOLN}, g.last.alt);
  {
    smphr44 lock;
    fill_no_soln(d, p);
    utl_put_le32(d + PVT_OFS_TIME, now);
  }
  alert(false, &g.loi, SYS_ALRT_WAAS_LOI);
  g.mode = MODE_NONE;
  g.src = SRC_NONE;
  g.prev_trk_ok = false;
}

// Moves the dead-reckoned position from its time to now along the held velocity, with the local
// factors of the latitude halfway (a rhumb line, step by step), over a pole folding it back and
// turning the held velocity round.
void dr_move(uint8_t* d, uint32_t now) {
  double dt = static_cast<double>(now - g.posn_ms) * 0.001;
  g.posn_ms = now;
  smphr44 lock;
  double p[2];
  get_posn(d, p);
  double lat_f, lon_f;
  local_fctrs(p[0], &lat_f, &lon_f);
  double mid = p[0] + 0.5 * g.last.vel[1] * dt * lat_f;
  local_fctrs(mid, &lat_f, &lon_f);
  p[0] += g.last.vel[1] * dt * lat_f;
  p[1] += g.last.vel[0] * dt * lon_f;
  if (std::fabs(p[0]) > HALF_PI) {
    g.last.vel[0] = -g.last.vel[0];
    g.last.vel[1] = -g.last.vel[1];
    g.last.trk = mth_wrap_pi_s(g.last.trk + static_cast<float>(M_PI));
    put_f32(d + PVT_OFS_TRK, g.last.trk);
    put_f32(d + PVT_OFS_VEL, g.last.vel[0]);
    put_f32(d + PVT_OFS_VEL + 4, g.last.vel[1]);
  }
  geo_posn_normalize_rad(&p[0], &p[1]);
  put_posn(d, p);
  put_fctrs(d, p[0]);
  utl_put_le32(d + PVT_OFS_TIME, now);
}

// The end of a fix: dead reckoning from a fix at 30 kt or more, else no solution.
void lose_fix(uint8_t* d, uint32_t now) {
  if (g.mode != MODE_FIX) return;
  if (!(g.last.gs >= SPD_DR)) {
    end_soln(d, now);
    return;
  }
  g.dr_start_ms = now;
  g.mode = MODE_DR;
  g.prev_trk_ok = false;
  {
    smphr44 lock;
    utl_put_le16(d + PVT_OFS_FIX, g.src == SRC_WAAS ? uint16_t{PVT_DR_WAAS} : uint16_t{PVT_DR_GPS});
    put_f32(d + PVT_OFS_TRK_RATE, 0.0f);
    d[PVT_OFS_POSN_WRNG] = 1;
  }
  dr_move(d, now);
  alert(false, &g.loi, SYS_ALRT_WAAS_LOI);
  alert(true, &g.nav_lost, SYS_ALRT_WAAS_COMM_FAIL);
  double p[2];
  get_posn(d, p);
  store_posn(p, g.last.fix, g.last.alt);
}

// ---- requests ----

struct rqst_len {
  uint16_t code;
  uint8_t hdr;
  uint8_t payload;
};
// Header and payload bytes of each request; 0x8007 comes with either header and no payload.
const rqst_len RQST_LENS[] = {{0x8001, HDR_LONG, 156}, {0x8002, HDR_LONG, 32}, {0x8003, HDR_LONG, 56},
                              {0x8004, HDR_LONG, 1},   {0x8005, HDR_SHORT, 0}, {0x8006, HDR_LONG, 16},
                              {0x8007, HDR_SHORT, 0},  {0x8008, HDR_SHORT, 16}, {0x8009, HDR_LONG, 40},
                              {0x800A, HDR_LONG, 60},  {0x800B, HDR_LONG, 2}};

// A request holds its header and its payload, or, from a sender that had no payload, its header
// alone; the position of 0x8008 is never left out. A plain send gives the whole message.
bool len_ok(uint32_t code, uint32_t len) {
  if (len > NAVAPP_PVT_MSG_SIZE) return false;
  for (const rqst_len& r : RQST_LENS) {
    if (r.code != code) continue;
    if (code == PVT_RQST_SET_POSN) return len >= uint32_t{r.hdr} + r.payload;
    return len >= r.hdr && (len == r.hdr || len >= uint32_t{r.hdr} + r.payload);
  }
  return len >= 2;   // an unknown code is refused as such
}

// The payload's offset of a code: {code, 0, payload} for 0x8005, 0x8007 and 0x8008, {code, 0,
// code, 0, payload} for the others (0x8007 comes in either form).
int32_t check_rqst(const uint8_t* msg, uint32_t len) {
  uint32_t code = utl_get_le16(msg);
  if (code < RQST_FIRST || code > RQST_LAST || utl_get_le16(msg + 2) != 0) return NAVAPP_BAD_CODE;
  if (code == PVT_RQST_8005 || code == PVT_RQST_8007) return NAVAPP_OK;
  if (code == PVT_RQST_SET_POSN) {
    double p[2];
    memcpy(p, msg + HDR_SHORT, sizeof p);
    return posn_valid(p) ? NAVAPP_OK : NAVAPP_BAD_VALUE;
  }
  if (utl_get_le16(msg + 4) != code || utl_get_le16(msg + 6) != 0) return NAVAPP_BAD_CODE;
  if (code == RQST_SEL_RCVR && len > HDR_LONG && msg[HDR_LONG] >= GPS_PVT_RCVRS) return NAVAPP_BAD_VALUE;
  return NAVAPP_OK;
}

// A record that cannot be a receiver's changes nothing; a run of them is logged once.
int32_t refuse_rec(uint32_t line) {
  if (!g.refusing) UTL_rpt_err(SRC, line, 0, "receiver record refused");
  g.refusing = true;
  return NAVAPP_BAD_RECORD;
}

bool waas_is_source(uint32_t now) { return g.waas_fresh_seen && now - g.waas_ms < WAAS_FRESH_MS; }

int32_t take_state(uint8_t* d, const uint8_t* rec) {
  pvt_soln s;
  switch (state_soln(rec, &s)) {
    case REC_BAD: return refuse_rec(__LINE__);
    case REC_NO_FIX: return NAVAPP_OK;
    case REC_OK: break;
  }
  if (!waas_is_source(tsk_usr_get_timer())) adopt(d, s, SRC_STATE);
  return NAVAPP_OK;
}

int32_t take_waas_pvt(uint8_t* d, const uint8_t* rec) {
  pvt_soln s;
  switch (waas_soln(rec, &s)) {
    case REC_BAD: return refuse_rec(__LINE__);
    case REC_NO_FIX: return NAVAPP_OK;
    case REC_OK: break;
  }
  g.waas_fresh_seen = true;
  g.waas_ms = tsk_usr_get_timer();
  adopt(d, s, SRC_WAAS);
  return NAVAPP_OK;
}

int32_t take_integ(uint8_t* d, const uint8_t* rec) {
  IOP_waas_integ_data_type r;
  memcpy(&r, rec, sizeof r);
  if (!usable_f(r.hpl) || !usable_f(r.vpl)) return refuse_rec(__LINE__);
  g.integ_seen = true;
  g.integ_hpl = r.hpl;
  g.integ_vpl = r.vpl;
  if (g.mode == MODE_FIX && g.src == SRC_WAAS) {
    g.last.hpl = r.hpl;
    g.last.vpl = r.vpl;
    smphr44 lock;
    put_integ(d, r.hpl, r.vpl);
  }
  return NAVAPP_OK;
}

// A new position: with a solution it is the present position at once, else the stored one.
void set_posn(uint8_t* d, const double* p) {
  uint32_t now = tsk_usr_get_timer();
  {
    smphr44 lock;
    put_posn(d, p);
    if (g.mode != MODE_NONE) {
      put_fctrs(d, p[0]);
      put_f32(d + PVT_OFS_TRK_RATE, 0.0f);
      utl_put_le32(d + PVT_OFS_TIME, now);
    }
  }
  g.prev_trk_ok = false;
  g.posn_ms = now;
  if (REG_write(PVT_REG_POSN, p, 16) != 0) UTL_rpt_err(SRC, __LINE__, 0, "stored position not written");
}

}  // namespace

extern "C" uint8_t* pvt_main_rgn(void) { return mapped(g_rgn) ? static_cast<uint8_t*>(g_rgn) : nullptr; }

extern "C" bool pvt_main_init(void) {
  g_rgn = nullptr;   // a new process maps a fresh store
  memset(&g, 0, sizeof g);
  void* p = mem_usr_share_owner_map(&RGN_DESC);
  if (!mapped(p)) {
    UTL_rpt_err(SRC, __LINE__, 0, "position region");
    return false;
  }
  double posn[2];
  stored_posn(posn);
  {
    smphr44 s;
    fill_no_soln(static_cast<uint8_t*>(p), posn);
    utl_put_le32(static_cast<uint8_t*>(p) + PVT_OFS_TIME, tsk_usr_get_timer());
  }
  mem_usr_share_is_valid(&RGN_DESC);
  return true;
}

extern "C" void pvt_main_tick(void) {
  uint8_t* d = pvt_main_rgn();
  if (!d) return;
  uint32_t now = tsk_usr_get_timer();
  switch (g.mode) {
    case MODE_FIX:
      if (now - g.rcpt_ms >= LOSS_MS) lose_fix(d, now);
      break;
    case MODE_DR:
      dr_move(d, now);
      if (now - g.dr_start_ms >= DR_MAX_MS) end_soln(d, now);
      break;
    case MODE_NONE: {
      smphr44 s;
      utl_put_le32(d + PVT_OFS_TIME, now);
      break;
    }
  }
}

extern "C" int32_t pvt_main_rqst(const uint8_t* msg, uint32_t len) {
  int32_t r = len_ok(utl_get_le16(msg), len) ? check_rqst(msg, len) : NAVAPP_BAD_LEN;
  if (r != NAVAPP_OK) {
    UTL_rpt_err(SRC, __LINE__, 0, "position request refused");
    return r;
  }
  uint8_t* d = pvt_main_rgn();
  if (!d) return NAVAPP_NO_REGION;
  const uint16_t code = utl_get_le16(msg);
  const uint8_t* p = msg + HDR_LONG;
  const bool payload = len > HDR_LONG;   // a long-header request sent without its payload changes nothing
  switch (code) {
    case PVT_RQST_SET_POSN: {
      double posn[2];
      memcpy(posn, msg + HDR_SHORT, sizeof posn);
      set_posn(d, posn);
      return NAVAPP_OK;
    }
    case PVT_RQST_8007:
      lose_fix(d, tsk_usr_get_timer());
      return NAVAPP_OK;
    case RQST_STATE: return payload ? take_state(d, p) : NAVAPP_OK;
    case RQST_WAAS_PVT: return payload ? take_waas_pvt(d, p) : NAVAPP_OK;
    case RQST_INTEG: return payload ? take_integ(d, p) : NAVAPP_OK;
    case RQST_RAIM:
      if (payload) memcpy(g.raim, p, sizeof g.raim);
      return NAVAPP_OK;
    case RQST_RCVR_STS:
      if (payload) memcpy(g.rcvr_sts, p, sizeof g.rcvr_sts);
      return NAVAPP_OK;
    case RQST_SEL_RCVR:
      if (payload && p[0] != g.rcvr) {
        g.rcvr = p[0];
        g.prev_trk_ok = false;
      }
      return NAVAPP_OK;
    default:   // 0x8002, 0x8005 and 0x8006 take effect nowhere
      return NAVAPP_OK;
  }
}

extern "C" void pvt_main(void) {
  pvt_main_init();
  uint8_t m[NAVAPP_PVT_MSG_SIZE];
  for (;;) {
    uint32_t bits = 0;
    tsk_usr_wait_evnt(&bits);
    if (bits & TSK_EVNT_PERIODIC) pvt_main_tick();
    if (bits & TSK_EVNT_MSG) {
      uint32_t from = 0, len = 0;
      while (tsk_usr_get_msg_len(m, &from, &len) == TSK_OK) pvt_main_rqst(m, len);
    }
  }
}
