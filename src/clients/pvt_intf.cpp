// The position, velocity and time client: reads the position task's solution under semaphore 44,
// extrapolates it to now, falls back to the stored position without a fix, and sends the
// position task its requests. A reservation that times out answers the invalid values and
// releases nothing.
#include "pvt_intf.h"

#include <cmath>
#include <cstring>

#include "mth.h"
#include "reg_pvg.h"
#include "tsk_usr.h"
#include "utl_posn.h"
#include "utl_rpt.h"
#include "utl_str_num.h"

namespace {

// Gives position, altitude, track and ground speed from the position task's shared region, moved
// forward by the age of the solution where that applies. Each getter first attaches the region,
// because the small field readers use the mapped pointer without a test. Most results carry a flag
// that depends on the fix type, and some outputs hold a usable value even when the flag is false.
// Requests take the other direction, through pvt_intf_send_rqst.
const char SRC[] = "pvt_intf";

enum : uint32_t {
  LINE_BAD_CODE = 1979,
  LINE_SEND = 2004,
  LONG_WAIT = 60000,
  SHORT_WAIT = 10000,
  RQST_TIMEOUT = 200,
  MODE_AT_BACK = 1,
};

constexpr float FCTR_MAX = 0.0053898906f;
// 30 knots in metres per second.
constexpr float SPD_30KT = 15.433242f;
constexpr float SPD_MOVING = 0.447f;
constexpr double TWO_PI = 6.283185307179586;

void* g_pvt_slot = nullptr;

// Callers must have seen pvt_intf_is_avail succeed, since the readers below do not check for null.
const uint8_t* rgn() { return static_cast<const uint8_t*>(g_pvt_slot); }

uint8_t u8(uint32_t at) { return rgn()[at]; }
uint16_t u16(uint32_t at) { return static_cast<uint16_t>(rgn()[at] | rgn()[at + 1] << 8); }
uint32_t u32(uint32_t at) {
  const uint8_t* d = rgn() + at;
  return uint32_t(d[0]) | uint32_t(d[1]) << 8 | uint32_t(d[2]) << 16 | uint32_t(d[3]) << 24;
}
float f32(uint32_t at) {
  uint32_t w = u32(at);
  float f;
  memcpy(&f, &w, 4);
  return f;
}
double f64(uint32_t at) {
  uint64_t w = u32(at) | uint64_t(u32(at + 4)) << 32;
  double v;
  memcpy(&v, &w, 8);
  return v;
}
void vec3(uint32_t at, float* v) {
  for (int i = 0; i < 3; ++i) v[i] = f32(at + 4 * i);
}

// Holds semaphore 44 for one copy; a time-out leaves it unheld.
struct smphr44 {
  bool held;
  explicit smphr44(int32_t timeout) : held(tsk_usr_reserve_smphr(PVT_SMPHR, timeout) == 0) {}
  ~smphr44() {
    if (held) tsk_usr_release_smphr(PVT_SMPHR);
  }
};

uint8_t fix() {
  // A type outside the known range counts as no solution, so the comparisons with PVT_TWO_D cannot
  // take it for a good fix.
  uint16_t f = u16(PVT_OFS_FIX);
  return f >= PVT_FIX_CNT ? uint8_t(PVT_NO_SOLN) : static_cast<uint8_t>(f);
}

// Seconds since the solution's time stamp, 0 when the stamp is not valid.
float age_s() {
  if (!u8(PVT_OFS_TIME_VALID)) return 0.0f;
  // The difference is taken as a signed 32-bit number, so it survives a wrap of the timer: stamp
  // 0xFFFFFF00 and time 0x100 give 512 ms, or 0.512 s.
  return static_cast<float>(static_cast<int32_t>(tsk_usr_get_timer() - u32(PVT_OFS_TIME))) * 0.001f;
}

// A factor that is not finite or is out of range becomes 0, which leaves that coordinate unmoved.
float fctr(uint32_t at) {
  float f = f32(at);
  return (std::isfinite(f) && f >= 0.0f && f <= FCTR_MAX) ? f : 0.0f;
}

void stored_posn(double* out) {
  double p[2];
  int32_t r = REG_read(PVT_REG_POSN, p, sizeof p);
  // The result -46 is accepted like 0 and the buffer is used; any other result gives the default
  // position.
  if (r == 0 || r == -46) {
    out[0] = p[0];
    out[1] = p[1];
  } else {
    out[0] = PVT_DFLT_LAT;
    out[1] = PVT_DFLT_LON;
  }
}

}  // namespace

const mem_usr_share_desc pvt_intf_desc = {"/shr_mem/pvt_intf.shr", MEM_USR_SHARE_READER, PVT_INTF_SIZE, 0,
                                          &g_pvt_slot};

extern "C" {

void pvt_intf_init(void) { g_pvt_slot = nullptr; }

bool pvt_intf_is_avail(void) { return mem_usr_share_attach(&pvt_intf_desc); }

uint8_t pvt_intf_get_fix(void) { return pvt_intf_is_avail() ? fix() : uint8_t(PVT_NO_SOLN); }

bool pvt_intf_get_posn(uint8_t flag, double* out) {
  // The stored position goes in first, so that each early return still leaves a position in out.
  // It is also read before the semaphore is taken, which keeps the registry access out of the
  // reserved time.
  stored_posn(out);
  if (!pvt_intf_is_avail()) return false;
  smphr44 s(SHORT_WAIT);
  if (!s.held) return false;
  float age = age_s();
  uint8_t f = fix();
  double lat = out[0], lon = out[1];
  float disp[3] = {0, 0, 0};
  // Without at least a 2D fix, the stored position stays and is not moved by a velocity.
  if (f >= PVT_TWO_D) {
    lat = f64(PVT_OFS_LAT);
    lon = f64(PVT_OFS_LON);
    utl_dbl_clamp(&lat, TWO_PI, -TWO_PI);
    utl_dbl_clamp(&lon, TWO_PI, -TWO_PI);
    float vel[3];
    vec3(PVT_OFS_VEL, vel);
    mth_vec3_scale(age, vel, disp);
  }
  // With flag 1 the stored offset is added to the displacement, with or without a fix.
  if (flag == 1) {
    float ofst[3];
    vec3(PVT_OFS_OFST, ofst);
    mth_vec3_add(disp, ofst, disp);
  }
  // Component 1 of the displacement moves the latitude and component 0 the longitude; the factors
  // turn them into radians.
  lat += fctr(PVT_OFS_LAT_FCTR) * disp[1];
  lon += fctr(PVT_OFS_LON_FCTR) * disp[0];
  geo_posn_normalize_rad(&lat, &lon);
  out[0] = lat;
  out[1] = lon;
  return f >= PVT_TWO_D;
}

// Takes no semaphore itself, because pvt_intf_get_gps_alt calls it with semaphore 44 held. It
// needs a 3D fix. An altitude of 1000 with a vertical velocity of 5 and an age of 0.2 s gives
// 1001.
bool pvt_intf_get_alt_xtrp(float* out) {
  *out = PVT_INVALID_F;
  if (!pvt_intf_is_avail()) return false;
  uint8_t f = fix();
  if (f != PVT_THREE_D && f != PVT_THREE_D_DIFF) return false;
  *out = f32(PVT_OFS_ALT) + f32(PVT_OFS_VEL + 8) * age_s();
  return true;
}

bool pvt_intf_get_gps_alt(float* out) {
  *out = PVT_INVALID_F;
  if (!pvt_intf_is_avail()) return false;
  smphr44 s(LONG_WAIT);
  if (!s.held) return false;
  float alt;
  if (!pvt_intf_get_alt_xtrp(&alt)) return false;
  *out = alt + f32(PVT_OFS_OFST + 8);
  return true;
}

// Gives the offset with the opposite sign to the one pvt_intf_get_gps_alt adds. On false, out is
// not written.
bool pvt_intf_get_alt_ofst(float* out) {
  if (!pvt_intf_is_avail()) return false;
  smphr44 s(LONG_WAIT);
  if (!s.held) return false;
  *out = -f32(PVT_OFS_OFST + 8);
  return true;
}

bool pvt_intf_get_trk(float* out) {
  *out = PVT_INVALID_F;
  if (!pvt_intf_is_avail()) return false;
  smphr44 s(SHORT_WAIT);
  if (!s.held) return false;
  float trk = f32(PVT_OFS_TRK);
  if (u8(PVT_OFS_MOTION_VALID)) {
    float dt = static_cast<float>(static_cast<int32_t>(tsk_usr_get_timer() - u32(PVT_OFS_TIME)));
    // The rate is per second and dt in milliseconds: a rate of 0.05 over 400 ms adds 0.02.
    trk = trk + f32(PVT_OFS_TRK_RATE) * dt / 1000.0f;
  }
  *out = mth_wrap_pi_s(trk);
  return fix() >= PVT_TWO_D;
}

bool pvt_intf_get_gs(float* out) {
  *out = 0.0f;
  if (!pvt_intf_is_avail()) return false;
  smphr44 s(LONG_WAIT);
  if (!s.held) return false;
  if (u8(PVT_OFS_GS_VALID)) *out = f32(PVT_OFS_GS);
  // The result speaks of the fix alone; a speed not marked valid is left at 0.
  return fix() >= PVT_TWO_D;
}

bool pvt_intf_is_gs_abv_30kt(void) {
  if (!pvt_intf_is_avail()) return false;
  smphr44 s(SHORT_WAIT);
  // held is tested first, so nothing is read from the region after a time-out.
  return s.held && u8(PVT_OFS_MOTION_VALID) && u8(PVT_OFS_GS_VALID) && fix() >= PVT_TWO_D &&
         f32(PVT_OFS_GS) > SPD_30KT;
}

bool pvt_intf_is_moving(void) {
  if (!pvt_intf_is_avail()) return false;
  smphr44 s(LONG_WAIT);
  // Unlike the 30-knot test this asks for no fix, just for a valid ground speed.
  return s.held && u8(PVT_OFS_GS_VALID) && f32(PVT_OFS_GS) > SPD_MOVING;
}

float pvt_intf_get_val16(void) {
  if (!pvt_intf_is_avail()) return 0.0f;
  smphr44 s(LONG_WAIT);
  return s.held ? f32(PVT_OFS_VAL16) : 0.0f;
}

uint32_t pvt_intf_send_rqst(const void* payload, uint16_t code) {
  uint32_t len;
  // The code decides how many payload bytes are read, so a new request needs its length here.
  switch (code) {
    case PVT_RQST_8005:
    case PVT_RQST_8007: len = 0; break;
    case PVT_RQST_SET_POSN: len = 16; break;
    default:
      UTL_rpt_err(SRC, LINE_BAD_CODE, UTL_RPT_FATAL, nullptr);
      return 0;
  }
  if (len && !payload) {
    UTL_rpt_err(SRC, __LINE__, 0, nullptr);
    return 0;
  }
  // Room for the 4-byte header and the longest payload, 16 bytes; a longer one needs a larger
  // buffer.
  uint8_t msg[4 + 16] = {};
  msg[0] = static_cast<uint8_t>(code);
  msg[1] = static_cast<uint8_t>(code >> 8);
  if (len) memcpy(msg + 4, payload, len);
  tsk_rqst_type rq{};
  rq.msg = msg;
  // Just the used part is sent: 4 bytes without a payload, 20 for a position.
  rq.size = 4 + len;
  rq.reply = nullptr;
  rq.timeout = RQST_TIMEOUT;
  rq.mode = MODE_AT_BACK;
  uint32_t r = tsk_usr_send_msg_ex(PVT_TSK, &rq);
  if (r != 0) UTL_rpt_err(SRC, LINE_SEND, 0, nullptr);
  return r;
}

uint32_t pvt_intf_rqst_8005(void) { return pvt_intf_send_rqst(nullptr, PVT_RQST_8005); }

// posn must point to two doubles, which make up the 16 bytes copied.
uint32_t pvt_intf_set_posn(const double* posn) { return pvt_intf_send_rqst(posn, PVT_RQST_SET_POSN); }

}  // extern "C"
